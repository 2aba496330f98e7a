#include "ui/ImageControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/TileAccess.h"
#include "ui/ErrorBox.h"
#include "ui/FrameClock.h"

// The picture is drawn scaled without smoothing: picture pixel p's block
// begins at the device pixel nearest to p * ratio from the corner (a half
// going up), so the pixel under a device pixel is the last whose block
// begins at or before it. The small allowance keeps a quotient that should
// be whole from landing a hair above it.
int picturePixelAt(qreal deviceOffset, qreal ratio) {
  return static_cast<int>(std::ceil((deviceOffset + 0.5) / ratio - 1e-6)) - 1;
}

namespace {

bool mapButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

// Plain 32-bit tiles are in the surface's own format already (its top byte
// unused); everything else is shown from converted copies.
bool shownDirectly(const TBitmap& b) { return b.BitsPerPixel() == 32 && !b.Masks().present(); }

// A tile's shown copy, written through its pixels directly: asking the
// image for a line each time would check each time whether it is shared.
struct ShownPixels {
  explicit ShownPixels(QImage& image) : bits(image.bits()), stride(image.bytesPerLine()) {}
  QRgb* line(int y) const { return reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride); }
  std::uint8_t* bits;
  qsizetype stride;
};

// Columns x0..x1 of rows y0..y1 of one tile (in the tile's own pixels)
// converted into the same pixels of its shown copy; `colours` converts the
// bitmap's pixels.
void convertTile(const TBitmap& b, const RgbRows& colours, int tx, int ty, int x0, int y0, int x1, int y1,
                 const ShownPixels& out) {
  constexpr int T = TBitmap::kTile;
  const tiles::Reader stored(b);
  y1 = std::min(y1, b.Height() - ty * T);
  x1 = std::min(x1, b.Width() - tx * T);
  for (int y = y0; y < y1; ++y) colours.toXrgb(stored.row(tx, ty * T + y), x0, x1, out.line(y));
}
}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::CrossCursor);
  // The surface paints every pixel it is asked for, so nothing behind it
  // needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ImageControl::~ImageControl() = default;

TBitmap& ImageControl::Bitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(width(), height(), 24, 0xFFFFFF);
    describeSize();
  }
  return *bitmap_;
}

TCanvas& ImageControl::Canvas() { return Bitmap().Canvas(); }

void ImageControl::setBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  shown_.clear();
  readingArea_ = QRect();
  if (bitmap_) resize(bitmap_->Width(), bitmap_->Height());
  describeSize();
  update();
  emit bitmapReplaced();
}

// A screen reader learns the picture's size from the surface's description.
void ImageControl::describeSize() {
  setAccessibleDescription(bitmap_ ? QStringLiteral("%1 × %2 bodů").arg(bitmap_->Width()).arg(bitmap_->Height())
                                   : QString());
}

FrameClock* ImageControl::frameClock() {
  if (!clock_) clock_ = FrameClock::of(this);
  return clock_;
}

// The record is taken after the drawing handler has finished (an error in
// the middle of a figure leaves what it drew recorded too), before the
// repaint: in a window with a frame clock just before the window's next
// paint, else as a queued call, which Qt runs before the repaint it runs at
// a lower priority.
void ImageControl::changed() {
  if (takePending_) return;
  takePending_ = true;
  if (FrameClock* clock = frameClock()) {
    clock->beforeNextPaint([surface = QPointer<ImageControl>(this)] {
      if (surface && surface->takePending_) surface->takeWritten();
    });
  } else {
    QMetaObject::invokeMethod(this, &ImageControl::takeWritten, Qt::QueuedConnection);
  }
}

