// Drawing with the pointer through the window: the status bar shows where
// the pointer is, and moves that wait for the frame leave the picture that
// every move would. What each gesture draws is the editor's (tests/engine).

#include <QSlider>

#include "WindowFixture.h"
#include "ui/FrameClock.h"

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);
}  // namespace

class Gestures : public WindowTest {};

// The status bar's panels show the editor's texts, and the pointer events
// reach the editor outside the picture too.
TEST_F(Gestures, MovesShowThePointerPositionAndDragsFollowItOutside) {
  move(17, 23);
  EXPECT_EQ(status(1), QStringLiteral("X=17"));
  EXPECT_EQ(status(2), QStringLiteral("Y=23"));
  EXPECT_EQ(status(0), QStringLiteral("Pikolor verze 1.03"));

  command(&Editor::menuuseckaClick);
  press(10, 10);
  move(-20, -30);
  EXPECT_EQ(status(1), QStringLiteral("X=-20"));
  EXPECT_EQ(status(2), QStringLiteral("Y=-30"));
  move(850, 560);
  EXPECT_EQ(status(1), QStringLiteral("X=850"));
  release(-20, -30);
  EXPECT_FALSE(w->editor().tazeni);
  auto expected = whiteBitmap(809, 529);
  expected->Canvas().MoveTo(10, 10);
  expected->Canvas().LineTo(-20, -30);
  EXPECT_TRUE(samePixels(picture(), *expected));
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
