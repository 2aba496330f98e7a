// What long random use of the window (the soak, tests/soak) brought out,
// each in the fewest steps that show it.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <functional>

#include "WindowFixture.h"
#include "graphics/Errors.h"

class LongUse : public WindowTest {};

// On a picture too small to be clicked on, a paste can be ended only by a
// command: a tool chosen during it ends it, leaving no gesture behind, and
// the paste command then works as ever: with a picture on the clipboard it
// starts a paste that "Zruš výběr" drops; with none, or one that cannot be
// read, it ends in idle mode at once.
TEST_F(LongUse, ToolDuringAPasteOnAnEmptyPictureLeavesNoGesture) {
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  struct Case {
    const char* name;
    std::function<void()> offer;  // the clipboard at the second paste
    bool pastes;
    QStringList errors;
  };
  const Case cases[] = {
      {"picture", [] {}, true, {}},
      {"text", [] { QGuiApplication::clipboard()->setText(QStringLiteral("text")); }, false, {}},
      {"undecodable",
       [] {
         auto* data = new QMimeData;
         data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG not really", 15));
         QGuiApplication::clipboard()->setMimeData(data);
       },
       false, {QString::fromLatin1(kUnsupportedClipboardFormat) + "."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    w->imgkresleni->setBitmap(std::make_unique<TBitmap>());  // as an empty file opens
    QGuiApplication::clipboard()->setImage(red);
    w->menuvloz->trigger();
    w->tlbusecka->click();
    ASSERT_EQ(w->editor().rezim, Mode::Line);
    ASSERT_FALSE(w->editor().tazeni);
    ASSERT_TRUE(w->menukresli->menuAction()->isEnabled());

    c.offer();
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->editor().rezim, c.pastes ? Mode::Paste : Mode::Idle);
    EXPECT_EQ(w->editor().tazeni, c.pastes);
    EXPECT_EQ(errors, c.errors);
    key(Qt::Key_Delete);
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
  }
}