void ImageControl::takeWritten() {
  takePending_ = false;
  if (!bitmap_) return;
  constexpr int T = TBitmap::kTile;
  const bool converting = !shownDirectly(*bitmap_) && !shown_.empty();
  // Kept from take to take, so that their storage is reused.
  std::vector<TRect>& bounds = takenBounds_;
  std::vector<TWrittenPixels::Columns>& rows = takenRows_;
  if (bitmap_->Written().Take(bounds, converting ? &rows : nullptr)) {
    shown_.clear();
    update();
    return;
  }
  if (bounds.empty()) return;
  if (converting) {
    const RgbRows colours(*bitmap_);
    const int columns = tiles::Reader(*bitmap_).columns();
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      const int tx = bounds[i].Left / T, ty = bounds[i].Top / T;
      QImage& tile = shown_[static_cast<std::size_t>(ty) * columns + tx];
      if (tile.isNull()) continue;  // a tile never painted gets its copy when it first is
      const ShownPixels pixels(tile);
      const TWrittenPixels::Columns* span = &rows[i * T];
      for (int y = bounds[i].Top % T; y < bounds[i].Bottom - ty * T; ++y) {
        if (span[y].x1 != 0) convertTile(*bitmap_, colours, tx, ty, span[y].x0, y, span[y].x1, y + 1, pixels);
      }
    }
  }
  // The repaint asked for: the bounds of a tile's writes, or of a run of
  // tiles in one row whose writes meet at the tiles' edges (few rectangles
  // keep Qt's region work small; a little more is painted), and only where
  // the window shows the surface.
  const QRect shown = visibleRegion().boundingRect();
  QRegion region;
  QRect run;
  const auto flush = [&] {
    if (run.intersects(shown)) region += run & shown;
  };
  for (const TRect& a : bounds) {
    const QRect r(a.Left, a.Top, a.Right - a.Left, a.Bottom - a.Top);
    if (!run.isNull() && run.top() / T == r.top() / T && run.right() + 1 == r.left() && r.left() % T == 0) {
      run = run.united(r);
    } else {
      flush();
      run = r;
    }
  }
  flush();
  if (!region.isEmpty()) update(region);
}

// A picture that scrolls would otherwise end up with a shown copy of every
// tile, a third again of a 24-bit picture's memory; copies far from the
// part in sight are made again if it comes back.
void ImageControl::keepShownNear(const QRect& area) {
  if (shown_.empty() || !bitmap_) return;
  constexpr int T = TBitmap::kTile;
  const std::size_t columns = static_cast<std::size_t>(tiles::Reader(*bitmap_).columns());
  const QRect kept(QPoint(area.left() / T, area.top() / T), QPoint(area.right() / T, area.bottom() / T));
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].isNull()) continue;
    if (!kept.contains(static_cast<int>(i % columns), static_cast<int>(i / columns))) shown_[i] = QImage();
  }
}

const QImage& ImageControl::shownTile(int tx, int ty) {
  constexpr int T = TBitmap::kTile;
  const std::size_t tilesY = static_cast<std::size_t>(bitmap_->Height() + T - 1) / T;
  const std::size_t columns = static_cast<std::size_t>(tiles::Reader(*bitmap_).columns());
  if (shown_.empty()) shown_.resize(columns * tilesY);
  QImage& tile = shown_[static_cast<std::size_t>(ty) * columns + tx];
  if (tile.isNull()) {
    // Without memory for it the part stays unpainted, and is tried again at the next paint.
    tile = QImage(T, T, QImage::Format_RGB32);
    if (!tile.isNull()) convertTile(*bitmap_, RgbRows(*bitmap_), tx, ty, 0, 0, T, T, ShownPixels(tile));
  }
  return tile;
}

