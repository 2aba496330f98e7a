// Drawing with the pointer on the editor: every tool's gesture, the
// previews, the status texts, and the presses that start nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EditorDriver.h"

using namespace editortest;

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);

// The start picture with a figure drawn by the canvas itself, the way the
// tool's real face draws it.
std::unique_ptr<TBitmap> expectedPicture(const std::function<void(TCanvas&)>& draw) {
  auto b = white();
  TCanvas& c = b->Canvas();
  c.Brush.SetStyle(bsClear);
  draw(c);
  return b;
}
}  // namespace

class GestureRules : public EditorTest {};

TEST_F(GestureRules, DragRightAfterStartDrawsNothing) {
  EXPECT_NO_THROW(drag({{10, 10}, {40, 30}, {100, 80}}));
  EXPECT_EQ(e.picture().DistinctTiles(), 1u);
  EXPECT_EQ(e.picture().PixelColor(40, 30), clWhite);
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_FALSE(e.tazeni);
}

// Each call of a move starts the segment where the previous one ended, and
// the last point of a stroke is the end of a line, which is not drawn.
TEST_F(GestureRules, PencilDrawsThePolylineThroughThePointerPositions) {
  e.chooseTool(Tool::Pencil);
  EXPECT_NO_THROW(drag({{2, 2}, {5, 2}, {5, 4}}));
  EXPECT_EQ(grid(e.picture(), 0, 0, 7, 6),
            ".......\n"
            ".......\n"
            "..####.\n"
            ".....#.\n"
            ".......\n"
            ".......\n");
  EXPECT_EQ(e.pocetzaloh(), 1);
}

TEST_F(GestureRules, LineDragLeavesOnlyTheRealLine) {
  e.menuuseckaClick();
  drag({{1, 1}, {4, 3}, {9, 5}, {6, 1}});
  EXPECT_EQ(grid(e.picture(), 0, 0, 8, 4),
            "........\n"
            ".#####..\n"
            "........\n"
            "........\n");
  EXPECT_TRUE(samePixels(e.picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(1, 1);
    c.LineTo(6, 1);
  })));
}

// The real face leaves the brush alone, and the previews left it clear, so
// the figure is hollow even right after a fill made the brush solid.
TEST(GestureRule, RectangleDragLeavesOnlyTheSolidOutline) {
  for (bool afterFill : {false, true}) {
    SCOPED_TRACE(afterFill ? "after a fill" : "at start");
    Driver s;
    Editor& e = s.e;
    if (afterFill) {
      e.barvapera = kRed;
      e.menuvyplnClick();
      s.press(100, 100);
      s.release(100, 100);
      e.barvapera = clBlack;
    }
    e.menuobdelnikClick();
    s.drag({{1, 1}, {8, 8}, {3, 6}, {5, 4}});
    const char* want = afterFill ? "ooooooo\n"
                                   "o####oo\n"
                                   "o#oo#oo\n"
                                   "o####oo\n"
                                   "ooooooo\n"
                                 : ".......\n"
                                   ".####..\n"
                                   ".#..#..\n"
                                   ".####..\n"
                                   ".......\n";
    EXPECT_EQ(grid(e.picture(), 0, 0, 7, 5), want);
    auto expected = expectedPicture([](TCanvas& c) { c.Rectangle(1, 1, 5, 4); });
    if (afterFill) {
      expected->Fill(expected->ColorToValue(kRed));
      expected->Canvas().Rectangle(1, 1, 5, 4);
    }
    EXPECT_TRUE(samePixels(e.picture(), *expected));
  }
}

TEST_F(GestureRules, EllipseDragLeavesOnlyTheSolidOutline) {
  e.menuelipsaClick();
  drag({{10, 10}, {80, 90}, {30, 20}, {60, 40}});
  EXPECT_TRUE(samePixels(e.picture(), *expectedPicture([](TCanvas& c) { c.Ellipse(10, 10, 60, 40); })));
  EXPECT_EQ(e.picture().PixelColor(35, 25), clWhite);
}

// The same stroke with width 0 and width 1, in two places of the picture.
TEST(GestureRule, PenWidthZeroAndOneDrawAlike) {
  for (Tool tool : {Tool::Pencil, Tool::Line}) {
    SCOPED_TRACE(toolInfo(tool).hint);
    Driver s;
    Editor& e = s.e;
    e.chooseTool(tool);
    e.penWidth = 0;
    s.drag({{10, 10}, {20, 13}, {30, 17}});
    e.penWidth = 1;
    s.drag({{10, 40}, {20, 43}, {30, 47}});
    const std::string width0 = grid(e.picture(), 5, 5, 35, 25);
    EXPECT_NE(width0.find('#'), std::string::npos);
    EXPECT_EQ(width0, grid(e.picture(), 5, 35, 35, 55));
    e.penWidth = 3;
    s.drag({{10, 70}, {20, 73}, {30, 77}});
    EXPECT_NE(grid(e.picture(), 5, 65, 35, 85), width0);
  }
}

