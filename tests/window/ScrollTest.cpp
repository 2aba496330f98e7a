// A picture larger than the room right of and below the surface's corner:
// the scroll bars it brings, the wheel, drags that scroll, and drawing,
// undo and open on a scrolled picture.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <memory>

#include "OpenSaveFixture.h"
#include "ui/SurfaceScroller.h"

namespace {
// The room of the window at its designed size.
constexpr QRect kRoom(8, 56, 814, 532);

// A picture whose every pixel tells where it lies, so that a shown part
// copied from the wrong place, or a stroke at the wrong coordinates, shows.
std::unique_ptr<TBitmap> patterned(int width, int height) {
  auto b = whiteBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b->SetPixelValue(x, y, static_cast<std::uint32_t>((x * 7) ^ (y * 131)) & 0xFFFFFF);
  return b;
}
}  // namespace

class Scrolling : public OpenSave {
 protected:
  SurfaceScroller& scroller() const { return *w->surfaceScroller; }
  QScrollBar* across() const { return scroller().horizontalBar(); }
  QScrollBar* down() const { return scroller().verticalBar(); }
  QPoint farthest() const { return {across()->maximum(), down()->maximum()}; }
  QWidget* client() const { return w->centralWidget(); }
  QRect surfaceInClient() const { return {w->imgkresleni->mapTo(client(), QPoint(0, 0)), w->imgkresleni->size()}; }

  void show(std::unique_ptr<TBitmap> picture) {
    w->imgkresleni->setBitmap(std::move(picture));
    QCoreApplication::processEvents();
  }

  // A wheel turn over the shown part of the surface, as the window hands
  // it on.
  void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(scroller().origin() + QPoint(30, 30));
    QWheelEvent e(at, w->imgkresleni->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                  false);
    QCoreApplication::sendEvent(w->imgkresleni, &e);
  }

  // The pointer at a point of the window, beyond the shown part of the
  // picture, a button held or not.
  void moveInWindow(QPoint at) { QTest::mouseMove(w->windowHandle(), at); }
  QPoint beyondBottomRight(int by) const {
    QWidget* view = scroller().view();
    return view->mapTo(w.get(), QPoint(view->width() - 1 + by, view->height() - 1 + by));
  }
};

