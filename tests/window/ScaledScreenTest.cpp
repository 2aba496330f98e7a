// The window on a scaled screen (QT_SCALE_FACTOR): the picture pixel under
// the pointer is the one the screen shows there, whatever the ratio. These
// tests run at the ratio the process was started with; ctest runs them at
// 1, 1.25, 1.5 and 2.

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <string>
#include <map>

#include "Frames.h"
#include "WindowFixture.h"
#include "frmabout.h"
#include "ui/SurfaceScroller.h"

namespace {
// The block of device pixels that shows each picture pixel, as measured on
// screens at these ratios; a surface whose corner falls between two device
// pixels has offsets with a half.
TEST(PointerPixel, IsThePictureBlockThatHoldsTheDevicePixel) {
  struct Case {
    double ratio;
    double deviceOffset;
    int pixel;
  };
  const Case cases[] = {
      {1, 0, 0},     {1, 7, 7},       {1, -1, -1},      {2, 20, 10},     {2, 21, 10},    {2, 22, 11},
      {2, 23, 11},   {2, -1, -1},     {2, -2, -1},      {2, -3, -2},     {1.5, 0, 0},    {1.5, 1, 0},
      {1.5, 2, 1},   {1.5, 3, 2},     {1.5, 16, 10},    {1.5, 19, 12},   {1.5, 22, 14},  {1.5, -1, -1},
      {1.5, -2, -2}, {1.25, 4, 3},    {1.25, 5, 4},     {1.25, 6, 5},    {1.25, 7, 5},   {1.25, 8, 6},
      {1.25, 0.5, 0}, {1.25, 1.5, 1},  {1.25, 3.5, 3},   {1.25, 4.5, 3},
      {1.75, 7, 4},  {1.75, 6, 3},    {3, 8, 2},        {3, 9, 3},       {1.5, 1212, 808}};
  for (const Case& c : cases) {
    EXPECT_EQ(picturePixelAt(c.deviceOffset, c.ratio), c.pixel) << "ratio " << c.ratio << ", offset " << c.deviceOffset;
  }
}
}  // namespace

class ScaledScreen : public WindowTest {
 protected:
  qreal ratio() const { return w->imgkresleni->devicePixelRatioF(); }

  // The surface's top left corner in device pixels of the window; between
  // two device pixels at some ratios.
  QPointF corner() const { return QPointF(w->imgkresleni->mapTo(w.get(), QPoint(0, 0))) * ratio(); }
  // The device pixel of the window at a device offset from that corner.
  QPoint at(QPoint offset) const { return (corner() + QPointF(offset)).toPoint(); }

