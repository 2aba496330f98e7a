// The about box and the error box offer a close button only: no minimise or
// maximise button, and a size of their own that no edge can change. How a
// window manager draws that is checked under openbox by x11-window-manager.sh.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "frmabout.h"
#include "ui/ErrorBox.h"

namespace {
void expectCloseButtonOnly(const QWidget& box, const char* name) {
  const Qt::WindowFlags flags = box.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << name;
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << name;
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << name;  // no buttons but those asked for
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << name;
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << name;
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint)) << name;
  EXPECT_EQ(box.windowType(), Qt::Dialog) << name;
  EXPECT_EQ(box.minimumSize(), box.maximumSize()) << name;
}
}  // namespace

TEST(DialogFrames, TheAboutBoxAndTheErrorBoxOfferOnlyAClose) {
  TAboutBox about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  expectCloseButtonOnly(about, "about box");
  about.hide();

  // The real error box, looked at while it is up and then answered.
  setErrorBoxHook({});
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Pikolor"));
    expectCloseButtonOnly(*box, "error box");
    seen = true;
    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  showErrorBox(QStringLiteral("Stream read error"));
  EXPECT_TRUE(seen);
}