// Bars only where the picture is larger than the room, and a bar's own
// room can make the other needed; a picture that fits stands where it
// always has, the client's control at (8, 56).
TEST_F(Scrolling, ScrollBarsComeWhereThePictureIsLargerThanTheRoom) {
  const int bv = down()->sizeHint().width(), bh = across()->sizeHint().height();
  struct Row {
    const char* name;
    QSize picture;
    bool horizontal, vertical;
  };
  const Row rows[] = {
      {"designed", {809, 529}, false, false},
      {"one pixel", {1, 1}, false, false},
      {"exactly the room", {814, 532}, false, false},
      {"one column wider: its bar takes a row", {815, 532}, true, true},
      {"one row taller: its bar takes a column", {814, 533}, true, true},
      {"wider, low enough for the bar", {815, 532 - bh}, true, false},
      {"taller, narrow enough for the bar", {814 - bv, 533}, false, true},
      {"taller, one column too wide for the bar", {814 - bv + 1, 533}, true, true},
      {"wide", {4000, 100}, true, false},
      {"tall", {100, 3000}, false, true},
      {"large", {4000, 3000}, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    show(whiteBitmap(r.picture.width(), r.picture.height()));
    EXPECT_EQ(across()->isVisible(), r.horizontal);
    EXPECT_EQ(down()->isVisible(), r.vertical);
    EXPECT_EQ(surfaceInClient(), QRect(kRoom.topLeft(), r.picture));
    if (!r.horizontal && !r.vertical) {
      EXPECT_EQ(w->imgkresleni->parentWidget(), client());
      EXPECT_EQ(w->imgkresleni->geometry(), QRect(kRoom.topLeft(), r.picture));
      continue;
    }
    const QSize shown(r.horizontal ? kRoom.width() - (r.vertical ? bv : 0) : r.picture.width(),
                      r.vertical ? kRoom.height() - (r.horizontal ? bh : 0) : r.picture.height());
    EXPECT_EQ(scroller().view()->geometry(), QRect(kRoom.topLeft(), shown));
    EXPECT_EQ(w->imgkresleni->visibleRegion().boundingRect(), QRect(QPoint(0, 0), shown));
    for (QScrollBar* bar : {across(), down()}) {
      if (bar->isVisible()) {
        EXPECT_TRUE(kRoom.contains(bar->geometry())) << bar->geometry().x();
      }
    }
    EXPECT_EQ(across()->maximum(), r.horizontal ? r.picture.width() - shown.width() : 0);
    EXPECT_EQ(down()->maximum(), r.vertical ? r.picture.height() - shown.height() : 0);
    // The status bar keeps its place and stays whole.
    EXPECT_EQ(w->stbrkresleni->geometry(), QRect(0, 588, 822, 21));
  }
}

// Maximised, the room grows: bars only where the picture is still larger.
// A room smaller than the designed one scrolls a picture that fits it
// normally. Back in the normal window the bars are as before.
TEST_F(Scrolling, TheRoomOfAClientAreaOfAnotherSizeDecidesTheBars) {
  show(whiteBitmap(1000, 800));
  ASSERT_TRUE(across()->isVisible() && down()->isVisible());
  w->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMaximized() && client()->size() != QSize(822, 609); }));
  struct Row {
    QSize client;
    bool horizontal, vertical;
  };
  const Row rows[] = {{{1400, 1000}, false, false}, {{1400, 700}, false, true}, {{900, 1000}, true, false}};
  for (const Row& r : rows) {
    client()->resize(r.client);
    EXPECT_EQ(across()->isVisible(), r.horizontal) << r.client.width() << "x" << r.client.height();
    EXPECT_EQ(down()->isVisible(), r.vertical) << r.client.width() << "x" << r.client.height();
    EXPECT_EQ(surfaceInClient().topLeft(), kRoom.topLeft());
  }
  show(whiteBitmap(809, 529));
  client()->resize(500, 400);
  EXPECT_TRUE(across()->isVisible() && down()->isVisible());
  w->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMaximized() && client()->size() == QSize(822, 609); }));
  EXPECT_FALSE(across()->isVisible() || down()->isVisible());
  EXPECT_EQ(w->imgkresleni->geometry(), QRect(8, 56, 809, 529));
}

// A notch scrolls the desktop's lines of 20 pixels: the wheel up and down,
// Shift and a tilt left and right, a touchpad both ways at once in parts of
// a notch; never past the picture's edges. A picture that fits does not
// take the wheel at all.
TEST_F(Scrolling, TheWheelScrollsByThePlatformsSteps) {
  show(whiteBitmap(4000, 3000));
  const int notch = QApplication::wheelScrollLines() * 20;
  struct Turn {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    QPoint origin;  // after this turn and those before
  };
  const Turn turns[] = {
      {"up at the origin", {0, 120}, Qt::NoModifier, {0, 0}},
      {"down", {0, -120}, Qt::NoModifier, {0, notch}},
      {"down twice at once", {0, -240}, Qt::NoModifier, {0, 3 * notch}},
      {"Shift and down: right", {0, -120}, Qt::ShiftModifier, {notch, 3 * notch}},
      {"tilted right", {-120, 0}, Qt::NoModifier, {2 * notch, 3 * notch}},
      {"touchpad, a third of a notch each way", {-40, -40}, Qt::NoModifier, {2 * notch + notch / 3, 3 * notch + notch / 3}},
      {"up", {0, 120}, Qt::NoModifier, {2 * notch + notch / 3, 2 * notch + notch / 3}},
      {"Shift and up: left", {0, 120}, Qt::ShiftModifier, {notch + notch / 3, 2 * notch + notch / 3}},
      {"far left", {12000, 0}, Qt::NoModifier, {0, 2 * notch + notch / 3}},
  };
  for (const Turn& t : turns) {
    wheel(t.angle, t.modifiers);
    EXPECT_EQ(scroller().origin(), t.origin) << t.name;
    EXPECT_EQ(QPoint(across()->value(), down()->value()), t.origin) << t.name;
    EXPECT_EQ(surfaceInClient().topLeft(), kRoom.topLeft() - t.origin) << t.name;
  }
  for (int i = 0; i < 200; ++i) wheel({-120, -120});
  EXPECT_EQ(scroller().origin(), farthest());

  // The desktop's lines changed while the program runs: the next notch.
  QStyleHints* hints = QGuiApplication::styleHints();
  const int lines = hints->wheelScrollLines();
  hints->setWheelScrollLines(lines + 2);
  wheel({0, 120});
  hints->setWheelScrollLines(lines);
  EXPECT_EQ(scroller().origin(), farthest() - QPoint(0, (lines + 2) * 20));

  show(whiteBitmap(809, 529));
  EXPECT_EQ(scroller().origin(), QPoint(0, 0));
  const QPointF at(30, 30);
  QWheelEvent e(at, w->imgkresleni->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w->imgkresleni, &e);
  EXPECT_FALSE(e.isAccepted());
  EXPECT_EQ(surfaceInClient(), QRect(8, 56, 809, 529));
}