  // A pointer event at a device pixel of the window, delivered the way the
  // platform delivers it: in logical coordinates with the fraction that the
  // ratio gives.
  void send(QEvent::Type type, QPoint device, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local = QPointF(device) / ratio();
    timestamp_ += 1000;  // never a double click
    qt_handleMouseEvent(w->windowHandle(), local, w->mapToGlobal(local), held, button, type, Qt::NoModifier,
                        timestamp_);
    QCoreApplication::processEvents();
  }
  void pressAt(QPoint d) { send(QEvent::MouseButtonPress, d, Qt::LeftButton, Qt::LeftButton); }
  void moveTo(QPoint d, bool held = false) {
    send(QEvent::MouseMove, d, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
  }
  void releaseAt(QPoint d) { send(QEvent::MouseButtonRelease, d, Qt::LeftButton, Qt::NoButton); }

  // The window as the screen shows it, in device pixels.
  QImage screen() const {
    letFrameCome(w.get());
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The 12 x 12 picture pixels from `first` each in a colour of its own;
  // the pointer over each device pixel showing one of them must land on it.
  void expectPointerOnShownPixels(QPoint first) {
    constexpr int kSide = 12;
    std::map<QRgb, QPoint> pixelOfColour;
    for (int y = first.y(); y < first.y() + kSide; ++y) {
      for (int x = first.x(); x < first.x() + kSide; ++x) {
        const int i = x - first.x(), j = y - first.y();
        picture().SetPixelValue(x, y, 0x400000u | static_cast<unsigned>(i * 16) << 8 | static_cast<unsigned>(j * 16));
        const TColor c = picture().PixelColor(x, y);
        pixelOfColour[qRgb(colorRed(c), colorGreen(c), colorBlue(c))] = {x, y};
      }
    }
    w->imgkresleni->changed();
    const QImage shown = screen();

    int checked = 0;
    const int side = static_cast<int>(std::floor(kSide * ratio()));
    const QPoint from = (QPointF(first) * ratio()).toPoint();
    for (int dy = 0; dy < side; ++dy) {
      for (int dx = 0; dx < side; ++dx) {
        const QPoint device = at(from + QPoint(dx, dy));
        const auto found = pixelOfColour.find(shown.pixel(device));
        if (found == pixelOfColour.end()) continue;  // a device pixel between the corner and the picture
        const QPoint want = found->second;
        moveTo(device);
        EXPECT_EQ(status(1), QStringLiteral("X=%1").arg(want.x())) << "device " << dx << "," << dy;
        EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(want.y())) << "device " << dx << "," << dy;
        ++checked;
      }
    }
    EXPECT_GE(checked, (side - 1) * (side - 1));
  }

 private:
  int timestamp_ = 0;
};

// The picture's top left 12 x 12 pixels each in a colour of its own: the
// screen then tells which picture pixel it shows at each device pixel, and
// the pointer over that device pixel must land on that picture pixel.
TEST_F(ScaledScreen, ThePointerLandsOnThePixelTheScreenShowsUnderIt) { expectPointerOnShownPixels({0, 0}); }

// So it does on a picture scrolled to its far corner: the scroll keeps the
// blocks of device pixels whole, whatever the ratio.
TEST_F(ScaledScreen, OnAScrolledPictureThePointerLandsOnThePixelShownUnderIt) {
  w->imgkresleni->setBitmap(whiteBitmap(1500, 1100));
  SurfaceScroller& scroller = *w->surfaceScroller;
  for (int i = 0; i < 40; ++i) {
    const QPointF at(scroller.origin() + QPoint(20, 20));
    QWheelEvent e(at, w->imgkresleni->mapToGlobal(at), QPoint(), QPoint(-120, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->imgkresleni, &e);
  }
  ASSERT_EQ(scroller.origin(), QPoint(scroller.horizontalBar()->maximum(), scroller.verticalBar()->maximum()));
  ASSERT_GT(scroller.origin().x(), 0);
  // 12 x 12 pixels one in from the last that show whole (a sliver of the
  // window's colour may follow the last column at some ratios): on the
  // last device row Qt, which finds the control under the pointer at whole
  // logical pixels, may hand the pointer to the scroll bar below.
  const QPoint end = scroller.origin() + QPoint(scroller.view()->width(), scroller.view()->height());
  expectPointerOnShownPixels(QPoint(std::min(end.x(), 1500), std::min(end.y(), 1100)) - QPoint(13, 13));
  // A bar set between two whole device pixels is taken to the nearer one.
  scroller.horizontalBar()->setValue(scroller.origin().x() - 1);
  const qreal device = scroller.origin().x() * ratio();
  EXPECT_EQ(device, std::round(device));
  expectPointerOnShownPixels(scroller.origin() + QPoint(40, 40));
}

// The move Qt hands on as the pointer comes into the surface from the
// scroll bar beside it lands on the pixel under the pointer too, at every
// device row of a picture pixel's block.
TEST_F(ScaledScreen, AMoveInFromTheScrollBarLandsOnThePixelUnderThePointer) {
  w->imgkresleni->setBitmap(whiteBitmap(1500, 1100));
  QWidget* bar = w->surfaceScroller->verticalBar();
  ASSERT_TRUE(bar->isVisible());
  const QPoint onBar = (QPointF(bar->mapTo(w.get(), bar->rect().center())) * ratio()).toPoint();
  const int column = static_cast<int>(std::floor(bar->mapTo(w.get(), QPoint(0, 0)).x() * ratio())) - 3;
  for (int dy = 0; dy < 8; ++dy) {
    const QPoint device(column, at({0, 100}).y() + dy);
    moveTo(onBar);
    moveTo(device);
    const QPointF offset = QPointF(device) - corner();
    EXPECT_EQ(status(1), QStringLiteral("X=%1").arg(picturePixelAt(offset.x(), ratio()))) << "row " << dy;
    EXPECT_EQ(status(2), QStringLiteral("Y=%1").arg(picturePixelAt(offset.y(), ratio()))) << "row " << dy;
  }
}

// A pencil stroke pressed over a device pixel begins on the picture pixel
// the status bar names there (and on none above it), and the screen shows
// it black right under the pointer.
TEST_F(ScaledScreen, AStrokeBeginsUnderThePointer) {
  command(&Editor::menubodClick);
  const int last = static_cast<int>(std::ceil(6 * ratio()));
  for (int d = 0; d < last; ++d) {
    const QPoint press = at({d, d});
    moveTo(press);
    const int x = status(1).mid(2).toInt(), y = status(2).mid(2).toInt();
    const QPoint below = at({d, static_cast<int>(std::ceil(d + 4 * ratio()))});
    auto before = copyOf(picture());
    pressAt(press);
    moveTo(below, true);
    releaseAt(below);
    EXPECT_EQ(picture().PixelColor(x, y), clBlack) << "offset " << d;
    EXPECT_EQ(picture().PixelColor(x, y - 1), before->PixelColor(x, y - 1)) << "offset " << d;
    EXPECT_EQ(screen().pixel(press), qRgb(0, 0, 0)) << "offset " << d;
    command(&Editor::menuzpetClick);
  }
}

// A line started over the last device pixel of one picture pixel and ended
// over the first of another joins exactly those two pixels; rounding to the
// nearest picture pixel would start it one pixel further on. The two are
// marked in colours of their own and found on the screen.
TEST_F(ScaledScreen, ALineOnAScaledWindowJoinsThePixelsUnderThePointer) {
  picture().SetPixelValue(10, 4, 0x0000FF);
  picture().SetPixelValue(40, 20, 0xFF0000);
  const auto shownColour = [&](int x, int y) {
    const TColor c = picture().PixelColor(x, y);
    return qRgb(colorRed(c), colorGreen(c), colorBlue(c));
  };
  const QRgb startColour = shownColour(10, 4), endColour = shownColour(40, 20);
  w->imgkresleni->changed();
  const QImage shown = screen();
  QPoint from(-1, -1), to(shown.width(), shown.height());
  // Only the surface: the tool bar's glyphs have these colours too.
  const QRect surface(at({0, 0}), at({static_cast<int>(60 * ratio()), static_cast<int>(30 * ratio())}));
  for (int y = surface.top(); y < surface.bottom(); ++y) {
    for (int x = surface.left(); x < surface.right(); ++x) {
      if (shown.pixel(x, y) == startColour) from = {std::max(from.x(), x), std::max(from.y(), y)};
      if (shown.pixel(x, y) == endColour) to = {std::min(to.x(), x), std::min(to.y(), y)};
    }
  }
  ASSERT_GE(from.x(), 0);
  ASSERT_LT(to.x(), shown.width());

  auto want = copyOf(picture());
  want->Canvas().MoveTo(10, 4);
  want->Canvas().LineTo(40, 20);
  command(&Editor::menuuseckaClick);
  pressAt(from);
  moveTo(to, true);
  releaseAt(to);
  EXPECT_TRUE(samePixels(picture(), *want)) << grid(picture(), 0, 0, 45, 24);
}

// A black picture larger than the client area reaches under the status bar:
// the bar hides it entirely, in the normal and the maximised window, and
// the pointer over the bar moves nothing on the picture's behalf.
TEST_F(ScaledScreen, TheStatusBarHidesAPictureUnderIt) {
  w->imgkresleni->setBitmap(std::make_unique<TBitmap>(1000, 800, 24, 0));
  const QRgb black = qRgb(0, 0, 0);
  for (const bool maximised : {false, true}) {
    if (maximised) {
      w->showMaximized();
      ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMaximized(); }));
    }
    QCoreApplication::processEvents();
    const QImage shown = screen();
    const QRect bar(QPointF(QPointF(w->stbrkresleni->mapTo(w.get(), QPoint(0, 0))) * ratio()).toPoint(),
                    QSizeF(QSizeF(w->stbrkresleni->size()) * ratio()).toSize());
    ASSERT_LE(bar.bottom(), shown.height() - 1);
    // Nothing of the picture shows through the bar's top margin above the
    // panels or its part right of them.
    const int right = static_cast<int>(std::ceil((w->stbrkresleniPanels[2]->geometry().right() + 2) * ratio()));
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
      for (int x = bar.left(); x <= bar.right(); ++x) {
        if (y >= bar.top() + static_cast<int>(std::ceil(2 * ratio())) && x < right) continue;
        ASSERT_NE(shown.pixel(x, y), black) << (maximised ? "maximised" : "normal") << " at " << x << "," << y;
      }
    }
    // Nor behind the panels' texts.
    const QLabel* version = w->stbrkresleniPanels[0];
    const QPoint middle = QPointF(QPointF(version->mapTo(w.get(), QPoint(version->width() - 4, 10))) * ratio()).toPoint();
    EXPECT_NE(shown.pixel(middle), black);

    const QString x = status(1), y = status(2);
    moveTo(bar.center());
    moveTo(bar.center() + QPoint(5, 1));
    EXPECT_EQ(status(1), x);
    EXPECT_EQ(status(2), y);
  }
}

