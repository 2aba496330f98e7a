// Undo through the window: the ways to it, which act only while its item and
// menu are enabled, what the controls keep, and a paste that takes a drag
// over. The history's rules are the editor's (tests/engine).

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include "ClipboardTestSupport.h"
#include "WindowFixture.h"

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);
}

class Undo : public WindowTest {};

TEST_F(Undo, OneStrokeAndOneUndoFromMenuButtonOrKey) {
  const std::function<void()> undoWays[] = {
      [this] { w->menuzpet->trigger(); },
      [this] { w->tlbzpet->click(); },
      [this] { key(Qt::Key_Z, Qt::ControlModifier); },
  };
  for (const auto& undo : undoWays) {
    restart();
    EXPECT_FALSE(w->menuzpet->isEnabled());
    EXPECT_FALSE(w->tlbzpet->isEnabled());
    command(&Editor::menubodClick);
    drag({{10, 10}, {30, 20}});
    EXPECT_TRUE(w->menuzpet->isEnabled());
    EXPECT_TRUE(w->tlbzpet->isEnabled());
    ASSERT_EQ(picture().PixelColor(10, 10), clBlack);
    undo();
    EXPECT_TRUE(samePixels(picture(), *whiteBitmap(809, 529)));
    EXPECT_FALSE(w->menuzpet->isEnabled());
    EXPECT_FALSE(w->tlbzpet->isEnabled());
  }
}

// Ctrl+Z acts only while "Zpět" and its menu are enabled.
TEST_F(Undo, UndoKeyDoesNothingWhileTheCommandOrItsMenuIsDisabled) {
  command(&Editor::menubodClick);
  drag({{10, 10}, {30, 20}});
  const auto drawn = copyOf(picture());
  w->menuupravy->menuAction()->setEnabled(false);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(samePixels(picture(), *drawn));
  w->menuupravy->menuAction()->setEnabled(true);
  w->menuzpet->setEnabled(false);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(samePixels(picture(), *drawn));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  w->menuzpet->setEnabled(true);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
}

// What the controls show stays: the track bar's width, the tool's check
// mark, the surface's size.
TEST_F(Undo, UndoKeepsWhatTheControlsShow) {
  w->tbpero->setValue(5);
  command(&Editor::menuobdelnikClick);
  drag({{10, 10}, {60, 40}});
  command(&Editor::menuzpetClick);
  EXPECT_TRUE(w->menuobdelnik->isChecked());
  EXPECT_EQ(w->tbpero->value(), 5);
  EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
}

// Shift+Ins in the middle of a drag, the picture placed by the release: the
// drag keeps its own undo step only where it drew for real (pencil, eraser,
// fill); otherwise the paste's snapshot is the one step, and undoing it
// leaves nothing to undo.
TEST_F(Undo, APasteThatTakesADragOverAddsOnlyTheStepsThatUndoSomething) {
  struct Case {
    const char* name;
    QToolButton* Tfrmpikolor::*tool;  // none: no tool chosen
    bool drawsForReal;
  };
  const Case cases[] = {{"pencil", &Tfrmpikolor::tlbtuzka, true},      {"eraser", &Tfrmpikolor::tlbguma, true},
                        {"fill", &Tfrmpikolor::tlbvypln, true},        {"line", &Tfrmpikolor::tlbusecka, false},
                        {"ellipse", &Tfrmpikolor::tlbelipsa, false},   {"rectangle", &Tfrmpikolor::tlbobdelnik, false},
                        {"no tool", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    QGuiApplication::clipboard()->setImage(clipImage(30, 20));
    // A box around the drag's end, so that a fill drag fills two areas.
    picture().Canvas().Rectangle(180, 130, 220, 170);
    w->imgkresleni->changed();
    const auto start = copyOf(picture());
    w->editor().barvapera = kRed;
    w->editor().barvapozadi = rgbColor(0, 0, 255);  // so that the eraser's strokes show
    if (c.tool) (w.get()->*c.tool)->click();
    press(100, 100);
    move(200, 150);
    std::unique_ptr<TBitmap> drawn = copyOf(picture());
    if (!c.drawsForReal) drawn = copyOf(*start);  // the preview is no part of it
    key(Qt::Key_Insert, Qt::ShiftModifier);
    move(300, 200);
    release(300, 200);
    ASSERT_EQ(w->editor().rezim, Mode::Idle);
    ASSERT_FALSE(samePixels(picture(), *drawn));  // the picture is placed

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(samePixels(picture(), *drawn));
    if (c.drawsForReal) {
      EXPECT_FALSE(samePixels(picture(), *start));
      EXPECT_TRUE(w->menuzpet->isEnabled());
      key(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_TRUE(samePixels(picture(), *start));
    EXPECT_EQ(w->editor().pocetzaloh(), 0);
    EXPECT_FALSE(w->menuzpet->isEnabled());
    EXPECT_FALSE(w->tlbzpet->isEnabled());
  }
}
