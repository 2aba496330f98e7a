// The undo history on the editor: which gestures take a step, what undo
// restores and what it keeps, the 999-step limit, and what a snapshot costs.

#include <gtest/gtest.h>

#include <memory>

#include "EditorDriver.h"

using namespace editortest;

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);
}

class UndoRules : public EditorTest {};

TEST_F(UndoRules, OneStrokeAndOneUndo) {
  EXPECT_FALSE(e.isEnabled(Command::menuzpet));
  EXPECT_FALSE(e.isEnabled(Command::tlbzpet));
  e.menubodClick();
  drag({{10, 10}, {30, 20}});
  EXPECT_TRUE(e.isEnabled(Command::menuzpet));
  EXPECT_TRUE(e.isEnabled(Command::tlbzpet));
  ASSERT_EQ(e.picture().PixelColor(10, 10), clBlack);
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *white()));
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_FALSE(e.isEnabled(Command::menuzpet));
  EXPECT_FALSE(e.isEnabled(Command::tlbzpet));
}

// 1000 strokes fill the history past its 999 steps: the snapshot taken
// before the first stroke gives way, so the last undo shows the first stroke.
TEST_F(UndoRules, ThousandStrokesGiveNineHundredNinetyNineUndos) {
  e.menubodClick();
  std::unique_ptr<TBitmap> afterFirst, afterLastButOne;
  for (int i = 0; i < 1000; ++i) {
    const int x = 10 + (i % 70) * 11, y = 10 + (i / 70) * 35;
    drag({{x, y}, {x + 8, y + 20}});
    if (i == 0) afterFirst = copyOf(e.picture());
    if (i == 998) afterLastButOne = copyOf(e.picture());
  }
  EXPECT_EQ(e.pocetzaloh(), 999);
  int undos = 0;
  while (e.isEnabled(Command::tlbzpet) && undos < 2000) {
    e.menuzpetClick();
    if (++undos == 1) {
      EXPECT_TRUE(samePixels(e.picture(), *afterLastButOne));
    }
  }
  EXPECT_EQ(undos, 999);
  EXPECT_FALSE(e.isEnabled(Command::menuzpet));
  EXPECT_TRUE(samePixels(e.picture(), *afterFirst));
}

TEST_F(UndoRules, StrokeAfterUndoGoesOnTopOfTheRemainingSteps) {
  e.menubodClick();
  drag({{10, 10}, {30, 10}});
  const auto a = copyOf(e.picture());
  drag({{10, 20}, {30, 20}});
  e.menuzpetClick();
  drag({{10, 30}, {30, 30}});
  EXPECT_EQ(e.pocetzaloh(), 2);
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *a));
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *white()));
  EXPECT_FALSE(e.isEnabled(Command::tlbzpet));
}

// Selecting and dragging with no tool change nothing and take no step; with
// a selection made, undo restores nothing.
TEST_F(UndoRules, GesturesThatTakeNoStep) {
  drag({{10, 10}, {50, 50}});
  EXPECT_EQ(e.pocetzaloh(), 0);

  e.menubodClick();
  drag({{10, 10}, {30, 10}});
  ASSERT_EQ(e.pocetzaloh(), 1);
  e.odznacnastroje();
  e.rezim = Mode::Selecting;
  e.applySelectionLayout();
  drag({{5, 5}, {40, 30}});
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_FALSE(e.isEnabled(Command::menuvyber));
  const auto withMarquee = copyOf(e.picture());
  e.menuzpetClick();
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(e.picture(), *withMarquee));
}

// Undo brings the pixels back and nothing else: the bitmap and canvas
// objects, the pen, the brush, the pen position, the tool, the colours and
// the pen width stay as they were.
TEST_F(UndoRules, UndoKeepsToolColoursWidthAndCanvasState) {
  e.barvapera = kRed;
  e.barvapozadi = rgbColor(0, 0, 255);
  e.penWidth = 5;
  e.menuobdelnikClick();
  drag({{10, 10}, {60, 40}});
  TCanvas& c = e.canvas();
  const TPen pen = c.Pen;
  const TColor brushColour = c.Brush.Color();
  const TBrushStyle brushStyle = c.Brush.Style();
  const TPoint penPos = c.PenPos;
  TBitmap* const bitmapObject = &e.picture();

  e.menuzpetClick();
  EXPECT_EQ(&e.picture(), bitmapObject);
  EXPECT_EQ(&e.canvas(), &c);
  EXPECT_EQ(c.Pen.Color, pen.Color);
  EXPECT_EQ(c.Pen.Width, pen.Width);
  EXPECT_EQ(c.Pen.Style, pen.Style);
  EXPECT_EQ(c.Pen.Mode, pen.Mode);
  EXPECT_EQ(c.Brush.Color(), brushColour);
  EXPECT_EQ(c.Brush.Style(), brushStyle);
  EXPECT_EQ(c.PenPos, penPos);
  EXPECT_EQ(e.rezim, Mode::Rectangle);
  EXPECT_EQ(checkedTools(e), "Obdélník");
  EXPECT_EQ(e.barvapera, kRed);
  EXPECT_EQ(e.barvapozadi, rgbColor(0, 0, 255));
  EXPECT_EQ(e.penWidth, 5);
  EXPECT_EQ(e.picture().Width(), 809);
  EXPECT_EQ(e.picture().Height(), 529);
}

// Undo in the middle of a line drag restores the picture from before the
// drag, with the preview drawn again over it for the next move to take
// away: the drag goes on, and only the real line stays.
TEST_F(UndoRules, UndoDuringADragGoesOnOverTheRestoredPicture) {
  e.menuuseckaClick();
  press(100, 100);
  move(300, 150);
  const auto previewed = copyOf(e.picture());
  e.menuzpetClick();
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_TRUE(samePixels(e.picture(), *previewed));
  move(200, 250);
  release(200, 250);

  auto expected = white();
  expected->Canvas().MoveTo(100, 100);
  expected->Canvas().LineTo(200, 250);
  EXPECT_TRUE(samePixels(e.picture(), *expected));
}

// A snapshot shares the picture's tiles: the push copies nothing, and a small
// stroke afterwards copies only the tiles it touches.
TEST_F(UndoRules, SnapshotsCostOnlyTheTilesAStrokeTouches) {
  e.menubodClick();
  drag({{100, 100}, {300, 300}});  // a picture of several distinct tiles
  const std::size_t before = TBitmap::TileBytesAllocated();
  press(130, 130);
  EXPECT_EQ(TBitmap::TileBytesAllocated(), before);
  EXPECT_TRUE(e.zalohy.snapshot(1)->SharesPixelsWith(e.picture()));
  move(160, 150);
  move(135, 165);
  release(165, 165);
  const std::size_t tileBytes = std::size_t{TBitmap::kTile} * TBitmap::kTile * 3;
  EXPECT_LE(TBitmap::TileBytesAllocated() - before, 4 * tileBytes);
  EXPECT_GT(TBitmap::TileBytesAllocated() - before, 0u);
  EXPECT_TRUE(e.zalohy.snapshot(1)->SharesPixelsWith(e.picture()));
}
