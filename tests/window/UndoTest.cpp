// The undo history: which gestures take a step, what undo restores and what
// it keeps, the 999-step limit, and what a snapshot costs.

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
    EXPECT_EQ(w->editor().pocetzaloh(), 0);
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

// 1000 strokes fill the history past its 999 steps: the snapshot taken
// before the first stroke gives way, so the last undo shows the first stroke.
TEST_F(Undo, ThousandStrokesGiveNineHundredNinetyNineUndos) {
  command(&Editor::menubodClick);
  std::unique_ptr<TBitmap> afterFirst, afterLastButOne;
  for (int i = 0; i < 1000; ++i) {
    const int x = 10 + (i % 70) * 11, y = 10 + (i / 70) * 35;
    drag({{x, y}, {x + 8, y + 20}});
    if (i == 0) afterFirst = copyOf(picture());
    if (i == 998) afterLastButOne = copyOf(picture());
  }
  EXPECT_EQ(w->editor().pocetzaloh(), 999);
  int undos = 0;
  while (w->tlbzpet->isEnabled() && undos < 2000) {
    w->tlbzpet->click();
    if (++undos == 1) {
      EXPECT_TRUE(samePixels(picture(), *afterLastButOne));
    }
  }
  EXPECT_EQ(undos, 999);
  EXPECT_FALSE(w->menuzpet->isEnabled());
  EXPECT_TRUE(samePixels(picture(), *afterFirst));
}

TEST_F(Undo, StrokeAfterUndoGoesOnTopOfTheRemainingSteps) {
  command(&Editor::menubodClick);
  drag({{10, 10}, {30, 10}});
  const auto a = copyOf(picture());
  drag({{10, 20}, {30, 20}});
  command(&Editor::menuzpetClick);
  drag({{10, 30}, {30, 30}});
  EXPECT_EQ(w->editor().pocetzaloh(), 2);
  command(&Editor::menuzpetClick);
  EXPECT_TRUE(samePixels(picture(), *a));
  command(&Editor::menuzpetClick);
  EXPECT_TRUE(samePixels(picture(), *whiteBitmap(809, 529)));
  EXPECT_FALSE(w->tlbzpet->isEnabled());
}

// Selecting and dragging with no tool change nothing and take no step; with
// a selection made, undo restores nothing.
TEST_F(Undo, GesturesThatTakeNoStep) {
  drag({{10, 10}, {50, 50}});
  EXPECT_EQ(w->editor().pocetzaloh(), 0);

  command(&Editor::menubodClick);
  drag({{10, 10}, {30, 10}});
  ASSERT_EQ(w->editor().pocetzaloh(), 1);
  command(&Editor::odznacnastroje);
  w->editor().rezim = Mode::Selecting;
  command(&Editor::applySelectionLayout);
  drag({{5, 5}, {40, 30}});
  EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_FALSE(w->menuvyber->isEnabled());
  const auto withMarquee = copyOf(picture());
  command(&Editor::menuzpetClick);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(picture(), *withMarquee));
}

TEST_F(Undo, UndoKeepsToolColoursWidthAndCanvasState) {
  w->editor().barvapera = kRed;
  w->editor().barvapozadi = rgbColor(0, 0, 255);
  w->tbpero->setValue(5);
  command(&Editor::menuobdelnikClick);
  drag({{10, 10}, {60, 40}});
  TCanvas& c = w->editor().canvas();
  const TPen pen = c.Pen;
  const TColor brushColour = c.Brush.Color();
  const TBrushStyle brushStyle = c.Brush.Style();
  const TPoint penPos = c.PenPos;
  TBitmap* const bitmapObject = &picture();

  command(&Editor::menuzpetClick);
  EXPECT_EQ(&picture(), bitmapObject);
  EXPECT_EQ(&w->editor().canvas(), &c);
  EXPECT_EQ(c.Pen.Color, pen.Color);
  EXPECT_EQ(c.Pen.Width, pen.Width);
  EXPECT_EQ(c.Pen.Style, pen.Style);
  EXPECT_EQ(c.Pen.Mode, pen.Mode);
  EXPECT_EQ(c.Brush.Color(), brushColour);
  EXPECT_EQ(c.Brush.Style(), brushStyle);
  EXPECT_EQ(c.PenPos, penPos);
  EXPECT_EQ(w->editor().rezim, Mode::Rectangle);
  EXPECT_TRUE(w->menuobdelnik->isChecked());
  EXPECT_EQ(w->editor().barvapera, kRed);
  EXPECT_EQ(w->editor().barvapozadi, rgbColor(0, 0, 255));
  EXPECT_EQ(w->tbpero->value(), 5);
  EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
}

// Undo in the middle of a line drag restores the picture from before the
// drag, with the preview drawn again over it for the next move to take
// away: the drag goes on, and only the real line stays.
TEST_F(Undo, UndoDuringADragGoesOnOverTheRestoredPicture) {
  command(&Editor::menuuseckaClick);
  press(100, 100);
  move(300, 150);
  const auto previewed = copyOf(picture());
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_TRUE(samePixels(picture(), *previewed));
  move(200, 250);
  release(200, 250);

  auto expected = whiteBitmap(809, 529);
  expected->Canvas().MoveTo(100, 100);
  expected->Canvas().LineTo(200, 250);
  EXPECT_TRUE(samePixels(picture(), *expected));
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

// A snapshot shares the picture's tiles: the push copies nothing, and a small
// stroke afterwards copies only the tiles it touches.
TEST_F(Undo, SnapshotsCostOnlyTheTilesAStrokeTouches) {
  command(&Editor::menubodClick);
  drag({{100, 100}, {300, 300}});  // a picture of several distinct tiles
  const std::size_t before = TBitmap::TileBytesAllocated();
  press(130, 130);
  EXPECT_EQ(TBitmap::TileBytesAllocated(), before);
  EXPECT_TRUE(w->editor().zalohy.snapshot(1)->SharesPixelsWith(picture()));
  move(160, 150);
  move(135, 165);
  release(165, 165);
  const std::size_t tileBytes = std::size_t{TBitmap::kTile} * TBitmap::kTile * 3;
  EXPECT_LE(TBitmap::TileBytesAllocated() - before, 4 * tileBytes);
  EXPECT_GT(TBitmap::TileBytesAllocated() - before, 0u);
  EXPECT_TRUE(w->editor().zalohy.snapshot(1)->SharesPixelsWith(picture()));
}
