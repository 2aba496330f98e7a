// The drawing surface: shows the picture's bitmap at 1:1 from its top left
// corner and turns Qt's mouse events into the press, move, release and click
// events the editor works with.
//
// Event rules the editor relies on:
// - a press grabs the pointer (Qt's implicit grab), so moves and the release
//   keep coming while the pointer is outside, with coordinates outside the
//   picture, negative ones included;
// - with no button held, moves come while the pointer is over the surface;
// - a left release inside the surface that follows a left press delivers the
//   click first and the release second, in one handler run: a click that fails
//   keeps the release from being delivered;
// - the second press of a double click is an ordinary press whose release
//   brings no click;
// - a left press whose release goes elsewhere (a menu or a dialog took the
//   pointer and the release with it) is ended by the first event anywhere
//   in the program that shows the left button up (a press, a move, an
//   enter, that release itself): onLeftReleaseMissed comes then, after a
//   move that waits for the frame, before that event has its effect. While
//   the button is held nothing ends it, wherever the pointer goes;
// - a move that comes before the window's next frame may wait for it, when
//   moveMayWait says so: the moves after it replace it, and the last is
//   delivered before that frame is painted or before any other input
//   reaches the program (a key, a button), whichever comes first: the
//   handlers see the events in the order they came, some moves left out.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Ports.h"
#include "graphics/TBitmap.h"
#include "ui/WindowPixels.h"

class FrameClock;
class QPainter;
class TCanvas;

// The picture pixel (along one axis) shown at deviceOffset device pixels from
// the picture's corner when each picture pixel is ratio device pixels wide:
// the one whose block holds that device pixel, at whole and fractional
// ratios alike.
int picturePixelAt(qreal deviceOffset, qreal ratio);

class ImageControl : public QWidget, public PictureSurface {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent = nullptr);
  ~ImageControl() override;

  // The picture's bitmap. A surface that holds none makes one first: white,
  // of the surface's own size, 24 bits per pixel.
  TBitmap& Bitmap() override;
  TCanvas& Canvas();
  // Replaces the picture by another bitmap object (with a canvas of its own)
  // and takes that bitmap's size.
  void setBitmap(std::unique_ptr<TBitmap> bitmap) override;
  // Schedules a repaint of what has been drawn on the bitmap: the areas
  // its record of written pixels names, taken once the handler that draws
  // has run to its end.
  void changed() override;

  // While another picture is read: once its first `rows` rows cover the
  // part of the surface the window shows from the surface's top left
  // corner, paints them there at once, over the surface's own picture, and
  // gives true; true too where there is no such part to show. False while
  // the rows fall short of it.
  bool showReading(const TBitmap& partial, int rows);
  // The surface's own picture painted again at once where showReading
  // painted another, when that one did not open.
  void endReading();
  // A picture still being read has just been put on the screen.
  std::function<void()> onReadingShown;

  // The picture pixel under the pointer of a mouse event this surface gets,
  // as the handlers are given it; and whether a release there lies on the
  // picture (and so clicks).
  QPoint pointerPixel(const QMouseEvent* event) const;
  bool releasesInside(const QMouseEvent* event) const;
  // Delivers a move at the picture pixel under a pointer at `scene` in the
  // window: the picture has scrolled beneath a pointer that held still.
  void moveAgain(QPointF scene);
  // Lets go of the copies kept for painting (pictures not of plain 32 bits)
  // of the tiles that lie wholly outside `area`, in picture pixels.
  void keepShownNear(const QRect& area);

  // The event handlers; each is entered through the error guard.
  std::function<void(TMouseButton, int, int)> onMouseDown;
  std::function<void(int, int)> onMouseMove;
  std::function<void(TMouseButton, int, int)> onMouseUp;
  std::function<void()> onClick;
  // The left release that should have followed a left press came
  // elsewhere, or not at all.
  std::function<void()> onLeftReleaseMissed;
  // Whether a move may wait for the next frame and be replaced by the moves
  // after it: asked at each move that comes sooner; without it no move waits.
  std::function<bool()> moveMayWait;

 signals:
  // setBitmap has put another picture in: the surface has its size.
  void bitmapReplaced();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // While a move waits: delivers it before any other input. While the left
  // button is held: sees whether it has been let go elsewhere.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void press(QMouseEvent* event, bool armsClick);
  // The picture pixel under a pointer at `local` on the surface and at
  // `scene` in its window; the second none where the two do not match.
  QPoint pixelAt(QPointF local, QPointF scene) const;
  std::optional<QPoint> pixelFromScene(QPointF local, QPointF scene) const;
  // The pixel the scene gave, else the one `local` falls in, as the
  // platform hands it over.
  static QPoint platformPixel(std::optional<QPoint> fromScene, QPointF local);
  // The clock of the window that shows the surface, looked up once found.
  FrameClock* frameClock();
  void deliverMove(QPoint pixel);
  // Delivers, or drops, the move that waits for the frame, if one does.
  void deliverWaitingMove();
  void dropWaitingMove();
  // Whether an event shows that the left button pressed on the surface is
  // no longer held; and the gesture ended then.
  bool showsLeftUp(const QObject* receiver, const QEvent* event) const;
  void leftReleaseMissed();
  // The program's input is watched while a move waits or the left button
  // is held.
  void watchInput();
  // Brings the shown copies up to date with the bitmap's record of written
  // pixels and asks for a repaint of just those pixels.
  void takeWritten();
  // Tile i in the window surface's own pixel format, made on first use.
  const QImage& shownTile(int tx, int ty);
  void repaintNow(const QRect& area);
  void writePixels(const WindowPixels& window, const TBitmap& b, const QRegion& region);
  void paintBitmap(QPainter& painter, const TBitmap& b, const QRegion& region, bool keepCopies);
  void describeSize();

  std::unique_ptr<TBitmap> bitmap_;
  // Where the window's pixels cannot be written straight (a screen scale
  // other than 1, a grab), pictures of other formats than plain 32 bits
  // are painted from copies of their tiles in the surface's format, so that
  // a paint converts nothing; only tiles that have been painted have one (a
  // null image otherwise).
  std::vector<QImage> shown_;
  bool takePending_ = false;
  std::vector<TRect> takenBounds_;
  std::vector<TWrittenPixels::Columns> takenRows_;
  QPointer<FrameClock> clock_;
  // The picture pixel of the move waiting for the frame.
  std::optional<QPoint> waitingMove_;
  // Set by a left press, taken by the left release: that release clicks.
  bool clickArmed_ = false;
  // Set by a left press, taken by its release, wherever that comes.
  bool leftHeld_ = false;
  bool watching_ = false;
  // The picture being read, while showReading paints it, and where it
  // painted it, until the next setBitmap or endReading.
  const TBitmap* reading_ = nullptr;
  QRect readingArea_;
};