// After each scroll the window shows the picture's part at the scroll
// (what stayed copied, what came in painted), and the pointer and a stroke
// land on the picture's own coordinates.
TEST_F(Scrolling, AScrolledPictureShowsAndDrawsAtItsOwnCoordinates) {
  show(patterned(1500, 1100));
  ASSERT_TRUE(showsPicture(*w));
  const std::function<void()> scrolls[] = {
      [&] { wheel({0, -120}); },
      [&] { wheel({0, -120}); },
      [&] { wheel({0, -120}, Qt::ShiftModifier); },
      [&] { wheel({-40, -40}); },
      [&] { down()->triggerAction(QAbstractSlider::SliderPageStepSub); },
      [&] { across()->setValue(across()->maximum()); },
      [&] { down()->setValue(down()->maximum()); },
      [&] { wheel({0, 120}); },
      [&] { wheel({0, -120}); },
  };
  for (std::size_t i = 0; i < std::size(scrolls); ++i) {
    const QPoint before = scroller().origin();
    scrolls[i]();
    EXPECT_NE(scroller().origin(), before) << "scroll " << i;
    EXPECT_TRUE(showsPicture(*w)) << "scroll " << i << " to " << scroller().origin().x() << ","
                                  << scroller().origin().y();
  }
  ASSERT_EQ(scroller().origin(), farthest());

  move(1499, 1099);
  EXPECT_EQ(status(1), QStringLiteral("X=1499"));
  EXPECT_EQ(status(2), QStringLiteral("Y=1099"));
  auto want = copyOf(picture());
  want->Canvas().MoveTo(1490, 1095);
  want->Canvas().LineTo(1499, 1095);
  want->Canvas().LineTo(1499, 1099);
  w->tlbtuzka->click();
  drag({{1490, 1095}, {1499, 1095}, {1499, 1099}});
  EXPECT_TRUE(samePixels(picture(), *want));
  EXPECT_EQ(picture().PixelColor(1499, 1095), clBlack);
  EXPECT_TRUE(showsPicture(*w));
}

