/*
 * Builds a shown, active main window for a test, feeds it simulated mouse and key input, and
 * compares pictures with what the window displays. SetUp has to succeed before the input helpers
 * run, since they go through the window's native handle and the current focus. Mouse positions
 * start as picture coordinates and are mapped to the window at the moment of each event. Reads of
 * the picture or status wait for a frame first, whereas showsNow compares the screen contents as
 * they stand.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "Frames.h"
#include "PixelGrid.h"
#include "ui/ErrorBox.h"

namespace {
// The window tests need no display; a platform chosen on the command line or
// in the environment still wins.
const bool offscreenByDefault = [] {
  // Runs during static initialisation, because Qt reads the variable when the application object
  // is constructed. A variable set to an empty string counts as unset.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

QPoint windowPoint(Tfrmpikolor& w, int x, int y) { return w.imgkresleni->mapTo(&w, QPoint(x, y)); }
}  // namespace

void WindowTest::SetUp() {
  // The hook comes before the window, so an error box asked for during construction is recorded
  // too. The list is not cleared here: after restart() it still holds the earlier texts.
  setErrorBoxHook([this](const QString& text) { errors.push_back(text); });
  w = std::make_unique<Tfrmpikolor>();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
}

void WindowTest::TearDown() {
  // The window goes first, while the hook can still record what its destruction reports; the hook
  // captures this fixture and must not outlive it.
  w.reset();
  setErrorBoxHook({});
}

void WindowTest::press(int x, int y, Qt::MouseButton button) {
  QTest::mousePress(w->windowHandle(), button, Qt::NoModifier, windowPoint(*w, x, y));
}

void WindowTest::move(int x, int y) { QTest::mouseMove(w->windowHandle(), windowPoint(*w, x, y)); }

void WindowTest::release(int x, int y, Qt::MouseButton button) {
  QTest::mouseRelease(w->windowHandle(), button, Qt::NoModifier, windowPoint(*w, x, y));
}

// Needs at least one point, as the first is read unchecked. A single point gives a press and a
// release with no move between.
void WindowTest::drag(std::initializer_list<QPoint> points) {
  const QPoint* p = points.begin();
  press(p->x(), p->y());
  for (++p; p != points.end(); ++p) move(p->x(), p->y());
  const QPoint last = *(points.end() - 1);
  release(last.x(), last.y());
}

void WindowTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
  // Without a focused widget the key goes to the window itself.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
  QTest::keyClick(target, k, modifiers);
}

TBitmap& WindowTest::picture() {
  letFrameCome(w.get());
  return w->imgkresleni->Bitmap();
}

QString WindowTest::status(int panel) const {
  letFrameCome(w.get());
  return w->stbrkresleniPanels[panel]->text();
}

::testing::AssertionResult WindowTest::noErrorBox() const {
  if (errors.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the error box showed " << errors.join(u'|').toStdString();
}

std::string grid(const TBitmap& b, int x0, int y0, int x1, int y1) {
  return pixelgrid::joined(pixelgrid::rows(b, x0, y0, x1, y1));
}

std::unique_ptr<TBitmap> whiteBitmap(int width, int height) {
  return std::make_unique<TBitmap>(width, height, 24, 0xFFFFFF);
}

std::unique_ptr<TBitmap> copyOf(const TBitmap& b) {
  auto c = std::make_unique<TBitmap>();
  c->Assign(b);
  return c;
}

void paintWaiting(QWidget& window) {
  QApplication::processEvents();
  letFrameCome(&window);
  QApplication::processEvents();
  QApplication::processEvents();
}

::testing::AssertionResult showsPicture(Tfrmpikolor& w) {
  paintWaiting(w);
  return showsNow(w, w.imgkresleni->Bitmap());
}

::testing::AssertionResult showsNow(Tfrmpikolor& w, const TBitmap& picture) {
  // The fixed 32-bit format lets each scan line be read as an array of QRgb below.
  const QImage shown = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  // Controls made after the surface (the status bar) or raised above it
  // (the tool bar) cover parts of it.
  QRegion visible = w.imgkresleni->visibleRegion() & QRect(0, 0, picture.Width(), picture.Height());
  const QObjectList& siblings = w.imgkresleni->parentWidget()->children();
  // Later siblings are stacked higher, so only those after the surface can hide it. Their geometry
  // is in the parent's coordinates: with the surface at (8, 56), a sibling at (8, 58) covers it
  // from row 2.
  for (qsizetype i = siblings.indexOf(w.imgkresleni) + 1; i < siblings.size(); ++i) {
    const auto* above = qobject_cast<const QWidget*>(siblings[i]);
    if (above && above->isVisible()) visible -= above->geometry().translated(-w.imgkresleni->pos());
  }
  if (shown.isNull()) return ::testing::AssertionFailure() << "no backing store to read";
  const QPoint origin = w.imgkresleni->mapTo(&w, QPoint(0, 0));
  // A region with nothing visible leaves no pixel to compare and counts as success.
  for (const QRect& r : visible) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(origin.y() + y));
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb s = line[origin.x() + x];
        const TColor want = picture.PixelColor(x, y);
        if (rgbColor(qRed(s), qGreen(s), qBlue(s)) != want) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex
                                               << (s & 0xFFFFFF) << ", the picture has colour " << want;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}
