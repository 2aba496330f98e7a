// Drawing with the pointer: every tool's gesture, the previews, the status
// texts, and the presses that start nothing.

#include <QSlider>

#include "WindowFixture.h"
#include "ui/FrameClock.h"

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);

// The start picture with a figure drawn by the canvas itself, the way the
// tool's real face draws it.
std::unique_ptr<TBitmap> expectedPicture(const std::function<void(TCanvas&)>& draw) {
  auto b = whiteBitmap(809, 529);
  TCanvas& c = b->Canvas();
  c.Brush.SetStyle(bsClear);
  draw(c);
  return b;
}
}  // namespace

class Gestures : public WindowTest {};

TEST_F(Gestures, DragRightAfterStartDrawsNothing) {
  drag({{10, 10}, {40, 30}, {100, 80}});
  EXPECT_EQ(picture().DistinctTiles(), 1u);
  EXPECT_EQ(picture().PixelColor(40, 30), clWhite);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_TRUE(noErrorBox());
}

// Each call of a move starts the segment where the previous one ended, and
// the last point of a stroke is the end of a line, which is not drawn.
TEST_F(Gestures, PencilDrawsThePolylineThroughThePointerPositions) {
  w->tlbtuzka->click();
  drag({{2, 2}, {5, 2}, {5, 4}});
  EXPECT_EQ(grid(picture(), 0, 0, 7, 6),
            ".......\n"
            ".......\n"
            "..####.\n"
            ".....#.\n"
            ".......\n"
            ".......\n");
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(noErrorBox());
}

TEST_F(Gestures, LineDragLeavesOnlyTheRealLine) {
  command(&Editor::menuuseckaClick);
  drag({{1, 1}, {4, 3}, {9, 5}, {6, 1}});
  EXPECT_EQ(grid(picture(), 0, 0, 8, 4),
            "........\n"
            ".#####..\n"
            "........\n"
            "........\n");
  EXPECT_TRUE(samePixels(picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(1, 1);
    c.LineTo(6, 1);
  })));
}

// The real face leaves the brush alone, and the previews left it clear, so
// the figure is hollow even right after a fill made the brush solid.
TEST_F(Gestures, RectangleDragLeavesOnlyTheSolidOutline) {
  for (bool afterFill : {false, true}) {
    restart();
    SCOPED_TRACE(afterFill ? "after a fill" : "at start");
    if (afterFill) {
      w->editor().barvapera = kRed;
      command(&Editor::menuvyplnClick);
      press(100, 100);
      release(100, 100);
      w->editor().barvapera = clBlack;
    }
    command(&Editor::menuobdelnikClick);
    drag({{1, 1}, {8, 8}, {3, 6}, {5, 4}});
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
    EXPECT_EQ(grid(picture(), 0, 0, 7, 5), want);
    auto expected = expectedPicture([](TCanvas& c) { c.Rectangle(1, 1, 5, 4); });
    if (afterFill) {
      expected->Fill(expected->ColorToValue(kRed));
      expected->Canvas().Rectangle(1, 1, 5, 4);
    }
    EXPECT_TRUE(samePixels(picture(), *expected));
  }
}

TEST_F(Gestures, EllipseDragLeavesOnlyTheSolidOutline) {
  command(&Editor::menuelipsaClick);
  drag({{10, 10}, {80, 90}, {30, 20}, {60, 40}});
  EXPECT_TRUE(samePixels(picture(), *expectedPicture([](TCanvas& c) { c.Ellipse(10, 10, 60, 40); })));
  EXPECT_EQ(picture().PixelColor(35, 25), clWhite);
}