// Only the parts of the picture Qt asks for are painted, tile by tile,
// straight into the window's pixels or from the bitmap's storage or the
// tiles' shown copies.
void ImageControl::paintEvent(QPaintEvent* event) {
  // A paint that comes before the queued take (a grab), or after writes
  // that nobody reported, shows the bitmap as it is now.
  takeWritten();
  QRegion region = event->region();
  const QRect picture = bitmap_ ? QRect(0, 0, bitmap_->Width(), bitmap_->Height()) : QRect();
  // At one device pixel per picture pixel the picture's pixels are
  // converted straight into the window's: no shown copies, no copy from
  // them, no painter.
  QPoint offset;
  const WindowPixels window = WindowPixels::of(sharedPainter() ? nullptr : redirected(&offset), offset,
                                               devicePixelRatioF());
  if (window.image && region.subtracted(picture).isEmpty()) {
    if (reading_) {
      writePixels(window, *reading_, region & readingArea_);
      region -= readingArea_;
    }
    writePixels(window, *bitmap_, region);
    return;
  }
  QPainter painter(this);
  if (reading_) {
    paintBitmap(painter, *reading_, region & readingArea_, false);
    region -= readingArea_;
  }
  // The surface is as large as its picture; should it ever be larger, the
  // rest shows the window's colour.
  for (const QRect& rest : region.subtracted(picture)) painter.fillRect(rest, palette().window());
  if (!picture.isEmpty()) paintBitmap(painter, *bitmap_, region, true);
}

// A tile's row is converted to its own columns: the words handed on are
// those of the tile's column 0, of which only the painted part is written
// (the word for a column left of the window is never touched).
void ImageControl::writePixels(const WindowPixels& window, const TBitmap& b, const QRegion& region) {
  const RgbRows colours(b);
  const tiles::Reader stored(b);
  for (const QRect& rect : region & window.within & QRect(0, 0, b.Width(), b.Height())) {
    for (const tiles::Piece cols : tiles::pieces(rect.left(), rect.right() + 1)) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        colours.toXrgb(stored.row(cols.tile, y), cols.x0 - cols.base, cols.x1 - cols.base,
                       window.line(y) + cols.base);
      }
    }
  }
}

// Pictures of other formats than plain 32 bits are painted from the tiles'
// shown copies (kept: the surface's own picture) or from copies made for
// this paint alone (a picture still being read, whose tiles change).
void ImageControl::paintBitmap(QPainter& painter, const TBitmap& b, const QRegion& region, bool keepCopies) {
  const QRect picture(0, 0, b.Width(), b.Height());
  const tiles::Reader stored(b);
  const bool direct = shownDirectly(b);
  constexpr int T = TBitmap::kTile;
  QImage scratch;
  for (const QRect& rect : region) {
    const QRect area = rect & picture;
    if (area.isEmpty()) continue;
    for (const tiles::Piece rows : tiles::pieces(area.top(), area.bottom() + 1)) {
      for (const tiles::Piece cols : tiles::pieces(area.left(), area.right() + 1)) {
        const QRect part(cols.x0, rows.x0, cols.x1 - cols.x0, rows.x1 - rows.x0);
        const QRect inTile = part.translated(-cols.base, -rows.base);
        if (direct) {
          const QImage tile(stored.row(cols.tile, rows.base), T, std::min(T, b.Height() - rows.base),
                            static_cast<qsizetype>(stored.rowBytes()), QImage::Format_RGB32);
          painter.drawImage(part.topLeft(), tile, inTile);
        } else if (keepCopies) {
          painter.drawImage(part.topLeft(), shownTile(cols.tile, rows.tile), inTile);
        } else {
          if (scratch.isNull()) scratch = QImage(T, T, QImage::Format_RGB32);
          if (scratch.isNull()) return;
          convertTile(b, RgbRows(b), cols.tile, rows.tile, inTile.left(), inTile.top(), inTile.right() + 1,
                      inTile.bottom() + 1, ShownPixels(scratch));
          painter.drawImage(part.topLeft(), scratch, inTile);
        }
      }
    }
  }
}

