// The about box: how it closes, where it reappears, its logo link.
#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "UrlCatcher.h"
#include "frmabout.h"

namespace {

// Shows the box modally and runs act once it is up and active. Whatever act
// leaves open is closed with "OK" afterwards, so a failing test cannot hang.
int showAndAnswer(TAboutBox& box, const std::function<void()>& act) {
  // The callback is queued before ShowModal, which returns only after the box has been answered,
  // so it has to run from inside the modal loop. Passing &box as context drops the callback if the
  // box is destroyed first, and act is captured by value.
  QTimer::singleShot(0, &box, [&box, act] {
    box.activateWindow();
    // Without an active window QApplication::focusWidget() may be null, and key() sends its events
    // there, so act is skipped and a failure recorded instead.
    if (QTest::qWaitForWindowActive(&box)) act();
    else ADD_FAILURE() << "the box did not become the active window";
    if (box.isVisible()) box.OKButton->click();
  });
  return box.ShowModal();
}

TEST(AboutBox, OkIsTheOnlyFocusableControlAndTheDefaultOne) {
  TAboutBox box;
  QList<QWidget*> focusable;
  // findChildren searches recursively, so controls nested inside the panel are counted too.
  for (QWidget* child : box.findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus) focusable.append(child);
  EXPECT_EQ(focusable, QList<QWidget*>{box.OKButton});
  EXPECT_TRUE(box.OKButton->isDefault());
  // Equal minimum and maximum sizes mean that the box cannot be resized.
  EXPECT_EQ(box.minimumSize(), QSize(298, 213));
  EXPECT_EQ(box.maximumSize(), QSize(298, 213));
}

TEST(AboutBox, TextsAreWhollyShownInsideThePanel) {
  TAboutBox box;
  // contentsRect leaves out the panel's frame, and geometry() is relative to a label's parent, so
  // both sides of the comparison use the panel's coordinates.
  const QRect inside = box.Panel1->contentsRect();
  for (QLabel* text : {box.ProductName, box.Version, box.Copyright}) {
    EXPECT_TRUE(inside.contains(text->geometry())) << text->text().toStdString();
    EXPECT_GE(text->width(), text->sizeHint().width()) << text->text().toStdString();
    EXPECT_GE(text->height(), text->sizeHint().height()) << text->text().toStdString();
  }
  EXPECT_TRUE(inside.contains(box.Comments->geometry()));
  EXPECT_EQ(box.Comments->width(), 246);
  // The comment text is checked at its fixed width: heightForWidth(246) is the height its lines
  // need when wrapped to 246 pixels.
  EXPECT_GE(box.Comments->height(), box.Comments->heightForWidth(246));
  EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(53, 82));
}

// Each way of answering the box, and whether it ends the showing.
struct Answer {
  const char* name;
  std::function<void(TAboutBox&)> act;
  // Whether act alone closes the box, before showAndAnswer steps in with its click on OK.
  bool closes;
  // What ShowModal returns in the end. Esc leaves the box open, so its Accepted comes from the
  // click on OK that showAndAnswer adds.
  int result;
};

void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

TEST(AboutBox, ClosesByOkEnterAndCloseButtonButNotByEsc) {
  const Answer answers[] = {
      {"Esc", [](TAboutBox&) { key(Qt::Key_Escape); }, false, QDialog::Accepted},
      {"Return", [](TAboutBox&) { key(Qt::Key_Return); }, true, QDialog::Accepted},
      {"Enter", [](TAboutBox&) { key(Qt::Key_Enter); }, true, QDialog::Accepted},
      {"click on OK",
       [](TAboutBox& b) { QTest::mouseClick(b.OKButton, Qt::LeftButton); }, true,
       QDialog::Accepted},
      {"close button", [](TAboutBox& b) { b.close(); }, true, QDialog::Rejected},
  };
  // One box serves all five answers, so each round also checks that a box closed before gets the
  // focus back on OK when shown again.
  TAboutBox box;
  for (const Answer& answer : answers) {
    bool focusOnOk = false;
    // The starting values are those of a callback that never ran: focusOnOk then fails its check
    // in every round, and openAfter fails for the answers that should close the box.
    bool openAfter = true;
    const int result = showAndAnswer(box, [&] {
      focusOnOk = QApplication::focusWidget() == box.OKButton;
      answer.act(box);
      // This must be read inside the callback, since the box is hidden by the time showAndAnswer
      // returns, whatever act did.
      openAfter = box.isVisible();
    });
    EXPECT_TRUE(focusOnOk) << answer.name;
    EXPECT_EQ(openAfter, !answer.closes) << answer.name;
    EXPECT_EQ(result, answer.result) << answer.name;
    EXPECT_FALSE(box.isVisible()) << answer.name;
  }
}

TEST(AboutBox, FirstShownCentredThenWhereItWasClosed) {
  TAboutBox box;
  QRect first;
  // The box is still open after the move, so showAndAnswer closes it with OK at (37, 45), the
  // place expected next.
  showAndAnswer(box, [&] {
    first = box.frameGeometry();
    box.move(37, 45);
  });
  const QRect screen = box.screen()->geometry();
  // One pixel of tolerance covers the rounding of integer centres when a size is even or the space
  // left over is odd.
  EXPECT_LE(std::abs(first.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(first.center().y() - screen.center().y()), 1);

  QPoint second;
  showAndAnswer(box, [&] {
    second = box.pos();
    box.move(120, 90);
    // This showing ends through close() and not OK, so the position has to survive both ways of
    // closing.
    box.close();
  });
  EXPECT_EQ(second, QPoint(37, 45));

  QPoint third;
  showAndAnswer(box, [&] { third = box.pos(); });
  EXPECT_EQ(third, QPoint(120, 90));
}

TEST(AboutBox, LeftClickOnTheLogoOpensTheHomePageAndKeepsTheBoxOpen) {
  UrlCatcher catcher;
  TAboutBox box;
  bool openAfter = false;
  showAndAnswer(box, [&] {
    QTest::mouseClick(box.ProgramIcon, Qt::RightButton);
    QTest::mouseClick(box.ProgramIcon, Qt::LeftButton);
    QTest::mouseClick(box.ProgramIcon, Qt::LeftButton);
    // A press that is released away from the logo is no click.
    QTest::mousePress(box.ProgramIcon, Qt::LeftButton);
    // The logo's pixmap is 53 pixels wide, so x = 100 lies to the right of it.
    QTest::mouseRelease(box.ProgramIcon, Qt::LeftButton, {}, QPoint(100, 10));
    openAfter = box.isVisible();
  });
  EXPECT_TRUE(openAfter);
  const QUrl home(QString::fromLatin1(makerHomePage));
  // The two complete left clicks give two entries; the right click and the press released
  // elsewhere add none.
  EXPECT_EQ(catcher.opened, (QList<QUrl>{home, home}));
}

}  // namespace