// The coordinate panels show the farthest coordinates whole: the text ends
// before the panel's inner edge, where a cut text would run on into it.
TEST_F(ScaledScreen, TheCoordinatePanelsShowFiveDigitsAndASignWhole) {
  for (const int panel : {1, 2}) {
    QLabel* label = w->stbrkresleniPanels[panel];
    const QString prefix = panel == 1 ? QStringLiteral("X=") : QStringLiteral("Y=");
    for (const char* number : {"-32768", "32767", "-88888", "100"}) {
      label->setText(prefix + QLatin1String(number));
      const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRect inside = label->contentsRect();
      // The last logical pixel column inside the frame, in device pixels.
      const auto first = [&](int logical) { return static_cast<int>(std::ceil(logical * ratio())); };
      for (int x = first(inside.right()); x < first(inside.right() + 1); ++x) {
        for (int y = first(inside.top()); y < first(inside.bottom() + 1); ++y) {
          ASSERT_GT(qGray(shown.pixel(x, y)), 160) << "panel " << panel << " " << number << " at " << x << "," << y;
        }
      }
    }
  }
}

namespace {
// Whether `picture` appears in `shown` pixel for pixel somewhere, its clear
// pixels aside.
bool showsExactly(const QImage& shown, const QImage& picture) {
  const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
  const QImage b = picture.convertToFormat(QImage::Format_ARGB32);
  for (int oy = 0; oy + b.height() <= a.height(); ++oy) {
    for (int ox = 0; ox + b.width() <= a.width(); ++ox) {
      bool same = true;
      for (int y = 0; same && y < b.height(); ++y) {
        for (int x = 0; same && x < b.width(); ++x) {
          const QRgb want = b.pixel(x, y);
          if (qAlpha(want) != 0 && a.pixel(ox + x, oy + y) != want) same = false;
        }
      }
      if (same) return true;
    }
  }
  return false;
}

// The picture as it must look at a whole multiple of its size: the drawing
// made for the largest of 3, 2 and 1 that divides the multiple, every pixel
// of it a square block.
QImage atMultiple(const QString& base, int multiple) {
  const int drawn = multiple % 3 == 0 ? 3 : multiple % 2 == 0 ? 2 : 1;
  QImage picture(base + (drawn == 1 ? QStringLiteral(".xpm") : QStringLiteral("@%1x.xpm").arg(drawn)));
  picture.setDevicePixelRatio(1);
  const int by = multiple / drawn;
  return picture.scaled(picture.size() * by, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The smallest rectangle that holds every pixel in which the two differ.
QRect differing(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  QRect r;
  for (int j = 0; j < std::min(x.height(), y.height()); ++j) {
    for (int i = 0; i < std::min(x.width(), y.width()); ++i) {
      if (x.pixel(i, j) != y.pixel(i, j)) r |= QRect(i, j, 1, 1);
    }
  }
  return r;
}

// The smallest rectangle that holds every pixel of the picture that is not clear.
QRect drawnPart(const QImage& picture) {
  const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
  QRect r;
  for (int j = 0; j < p.height(); ++j) {
    for (int i = 0; i < p.width(); ++i) {
      if (qAlpha(p.pixel(i, j)) != 0) r |= QRect(i, j, 1, 1);
    }
  }
  return r;
}

// Whether the two differ by at most one step in any channel of any pixel.
bool alike(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return false;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
        return false;
    }
  }
  return true;
}
}  // namespace