// The same stroke with width 0 and width 1, in two places of the picture.
TEST_F(Gestures, PenWidthZeroAndOneDrawAlike) {
  for (Tool tool : {Tool::Pencil, Tool::Line}) {
    restart();
    w->editor().chooseTool(tool);
    w->tbpero->setValue(0);
    drag({{10, 10}, {20, 13}, {30, 17}});
    w->tbpero->setValue(1);
    drag({{10, 40}, {20, 43}, {30, 47}});
    const std::string width0 = grid(picture(), 5, 5, 35, 25);
    EXPECT_NE(width0.find('#'), std::string::npos);
    EXPECT_EQ(width0, grid(picture(), 5, 35, 35, 55));
    w->tbpero->setValue(3);
    drag({{10, 70}, {20, 73}, {30, 77}});
    EXPECT_NE(grid(picture(), 5, 65, 35, 85), width0);
  }
}

// Two closed boxes; the fill drag passes one point in each and none outside.
TEST_F(Gestures, FillDragFillsAtEveryPointItPasses) {
  command(&Editor::menuobdelnikClick);
  drag({{10, 10}, {30, 30}});
  drag({{40, 10}, {60, 30}});
  w->editor().barvapera = kRed;
  command(&Editor::menuvyplnClick);
  drag({{20, 20}, {50, 20}});
  EXPECT_EQ(picture().PixelColor(20, 20), kRed);
  EXPECT_EQ(picture().PixelColor(11, 28), kRed);
  EXPECT_EQ(picture().PixelColor(50, 20), kRed);
  EXPECT_EQ(picture().PixelColor(10, 10), clBlack);
  EXPECT_EQ(picture().PixelColor(35, 20), clWhite);
  EXPECT_EQ(w->editor().pocetzaloh(), 3);
  // A fill where the pen colour already is changes nothing, yet is a step.
  const auto before = copyOf(picture());
  press(20, 20);
  release(20, 20);
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(w->editor().pocetzaloh(), 4);
}

TEST_F(Gestures, EraserPaintsTheBackgroundColour) {
  command(&Editor::menuuseckaClick);
  drag({{10, 10}, {30, 10}});
  command(&Editor::menugumaClick);
  drag({{5, 10}, {20, 10}, {35, 10}});
  EXPECT_EQ(grid(picture(), 0, 5, 40, 15), grid(*whiteBitmap(40, 10), 0, 0, 40, 10));
  w->editor().barvapozadi = kRed;
  drag({{5, 50}, {20, 50}});
  EXPECT_EQ(picture().PixelColor(12, 50), kRed);
}

// Previews invert, so on black they show white, and they leave nothing.
TEST_F(Gestures, PreviewIsInvertedAndGoesAway) {
  command(&Editor::menuvyplnClick);
  press(400, 300);
  release(400, 300);
  ASSERT_EQ(picture().PixelColor(400, 300), clBlack);
  const auto black = copyOf(picture());

  command(&Editor::menuuseckaClick);
  press(10, 10);
  move(40, 10);
  const std::string row = grid(picture(), 10, 10, 40, 11);
  EXPECT_NE(row.find('.'), std::string::npos);  // the dashes
  EXPECT_NE(row.find('#'), std::string::npos);  // the gaps
  EXPECT_EQ(grid(picture(), 0, 11, 50, 20), grid(*black, 0, 11, 50, 20));
  release(40, 10);
  EXPECT_TRUE(samePixels(picture(), *black));
}

TEST_F(Gestures, MovesShowThePointerPositionAndDragsFollowItOutside) {
  move(17, 23);
  EXPECT_EQ(status(1), QStringLiteral("X=17"));
  EXPECT_EQ(status(2), QStringLiteral("Y=23"));
  EXPECT_EQ(status(0), QStringLiteral("Pikolor verze 1.03"));
  EXPECT_EQ(picture().DistinctTiles(), 1u);

  command(&Editor::menuuseckaClick);
  press(10, 10);
  move(-20, -30);
  EXPECT_EQ(status(1), QStringLiteral("X=-20"));
  EXPECT_EQ(status(2), QStringLiteral("Y=-30"));
  EXPECT_EQ(w->editor().posledni, (TPoint{-20, -30}));
  move(850, 560);
  EXPECT_EQ(status(1), QStringLiteral("X=850"));
  release(-20, -30);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_TRUE(samePixels(picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(10, 10);
    c.LineTo(-20, -30);
  })));
}