// Two closed boxes; the fill drag passes one point in each and none outside.
TEST_F(GestureRules, FillDragFillsAtEveryPointItPasses) {
  e.menuobdelnikClick();
  drag({{10, 10}, {30, 30}});
  drag({{40, 10}, {60, 30}});
  e.barvapera = kRed;
  e.menuvyplnClick();
  drag({{20, 20}, {50, 20}});
  EXPECT_EQ(e.picture().PixelColor(20, 20), kRed);
  EXPECT_EQ(e.picture().PixelColor(11, 28), kRed);
  EXPECT_EQ(e.picture().PixelColor(50, 20), kRed);
  EXPECT_EQ(e.picture().PixelColor(10, 10), clBlack);
  EXPECT_EQ(e.picture().PixelColor(35, 20), clWhite);
  EXPECT_EQ(e.pocetzaloh(), 3);
  // A fill where the pen colour already is changes nothing, yet is a step.
  const auto before = copyOf(e.picture());
  press(20, 20);
  release(20, 20);
  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.pocetzaloh(), 4);
}

TEST_F(GestureRules, EraserPaintsTheBackgroundColour) {
  e.menuuseckaClick();
  drag({{10, 10}, {30, 10}});
  e.menugumaClick();
  drag({{5, 10}, {20, 10}, {35, 10}});
  EXPECT_EQ(grid(e.picture(), 0, 5, 40, 15), grid(*white(40, 10), 0, 0, 40, 10));
  e.barvapozadi = kRed;
  drag({{5, 50}, {20, 50}});
  EXPECT_EQ(e.picture().PixelColor(12, 50), kRed);
}

// Previews invert, so on black they show white, and they leave nothing.
TEST_F(GestureRules, PreviewIsInvertedAndGoesAway) {
  e.menuvyplnClick();
  press(400, 300);
  release(400, 300);
  ASSERT_EQ(e.picture().PixelColor(400, 300), clBlack);
  const auto black = copyOf(e.picture());

  e.menuuseckaClick();
  press(10, 10);
  move(40, 10);
  const std::string row = grid(e.picture(), 10, 10, 40, 11);
  EXPECT_NE(row.find('.'), std::string::npos);  // the dashes
  EXPECT_NE(row.find('#'), std::string::npos);  // the gaps
  EXPECT_EQ(grid(e.picture(), 0, 11, 50, 20), grid(*black, 0, 11, 50, 20));
  release(40, 10);
  EXPECT_TRUE(samePixels(e.picture(), *black));
}

// The status texts follow the pointer, also outside the picture, and so
// does a drag.
TEST_F(GestureRules, MovesSetThePointerPositionAndDragsFollowItOutside) {
  move(17, 23);
  EXPECT_EQ(e.statusX, "X=17");
  EXPECT_EQ(e.statusY, "Y=23");
  EXPECT_EQ(e.picture().DistinctTiles(), 1u);

  e.menuuseckaClick();
  press(10, 10);
  move(-20, -30);
  EXPECT_EQ(e.statusX, "X=-20");
  EXPECT_EQ(e.statusY, "Y=-30");
  EXPECT_EQ(e.posledni, (TPoint{-20, -30}));
  move(850, 560);
  EXPECT_EQ(e.statusX, "X=850");
  release(-20, -30);
  EXPECT_FALSE(e.tazeni);
  EXPECT_TRUE(samePixels(e.picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(10, 10);
    c.LineTo(-20, -30);
  })));
}

TEST_F(GestureRules, RightPressDuringALineDragNeitherCancelsNorEndsIt) {
  e.menuuseckaClick();
  press(10, 10);
  move(40, 10);
  press(40, 10, mbRight);
  release(40, 10, mbRight);
  EXPECT_TRUE(e.tazeni);
  move(50, 10);
  release(50, 10);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.rezim, Mode::Line);
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(e.picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(10, 10);
    c.LineTo(50, 10);
  })));
}

TEST_F(GestureRules, PressesThatStartNothing) {
  e.menubodClick();
  // Middle and right buttons.
  for (TMouseButton b : {mbMiddle, mbRight}) {
    press(10, 10, b);
    move(30, 30);
    release(30, 30, b);
  }
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_EQ(e.picture().DistinctTiles(), 1u);

  // A second left press during a gesture.
  press(10, 10);
  e.imgkresleniMouseDown(mbLeft, 50, 50);
  EXPECT_EQ(e.pocatek, (TPoint{10, 10}));
  EXPECT_EQ(e.pocetzaloh(), 1);
  release(10, 10);

  // A left press with a selection made.
  e.rezim = Mode::SelectionMade;
  press(60, 60);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 1);
  release(60, 60);
}