// The tool bar's glyphs and the about box's logo are shown at the screen's
// scale: each as large on the screen as its drawing times the ratio, as the
// picture the control holds, one to one (nothing rescales it as it is
// painted), and at a whole ratio the drawing for it pixel for pixel.
TEST_F(ScaledScreen, TheProgramsPicturesAreShownAtTheScreensScale) {
  const qreal r = ratio();
  struct Shown {
    const char* name;
    QWidget* control;
    QString picture;
  };
  TAboutBox box;
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const Shown cases[] = {{"tlbuloz", w->tlbuloz, QStringLiteral(":/glyphs/glyph01")},
                         {"tlbtuzka", w->tlbtuzka, QStringLiteral(":/glyphs/glyph02")},
                         {"tlbotevri", w->tlbotevri, QStringLiteral(":/glyphs/glyph00")},
                         {"tlbzrusvyber", w->tlbzrusvyber, QStringLiteral(":/glyphs/glyph12")},
                         {"ProgramIcon", box.ProgramIcon, QStringLiteral(":/icons/logo")}};
  for (const Shown& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(r));
    const QImage shown = c.control->grab().toImage();
    // What the control holds for this screen, and the control without it.
    auto* button = qobject_cast<QToolButton*>(c.control);
    auto* label = qobject_cast<QLabel*>(c.control);
    const QImage held = button ? button->icon().pixmap(button->iconSize(), r).toImage() : label->pixmap().toImage();
    if (button) button->setIcon(QIcon());
    if (label) label->setPixmap(QPixmap());
    const QImage bare = c.control->grab().toImage();

    // As large as the drawing for the next whole ratio, made r / that as
    // large; each edge may add a device pixel that the drawing covers in part.
    const QRect onScreen = differing(shown, bare);
    const int whole = static_cast<int>(std::ceil(r));
    const QSizeF want = QSizeF(drawnPart(atMultiple(c.picture, whole)).size()) * (r / whole);
    EXPECT_GE(onScreen.width(), want.width() - 1) << onScreen.width() << " for " << want.width();
    EXPECT_LE(onScreen.width(), want.width() + 2) << onScreen.width() << " for " << want.width();
    EXPECT_GE(onScreen.height(), want.height() - 1) << onScreen.height() << " for " << want.height();
    EXPECT_LE(onScreen.height(), want.height() + 2) << onScreen.height() << " for " << want.height();

    QImage composed = bare.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    composed.setDevicePixelRatio(1);
    {
      QImage picture = held;
      picture.setDevicePixelRatio(1);
      QPainter painter(&composed);
      painter.drawImage(onScreen.topLeft() - drawnPart(picture).topLeft(), picture);
    }
    EXPECT_TRUE(alike(shown, composed));
    if (r == std::round(r)) {
      EXPECT_TRUE(showsExactly(shown, atMultiple(c.picture, static_cast<int>(r))));
    }
  }
}