// A drag that holds the pointer beyond the shown part scrolls until the
// picture's far corner is in sight, the gesture following the pointer's
// picture coordinates all the way: a line, a selection and a paste's
// outline across a whole 4000 x 3000 picture in one drag.
TEST_F(Scrolling, ADragHeldBeyondTheShownPartScrollsToTheFarCorner) {
  struct Row {
    const char* name;
    std::function<void()> begin;
    QPoint from, to;
    std::function<void()> check;
  };
  const Row rows[] = {
      {"line", [this] { command(&Editor::menuuseckaClick); }, {5, 5}, {3999, 2999},
       [this] {
         auto want = whiteBitmap(4000, 3000);
         want->Canvas().MoveTo(5, 5);
         want->Canvas().LineTo(3999, 2999);
         EXPECT_TRUE(samePixels(picture(), *want));
       }},
      {"selection", [this] { command(&Editor::menuvyberClick); }, {10, 10}, {3989, 2989},
       [this] {
         EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
         EXPECT_EQ(w->editor().pocatek, (TPoint{10, 10}));
         EXPECT_EQ(w->editor().posledni, (TPoint{3989, 2989}));
       }},
      {"paste outline",
       [this] {
         QImage red(20, 10, QImage::Format_RGB32);
         red.fill(Qt::red);
         QGuiApplication::clipboard()->setImage(red);
         command(&Editor::menuvlozClick);
       },
       {100, 100}, {3900, 2900},
       [this] {
         EXPECT_EQ(picture().PixelColor(3900, 2900), kRed);
         EXPECT_EQ(picture().PixelColor(3919, 2909), kRed);
         EXPECT_EQ(picture().PixelColor(3899, 2900), clWhite);
         EXPECT_EQ(picture().PixelColor(3920, 2900), clWhite);
       }},
  };
  for (const Row& r : rows) {
    restart();
    SCOPED_TRACE(r.name);
    show(whiteBitmap(4000, 3000));
    // A step each millisecond: the test waits for the far corner, not for
    // the pace a person wants.
    scroller().setAutoScrollInterval(1);
    r.begin();
    press(r.from.x(), r.from.y());
    moveInWindow(beyondBottomRight(40));
    EXPECT_TRUE(scroller().autoScrolling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller().origin() == farthest(); }, 20000));
    // The pointer, 40 pixels beyond the last shown pixel, is that far
    // beyond the picture's last pixel now.
    EXPECT_EQ(status(1), QStringLiteral("X=%1").arg(3999 + 40));
    EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(2999 + 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroller().autoScrolling(); }));
    move(r.to.x(), r.to.y());
    release(r.to.x(), r.to.y());
    EXPECT_FALSE(scroller().autoScrolling());
    EXPECT_EQ(scroller().origin(), farthest());
    r.check();
    EXPECT_TRUE(showsPicture(*w));
    EXPECT_TRUE(noErrorBox());
  }
}

// The pointer back in the shown part ends the scrolling; so does a
// release beyond it, and with no button held the pointer scrolls nothing.
// The steps are the test's own here, the timer held back.
TEST_F(Scrolling, OnlyAHeldPointerBeyondTheShownPartScrolls) {
  show(whiteBitmap(4000, 3000));
  scroller().setAutoScrollInterval(3600 * 1000);
  move(100, 100);
  moveInWindow(beyondBottomRight(20));
  EXPECT_FALSE(scroller().autoScrolling());
  press(100, 100);
  moveInWindow(beyondBottomRight(20));
  ASSERT_TRUE(scroller().autoScrolling());
  for (int i = 0; i < 5; ++i) scroller().autoScrollStep();
  // 16 pixels a step and one more for each pixel beyond the shown part.
  EXPECT_EQ(scroller().origin(), QPoint(5 * (16 + 20), 5 * (16 + 20)));
  const QPoint inside = scroller().origin() + QPoint(50, 50);
  move(inside.x(), inside.y());
  EXPECT_FALSE(scroller().autoScrolling());
  const QPoint stopped = scroller().origin();
  moveInWindow(w->imgkresleni->mapTo(w.get(), inside) - QPoint(80, 0));
  ASSERT_TRUE(scroller().autoScrolling());
  scroller().autoScrollStep();
  EXPECT_EQ(scroller().origin(), stopped - QPoint(16 + 30, 0));
  EXPECT_EQ(status(1), QStringLiteral("X=%1").arg(inside.x() - 80 - 16 - 30));
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, beyondBottomRight(20));
  EXPECT_FALSE(scroller().autoScrolling());
}

namespace {
// What of a widget is painted.
class PaintedRegion : public QObject {
 public:
  explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion region;
};
}  // namespace