TEST_F(Gestures, RightPressDuringALineDragNeitherCancelsNorEndsIt) {
  command(&Editor::menuuseckaClick);
  press(10, 10);
  move(40, 10);
  press(40, 10, Qt::RightButton);
  release(40, 10, Qt::RightButton);
  EXPECT_TRUE(w->editor().tazeni);
  move(50, 10);
  release(50, 10);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_EQ(w->editor().rezim, Mode::Line);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(picture(), *expectedPicture([](TCanvas& c) {
    c.MoveTo(10, 10);
    c.LineTo(50, 10);
  })));
}

TEST_F(Gestures, PressesThatStartNothing) {
  command(&Editor::menubodClick);
  // Middle and right buttons.
  for (Qt::MouseButton b : {Qt::MiddleButton, Qt::RightButton}) {
    press(10, 10, b);
    move(30, 30);
    release(30, 30, b);
  }
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_EQ(picture().DistinctTiles(), 1u);

  // A second left press during a gesture.
  press(10, 10);
  w->editor().imgkresleniMouseDown(mbLeft, 50, 50);
  EXPECT_EQ(w->editor().pocatek, (TPoint{10, 10}));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  release(10, 10);

  // A left press with a selection made.
  w->editor().rezim = Mode::SelectionMade;
  press(60, 60);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  release(60, 60);
}

// A move that waits for the frame is replaced by the next: for each tool the
// picture is the same as with every move delivered, in the middle of a drag
// (at a frame) and after it, on stripes of two colours. The tools that draw
// along the way (the pencil, the eraser, the fill) get every move.
TEST_F(Gestures, MovesThatWaitForTheFrameLeaveThePictureEveryMoveWould) {
  struct Gesture {
    const char* name;
    void (Editor::*choose)();
  };
  const Gesture tools[] = {{"pencil", &Editor::menubodClick},      {"line", &Editor::menuuseckaClick},
                           {"ellipse", &Editor::menuelipsaClick},  {"rectangle", &Editor::menuobdelnikClick},
                           {"fill", &Editor::menuvyplnClick},      {"eraser", &Editor::menugumaClick},
                           {"selection", &Editor::menuvyberClick}};
  const QPoint way[] = {{21, 20}, {63, 35}, {95, 81}, {47, 122}, {152, 90}, {133, 41}, {72, 70}, {10, 140}};
  for (const Gesture& tool : tools) {
    std::unique_ptr<TBitmap> seen[2][2];
    for (const bool waiting : {false, true}) {
      restart();
      TCanvas& c = picture().Canvas();
      for (int x = 0; x < 200; x += 20) {
        const TColor colour = x % 40 ? kRed : rgbColor(0, 0, 255);
        c.Brush.SetColor(colour);
        c.Pen.Color = colour;
        c.Rectangle(x, 0, x + 20, 200);
      }
      w->imgkresleni->changed();
      (w->editor().*tool.choose)();
      FrameClock* clock = FrameClock::of(w.get());
      ASSERT_NE(clock, nullptr);
      if (waiting) {
        clock->setInterval(3600 * 1000);  // no frame comes until one is let come
      } else {
        w->imgkresleni->moveMayWait = {};
      }
      clock->catchUp();
      w->imgkresleni->repaint();  // a frame begins
      press(way[0].x(), way[0].y());
      for (int i = 1; i < 5; ++i) move(way[i].x(), way[i].y());
      seen[waiting][0] = copyOf(picture());  // the frame comes
      w->imgkresleni->repaint();              // the next one begins
      for (int i = 5; i < 8; ++i) move(way[i].x(), way[i].y());
      release(way[7].x(), way[7].y());
      seen[waiting][1] = copyOf(picture());
      clock->setInterval(0);
    }
    EXPECT_TRUE(samePixels(*seen[1][0], *seen[0][0])) << tool.name << ", during the drag";
    EXPECT_TRUE(samePixels(*seen[1][1], *seen[0][1])) << tool.name << ", after it";
  }
}