// The window's icon, for the window manager: the program icon as drawn at
// 32 and at 64 pixels.
TEST_F(ScaledScreen, TheWindowsIconIsTheProgramIconAsDrawn) {
  for (const int side : {32, 64}) {
    const QImage icon = w->windowIcon().pixmap(QSize(side, side), 1.0).toImage();
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
              atMultiple(QStringLiteral(":/icons/pikolor"), side / 32).convertToFormat(QImage::Format_ARGB32))
        << side;
  }
}

// A release over the last device pixel of the picture's last column or row
// lies on the picture and clicks (the click that places a paste); one device
// pixel further it lies outside and does not.
TEST_F(ScaledScreen, AReleaseClicksUpToThePicturesLastDevicePixel) {
  int clicks = 0;
  w->imgkresleni->onClick = [&] { ++clicks; };
  const int width = w->imgkresleni->width(), height = w->imgkresleni->height();
  // The device pixel where the picture's last column (row) ends, from the
  // corner: the block of pixel `width` begins right after it.
  const auto lastDevice = [&](int pixels) { return static_cast<int>(std::floor(pixels * ratio() + 0.5)) - 1; };
  struct Case {
    const char* name;
    QPoint offset;
    bool clicks;
  };
  const Case cases[] = {{"last column", {lastDevice(width), 10}, true},
                        {"right of it", {lastDevice(width) + 1, 10}, false},
                        {"last row", {10, lastDevice(height)}, true},
                        {"below it", {10, lastDevice(height) + 1}, false}};
  for (const Case& c : cases) {
    clicks = 0;
    const QPoint device = (corner() + QPointF(c.offset)).toPoint();
    pressAt(at({10, 10}));
    moveTo(device, true);
    releaseAt(device);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.name;
  }
}
