// The drawing surface: the events it delivers and the picture it shows.

#include <QTest>
#include <QWindow>
#include <stdexcept>

#include "WindowFixture.h"

namespace {
// Press, release and click events as the editor gets them (moves left out).
struct EventLog {
  QStringList events;
  QStringList moves;
  void attach(ImageControl* img) {
    img->onMouseDown = [this](TMouseButton b, int x, int y) {
      events << QStringLiteral("down%1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    img->onMouseUp = [this](TMouseButton b, int x, int y) {
      events << QStringLiteral("up%1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    img->onMouseMove = [this](int x, int y) { moves << QStringLiteral("%1,%2").arg(x).arg(y); };
    img->onClick = [this] { events << QStringLiteral("click"); };
  }
};
}  // namespace

TEST_F(WindowTest, SurfaceDeliversClickBeforeReleaseOnlyForALeftReleaseInside) {
  EventLog log;
  log.attach(w->imgkresleni);
  struct Case {
    const char* name;
    std::function<void()> act;
    QStringList want;
  };
  const Case cases[] = {
      {"left click", [&] { press(10, 10); release(10, 10); }, {"down0 10,10", "click", "up0 10,10"}},
      {"left release outside",
       [&] { press(10, 10); move(-5, -7); release(-5, -7); },
       {"down0 10,10", "up0 -5,-7"}},
      {"left release back inside",
       [&] { press(10, 10); move(900, 10); move(20, 12); release(20, 12); },
       {"down0 10,10", "click", "up0 20,12"}},
      {"right click", [&] { press(10, 10, Qt::RightButton); release(10, 10, Qt::RightButton); },
       {"down1 10,10", "up1 10,10"}},
      {"middle click", [&] { press(10, 10, Qt::MiddleButton); release(10, 10, Qt::MiddleButton); },
       {"down2 10,10", "up2 10,10"}},
      {"right click during a left drag",
       [&] {
         press(10, 10);
         press(10, 10, Qt::RightButton);
         release(10, 10, Qt::RightButton);
         release(10, 10);
       },
       {"down0 10,10", "down1 10,10", "up1 10,10", "click", "up0 10,10"}},
      {"double click",
       [&] {
         const QPoint p = w->imgkresleni->mapTo(w.get(), QPoint(30, 40));
         QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
       },
       {"down0 30,40", "click", "up0 30,40", "down0 30,40", "up0 30,40"}},
  };
  for (const Case& c : cases) {
    log.events.clear();
    c.act();
    EXPECT_EQ(log.events, c.want) << c.name;
  }
}

// During a drag moves keep coming from outside the surface; without a
// button only moves over it arrive.
TEST_F(WindowTest, SurfaceDeliversMovesOutsideOnlyDuringADrag) {
  EventLog log;
  log.attach(w->imgkresleni);
  move(5, -20);  // over the tool bar
  move(-6, 10);  // left of the surface
  move(3, 4);
  EXPECT_EQ(log.moves, (QStringList{"3,4"}));
  log.moves.clear();
  press(3, 4);
  move(-6, 10);
  move(5, -40);
  move(830, 540);  // under the status bar
  release(830, 540);
  EXPECT_EQ(log.moves, (QStringList{"-6,10", "5,-40", "830,540"}));
}

// A click handler that fails keeps the release from being delivered.
TEST_F(WindowTest, FailedClickKeepsTheReleaseAway) {
  EventLog log;
  log.attach(w->imgkresleni);
  w->imgkresleni->onClick = [] { throw EGraphicsError("Cannot open clipboard"); };
  press(10, 10);
  release(10, 10);
  EXPECT_EQ(log.events, (QStringList{"down0 10,10"}));
  EXPECT_EQ(errors, (QStringList{"Cannot open clipboard."}));
}

// What the surface shows is the bitmap, pixel for pixel, across tile edges
// and in formats that need converting.
TEST_F(WindowTest, SurfaceShowsTheBitmapOneToOne) {
  TBitmap& b = picture();
  const std::pair<QPoint, TColor> dots[] = {
      {{0, 0}, rgbColor(255, 0, 0)},    {{63, 63}, rgbColor(0, 128, 0)},  {{64, 64}, rgbColor(0, 0, 255)},
      {{808, 528}, rgbColor(1, 2, 3)}, {{700, 10}, rgbColor(250, 251, 252)},
  };
  for (const auto& [p, c] : dots) b.SetPixelValue(p.x(), p.y(), b.ColorToValue(c));
  w->imgkresleni->changed();
  const QImage shown = w->imgkresleni->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(809, 529));
  for (const auto& [p, c] : dots) {
    EXPECT_EQ(shown.pixel(p), qRgb(colorRed(c), colorGreen(c), colorBlue(c))) << p.x() << "," << p.y();
  }
  EXPECT_EQ(shown.pixel(65, 64), qRgb(255, 255, 255));

  // An 8-bit picture with a colour table, replacing the bitmap object.
  auto indexed = std::make_unique<TBitmap>(100, 70, 8, 0);
  indexed->SetFormat(8, {0x000000, 0xFF0000, 0x00FF00}, {}, 2);
  indexed->SetPixelValue(99, 69, 1);
  w->imgkresleni->setBitmap(std::move(indexed));
  EXPECT_EQ(w->imgkresleni->size(), QSize(100, 70));
  const QImage small = w->imgkresleni->grab().toImage();
  EXPECT_EQ(small.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(small.pixel(99, 69), qRgb(255, 0, 0));
}
