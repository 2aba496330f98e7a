// The drawing surface: the events it delivers and the picture it shows.

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <stdexcept>

#include "WindowFixture.h"
#include "graphics/Errors.h"
#include "ui/FrameClock.h"

namespace {
// Press, release and click events as the editor gets them (moves left out),
// and the moves; every move is delivered as it comes unless a test says
// otherwise.
struct EventLog {
  QStringList events;
  QStringList moves;
  void attach(ImageControl* img) {
    img->moveMayWait = {};
    img->onMouseDown = [this](TMouseButton b, int x, int y) {
      events << QStringLiteral("down%1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    img->onMouseUp = [this](TMouseButton b, int x, int y) {
      events << QStringLiteral("up%1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    img->onMouseMove = [this](int x, int y) { moves << QStringLiteral("%1,%2").arg(x).arg(y); };
    img->onClick = [this] { events << QStringLiteral("click"); };
    img->onLeftReleaseMissed = [this] { events << QStringLiteral("missed"); };
  }
};

// The left button let go where the program does not see it (another
// program took the pointer): only the next pointer events show it up.
void releaseUnseen() { QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false); }

// The pointer coming back over the window, as the platform reports it.
void enterWindow(QWidget& window, QPoint at) {
  const QPointF p(at);
  QEnterEvent enter(p, p, window.mapToGlobal(p));
  QCoreApplication::sendEvent(window.windowHandle(), &enter);
}
}  // namespace

class ImageControlTest : public WindowTest {};

TEST_F(ImageControlTest, SurfaceDeliversClickBeforeReleaseOnlyForALeftReleaseInside) {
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

// Keys reaching the window, noted in the log's events.
struct KeyLog : QObject {
  explicit KeyLog(EventLog& log) : log(log) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) log.events << QStringLiteral("key");
    return false;
  }
  EventLog& log;
};

// A move that may wait for the frame waits, and the moves after it replace
// it; the last is delivered when the frame comes, or before a press, a
// release or a key that comes first. The handlers see the events in the
// order they came, some moves left out. A move that may not wait is
// delivered at once.
TEST_F(ImageControlTest, MovesWaitForTheFrameInTheOrderOfEvents) {
  EventLog log;
  log.attach(w->imgkresleni);
  bool mayWait = true;
  w->imgkresleni->moveMayWait = [&] { return mayWait; };
  w->imgkresleni->onMouseMove = [&](int x, int y) { log.events << QStringLiteral("move %1,%2").arg(x).arg(y); };
  KeyLog keys(log);
  QWidget* keyTarget = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
  keyTarget->installEventFilter(&keys);
  FrameClock* clock = FrameClock::of(w.get());
  ASSERT_NE(clock, nullptr);
  // A frame an hour long, begun by a paint now.
  clock->setInterval(3600 * 1000);
  const auto paintNow = [&] {
    clock->catchUp();
    w->imgkresleni->repaint();
    ASSERT_FALSE(clock->frameDue());
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    QStringList want;
  };
  const Case cases[] = {
      {"moves, then the frame", [&] { move(1, 1); move(2, 2); move(3, 3); clock->catchUp(); }, {"move 3,3"}},
      {"moves, then a press and a release",
       [&] { move(4, 4); move(5, 5); press(5, 5); move(6, 6); move(7, 7); release(7, 7); },
       {"move 5,5", "down0 5,5", "move 7,7", "click", "up0 7,7"}},
      {"moves, then a key", [&] { move(8, 8); move(9, 9); key(Qt::Key_Shift); }, {"move 9,9", "key"}},
      {"moves that may not wait",
       [&] {
         mayWait = false;
         move(10, 10);
         move(11, 11);
         mayWait = true;
       },
       {"move 10,10", "move 11,11"}},
  };
  for (const Case& c : cases) {
    paintNow();
    log.events.clear();
    c.act();
    EXPECT_EQ(log.events, c.want) << c.name;
  }
  // Nothing waits once the frame is due.
  clock->catchUp();
  log.events.clear();
  move(12, 12);
  EXPECT_EQ(log.events, QStringList{"move 12,12"});
  // A window that closes (or is destroyed) drops the move: nobody sees it,
  // and the editor may be half gone.
  paintNow();
  log.events.clear();
  move(13, 13);
  w->close();
  clock->catchUp();
  EXPECT_EQ(log.events, QStringList{});
  clock->setInterval(0);
}

// During a drag moves keep coming from outside the surface; without a
// button only moves over it arrive.
TEST_F(ImageControlTest, SurfaceDeliversMovesOutsideOnlyDuringADrag) {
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

// A left release that goes elsewhere is reported at the first event that
// shows the button up, after the move that waits for the frame and before
// that event's own; while the button is held, leaving the window and coming
// back ends nothing.
TEST_F(ImageControlTest, ALeftReleaseThatWentElsewhereIsReportedAtTheFirstSignOfIt) {
  EventLog log;
  log.attach(w->imgkresleni);
  w->imgkresleni->onMouseMove = [&](int x, int y) { log.events << QStringLiteral("move %1,%2").arg(x).arg(y); };
  bool mayWait = false;
  w->imgkresleni->moveMayWait = [&] { return mayWait; };
  FrameClock* clock = FrameClock::of(w.get());
  ASSERT_NE(clock, nullptr);
  const QPoint corner = w->imgkresleni->mapTo(w.get(), QPoint(0, 0));
  QMenu menu;
  menu.addAction(QStringLiteral("položka"));
  QDialog modal;
  modal.setModal(true);
  struct Case {
    const char* name;
    std::function<void()> act;
    QStringList want;
  };
  const Case cases[] = {
      {"a move, one waiting for the frame before it",
       [&] {
         mayWait = true;
         clock->setInterval(3600 * 1000);  // a frame an hour long, begun now
         clock->catchUp();
         w->imgkresleni->repaint();
         press(10, 10);
         move(20, 20);
         releaseUnseen();
         move(30, 30);
         clock->catchUp();
         clock->setInterval(0);
         mayWait = false;
       },
       {"down0 10,10", "move 20,20", "missed", "move 30,30"}},
      {"the release itself, taken by an open menu",
       [&] {
         press(10, 10);
         menu.popup(w->mapToGlobal(QPoint(10, 10)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
         release(10, 10);
         menu.close();
       },
       {"down0 10,10", "missed"}},
      {"the pointer coming back after a modal dialog kept the release away",
       [&] {
         press(10, 10);
         modal.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
         release(10, 10);
         modal.hide();
         enterWindow(*w, corner + QPoint(10, 10));
       },
       {"down0 10,10", "missed"}},
      {"a press",
       [&] {
         press(10, 10);
         releaseUnseen();
         press(40, 40);
         release(40, 40);
       },
       {"down0 10,10", "missed", "move 40,40", "down0 40,40", "click", "up0 40,40"}},
      {"the button held outside the window and back",
       [&] {
         press(10, 10);
         move(-6, 10);
         enterWindow(*w, corner + QPoint(20, 20));
         move(20, 20);
         release(20, 20);
       },
       {"down0 10,10", "move -6,10", "move 20,20", "click", "up0 20,20"}},
  };
  for (const Case& c : cases) {
    move(10, 10);
    log.events.clear();
    c.act();
    EXPECT_EQ(log.events.join(u'|').toStdString(), c.want.join(u'|').toStdString()) << c.name;
  }
}

// A click handler that fails keeps the release from being delivered.
TEST_F(ImageControlTest, FailedClickKeepsTheReleaseAway) {
  EventLog log;
  log.attach(w->imgkresleni);
  w->imgkresleni->onClick = [] { throw EGraphicsError(kCannotOpenClipboard); };
  press(10, 10);
  release(10, 10);
  EXPECT_EQ(log.events, (QStringList{"down0 10,10"}));
  EXPECT_EQ(errors, (QStringList{QString::fromLatin1(kCannotOpenClipboard) + "."}));
}

// What the surface shows is the bitmap, pixel for pixel, across tile edges
// and in formats that need converting.
TEST_F(ImageControlTest, SurfaceShowsTheBitmapOneToOne) {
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