// The top left part of the surface, as far as the window shows it, is all
// there is to show early; a surface scrolled away from its corner waits
// for the new picture whole, which is shown from its corner.
bool ImageControl::showReading(const TBitmap& partial, int rows) {
  const QRect sight = visibleRegion().boundingRect();
  if (sight.isEmpty() || sight.topLeft() != QPoint(0, 0)) return true;
  const QRect area = sight & QRect(0, 0, partial.Width(), partial.Height());
  if (area.isEmpty()) return true;
  if (rows <= area.bottom()) return false;
  reading_ = &partial;
  readingArea_ = area;
  repaintNow(area);
  reading_ = nullptr;
  if (onReadingShown) onReadingShown();
  return true;
}

// The window's frame clock would hold a repaint asked for within a frame of
// the last one back until the next; these cannot wait for the event loop.
void ImageControl::repaintNow(const QRect& area) {
  if (FrameClock* clock = frameClock()) clock->catchUp();
  repaint(area);
}

void ImageControl::endReading() {
  if (readingArea_.isEmpty()) return;
  const QRect area = readingArea_;
  readingArea_ = QRect();
  repaintNow(area);
}

// Qt hands a widget its pointer position rounded to whole logical pixels,
// which on a scaled screen is often the neighbour of the pixel under the
// pointer. The position in the window (the event's scene position) keeps its
// fraction: from it comes the device pixel under the pointer, and the
// picture pixel is the one whose block of device pixels holds it, as the
// picture is drawn. A move that Qt hands on as the pointer comes in from a
// neighbouring control has no scene position; its global one keeps the
// fraction too. Events that do not come through the window (sent to the
// surface directly) carry no other position than their own.
QPoint ImageControl::pointerPixel(const QMouseEvent* event) const {
  const QPointF local = event->position();
  std::optional<QPoint> pixel = pixelFromScene(local, event->scenePosition());
  if (const QWidget* top = window(); !pixel && top) pixel = pixelFromScene(local, top->mapFromGlobal(event->globalPosition()));
  return platformPixel(pixel, local);
}

std::optional<QPoint> ImageControl::pixelFromScene(QPointF local, QPointF scene) const {
  const QWidget* top = window();
  if (!top || !top->windowHandle()) return std::nullopt;
  const qreal ratio = devicePixelRatioF();
  const QPointF device = scene * ratio;
  const QPointF corner = QPointF(mapTo(top, QPoint(0, 0))) * ratio;
  const QPointF offset(std::round(device.x()) - corner.x(), std::round(device.y()) - corner.y());
  // A scene position that does not match the event (one made up for the
  // surface alone) is not used.
  const QPointF drift = offset / ratio - local;
  if (std::abs(drift.x()) > 0.5 + 1e-6 || std::abs(drift.y()) > 0.5 + 1e-6) return std::nullopt;
  return QPoint(picturePixelAt(offset.x(), ratio), picturePixelAt(offset.y(), ratio));
}

QPoint ImageControl::pixelAt(QPointF local, QPointF scene) const { return platformPixel(pixelFromScene(local, scene), local); }

QPoint ImageControl::platformPixel(std::optional<QPoint> fromScene, QPointF local) {
  const QPoint pixel =
      fromScene.value_or(QPoint(static_cast<int>(std::floor(local.x())), static_cast<int>(std::floor(local.y()))));
  // The platform hands pointer positions over as signed 16-bit values.
  return {static_cast<std::int16_t>(pixel.x()), static_cast<std::int16_t>(pixel.y())};
}

void ImageControl::press(QMouseEvent* event, bool armsClick) {
  TMouseButton button;
  if (!mapButton(event->button(), button)) return;
  if (button == mbLeft) {
    clickArmed_ = armsClick;
    leftHeld_ = true;
    watchInput();
  }
  const QPoint p = pointerPixel(event);
  guarded([&] {
    if (onMouseDown) onMouseDown(button, p.x(), p.y());
  });
}

void ImageControl::mousePressEvent(QMouseEvent* event) { press(event, true); }

// Qt reports the second press of a double click separately; here it is a
// plain press, and its release clicks nothing.
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) { press(event, false); }