// A wheel step copies what stays in sight and paints only the strip that
// came in, on either axis; a step that reaches the edge paints no more
// than it brought in.
TEST_F(Scrolling, AWheelStepPaintsOnlyWhatScrolledIn) {
  show(patterned(3000, 2000));
  paintWaiting(*w);
  const QSize shown = scroller().view()->size();
  const int notch = QApplication::wheelScrollLines() * 20;
  struct Step {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
  };
  const Step steps[] = {{"down", {0, -120}, Qt::NoModifier},
                        {"right", {0, -120}, Qt::ShiftModifier},
                        {"up", {0, 120}, Qt::NoModifier},
                        {"left", {120, 0}, Qt::NoModifier}};
  for (const Step& s : steps) {
    const QPoint before = scroller().origin();
    PaintedRegion painted(w->imgkresleni);
    wheel(s.angle, s.modifiers);
    paintWaiting(*w);
    const QPoint by = scroller().origin() - before;
    ASSERT_EQ(std::abs(by.x()) + std::abs(by.y()), notch) << s.name;
    const QRect now(scroller().origin(), shown);
    const QRect came = by.y() > 0   ? QRect(now.left(), now.bottom() + 1 - by.y(), now.width(), by.y())
                       : by.y() < 0 ? QRect(now.left(), now.top(), now.width(), -by.y())
                       : by.x() > 0 ? QRect(now.right() + 1 - by.x(), now.top(), by.x(), now.height())
                                    : QRect(now.left(), now.top(), -by.x(), now.height());
    EXPECT_EQ(painted.region, QRegion(came)) << s.name;
    EXPECT_TRUE(showsPicture(*w)) << s.name;
  }
}

// A wheel step repaints of a bar only where its slider was and now is, and
// the bars then look as a whole repaint draws them, at either end too.
TEST_F(Scrolling, AWheelStepRepaintsOnlyTheSlidersPartOfABar) {
  show(patterned(2000, 1500));
  paintWaiting(*w);
  const auto looksWhole = [&](QScrollBar* bar) -> ::testing::AssertionResult {
    const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage part = shown.copy(QRect(bar->mapTo(w.get(), QPoint(0, 0)), bar->size()));
    if (part == whole) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bar at " << bar->value() << " differs from its whole repaint";
  };
  struct Step {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    QScrollBar* bar;
  };
  const Step steps[] = {{"down", {0, -120}, Qt::NoModifier, down()},
                        {"up", {0, 120}, Qt::NoModifier, down()},
                        {"right", {0, -120}, Qt::ShiftModifier, across()},
                        {"left", {0, 120}, Qt::ShiftModifier, across()}};
  for (const Step& s : steps) {
    const QStyle::SubControl arrow = s.angle.y() < 0 ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine;
    QStyleOptionSlider option;
    option.initFrom(s.bar);
    option.orientation = s.bar->orientation();
    option.minimum = s.bar->minimum();
    option.maximum = s.bar->maximum();
    option.pageStep = s.bar->pageStep();
    const QRect arrowRect = s.bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, s.bar);
    ASSERT_FALSE(arrowRect.isEmpty()) << s.name;
    // Step by step to the bar's end.
    for (int i = 0; i < 60 && s.bar->value() != (s.angle.y() < 0 ? s.bar->maximum() : 0); ++i) {
      const int before = s.bar->value();
      PaintedRegion painted(s.bar);
      wheel(s.angle, s.modifiers);
      paintWaiting(*w);
      ASSERT_NE(s.bar->value(), before) << s.name;
      EXPECT_FALSE(painted.region.isEmpty()) << s.name << " " << i;
      EXPECT_FALSE(painted.region.intersects(arrowRect)) << s.name << " " << i;
      EXPECT_TRUE(looksWhole(s.bar)) << s.name << " " << i;
    }
    EXPECT_EQ(s.bar->value(), s.angle.y() < 0 ? s.bar->maximum() : 0) << s.name;
    EXPECT_TRUE(looksWhole(across())) << s.name;
    EXPECT_TRUE(looksWhole(down())) << s.name;
  }
}

// The sliders, drawn once for their size and painted from that copy, look
// as the classic style draws them in place, wherever the wheel moves them.
TEST_F(Scrolling, TheSlidersLookAsTheClassicStyleDrawsThem) {
  show(patterned(3000, 2500));
  const std::unique_ptr<QStyle> classic(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_TRUE(classic);
  const auto looksClassic = [&](QScrollBar* bar) -> ::testing::AssertionResult {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.sliderPosition = option.sliderValue = bar->value();
    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    if (slider.isEmpty()) return ::testing::AssertionFailure() << "no slider";
    const qreal ratio = bar->devicePixelRatioF();
    QImage drawn(slider.size() * ratio, QImage::Format_RGB32);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::magenta);
    {
      QPainter painter(&drawn);
      option.rect = QRect(QPoint(0, 0), slider.size());
      classic->drawControl(QStyle::CE_ScrollBarSlider, &option, &painter, nullptr);
    }
    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage part = shown.copy(QRect(slider.topLeft() * ratio, slider.size() * ratio));
    if (part == drawn) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the slider at " << bar->value() << " differs";
  };
  for (int i = 0; i < 8; ++i) {
    wheel({0, -120});
    wheel({0, -120}, Qt::ShiftModifier);
    paintWaiting(*w);
    EXPECT_TRUE(looksClassic(down())) << i;
    EXPECT_TRUE(looksClassic(across())) << i;
  }
}