// A move between frames that only redraws what the next move redraws (a
// figure's outline, the coordinates) waits for the frame: the window shows
// the same, and the moves nobody would see are not drawn.
void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = pointerPixel(event);
  FrameClock* clock = frameClock();
  if (clock && !clock->frameDue() && moveMayWait && moveMayWait()) {
    if (!waitingMove_) {
      clock->beforeNextPaint([surface = QPointer<ImageControl>(this)] {
        if (surface) surface->deliverWaitingMove();
      });
    }
    waitingMove_ = p;
    watchInput();
    return;
  }
  dropWaitingMove();  // this move replaces it
  deliverMove(p);
}

// The pointer has not moved in the window, so its position on the surface
// follows from where the surface now lies in the window.
void ImageControl::moveAgain(QPointF scene) {
  const QWidget* top = window();
  const QPointF local = scene - QPointF(top ? mapTo(top, QPoint(0, 0)) : QPoint(0, 0));
  dropWaitingMove();  // the pointer's newest picture pixel replaces it
  deliverMove(pixelAt(local, scene));
}

void ImageControl::deliverMove(QPoint pixel) {
  guarded([&] {
    if (onMouseMove) onMouseMove(pixel.x(), pixel.y());
  });
}

void ImageControl::deliverWaitingMove() {
  if (!waitingMove_) return;
  const QPoint p = *waitingMove_;
  dropWaitingMove();
  deliverMove(p);
}

void ImageControl::dropWaitingMove() {
  if (!waitingMove_) return;
  waitingMove_.reset();
  watchInput();
}

void ImageControl::watchInput() {
  const bool needed = waitingMove_ || leftHeld_;
  if (needed == watching_) return;
  watching_ = needed;
  if (needed) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

// The surface's own left release is the one that came. A release, a press
// or a move elsewhere says what is held: a menu opened from the keyboard
// takes the pointer, and the release with it; a modal dialog keeps the
// release from the window altogether, so a move or an enter after it is
// the first to tell.
bool ImageControl::showsLeftUp(const QObject* receiver, const QEvent* event) const {
  if (!receiver->isWidgetType()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      return receiver != this && !(mouse->buttons() & Qt::LeftButton);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // What was held before this press.
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      return !((mouse->buttons() & ~mouse->button()) & Qt::LeftButton);
    }
    case QEvent::MouseMove: return !(static_cast<const QMouseEvent*>(event)->buttons() & Qt::LeftButton);
    case QEvent::Enter: return !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    default: return false;
  }
}

// The gesture ends where it had got to, after the moves that came before.
void ImageControl::leftReleaseMissed() {
  leftHeld_ = false;
  clickArmed_ = false;
  deliverWaitingMove();
  watchInput();
  guarded([&] {
    if (onLeftReleaseMissed) onLeftReleaseMissed();
  });
}

bool ImageControl::eventFilter(QObject* watched, QEvent* event) {
  if (leftHeld_ && showsLeftUp(watched, event)) leftReleaseMissed();
  if (!waitingMove_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: deliverWaitingMove(); break;
    // A window that closes (or is being destroyed) shows no more frames:
    // the move is dropped, nobody would see it.
    case QEvent::Close: dropWaitingMove(); break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!mapButton(event->button(), button)) return;
  const QPoint p = pointerPixel(event);
  bool clicks = false;
  if (button == mbLeft) {
    clicks = clickArmed_ && releasesInside(event);
    clickArmed_ = false;
    leftHeld_ = false;
    watchInput();
  }
  guarded([&] {
    if (clicks && onClick) onClick();
    if (onMouseUp) onMouseUp(button, p.x(), p.y());
  });
}

bool ImageControl::releasesInside(const QMouseEvent* event) const {
  const QPoint p = pointerPixel(event);
  return p.x() >= 0 && p.y() >= 0 && p.x() < width() && p.y() < height();
}