// Undo on a scrolled picture keeps the scroll and shows the restored
// picture; an open shows the new picture from its origin.
TEST_F(Scrolling, UndoKeepsTheScrollAndAnOpenScrollsBackToTheOrigin) {
  show(patterned(3000, 2000));
  for (int i = 0; i < 60; ++i) wheel({-120, -120});
  const QPoint scrolled = scroller().origin();
  ASSERT_EQ(scrolled, farthest());
  auto before = copyOf(picture());
  command(&Editor::menuuseckaClick);
  drag({{2900, 1950}, {2990, 1990}});
  ASSERT_FALSE(samePixels(picture(), *before));
  command(&Editor::menuzpetClick);
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(scroller().origin(), scrolled);
  EXPECT_TRUE(showsPicture(*w));

  writePicture(path(QStringLiteral("big.bmp")), *testPicture(2000, 1500));
  openFile(path(QStringLiteral("big.bmp")));
  ASSERT_EQ(w->imgkresleni->size(), QSize(2000, 1500));
  EXPECT_EQ(scroller().origin(), QPoint(0, 0));
  EXPECT_EQ(QPoint(across()->value(), down()->value()), QPoint(0, 0));
  EXPECT_EQ(across()->maximum(), 2000 - scroller().view()->width());
  EXPECT_EQ(surfaceInClient().topLeft(), kRoom.topLeft());
  EXPECT_TRUE(showsPicture(*w));
  // The same size again still starts at the origin.
  for (int i = 0; i < 5; ++i) wheel({-120, -120});
  ASSERT_NE(scroller().origin(), QPoint(0, 0));
  openFile(path(QStringLiteral("big.bmp")));
  EXPECT_EQ(scroller().origin(), QPoint(0, 0));
  EXPECT_TRUE(noErrorBox());
}

// A wheel turned during a drag scrolls under the pointer, and the gesture
// goes on at the pixel it now lies over; with no button held the status
// texts follow the pointer's new pixel too.
TEST_F(Scrolling, AWheelUnderThePointerMovesItOnThePicture) {
  show(whiteBitmap(4000, 3000));
  const int notch = QApplication::wheelScrollLines() * 20;
  // In from the scroll bar: the move Qt hands on as the pointer enters.
  moveInWindow(down()->mapTo(w.get(), down()->rect().center()));
  move(200, 150);
  wheel({0, -120});
  EXPECT_EQ(status(1), QStringLiteral("X=200"));
  EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(150 + notch));
  wheel({0, 120});
  EXPECT_EQ(status(2), QStringLiteral("Y=150"));
  // Pressed beside the surface and let go over it: the surface hears the
  // pointer come in where it was let go, with no move.
  const QPoint beside = w->imgkresleni->mapTo(w.get(), QPoint(-4, 300));
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->imgkresleni->mapTo(w.get(), QPoint(400, 300)));
  wheel({0, -120});
  EXPECT_EQ(status(1), QStringLiteral("X=400"));
  EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(300 + notch));
  wheel({0, 120});

  command(&Editor::menuuseckaClick);
  press(100, 100);
  move(200, 150);
  wheel({0, -120});
  EXPECT_EQ(status(1), QStringLiteral("X=200"));
  EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(150 + notch));
  EXPECT_EQ(w->editor().posledni, (TPoint{200, 150 + notch}));
  release(200, 150 + notch);
  auto want = whiteBitmap(4000, 3000);
  want->Canvas().MoveTo(100, 100);
  want->Canvas().LineTo(200, 150 + notch);
  EXPECT_TRUE(samePixels(picture(), *want));
}
