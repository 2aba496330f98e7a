#include "ui/ImageControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "ui/ErrorBox.h"

namespace {
// The platform hands pointer positions over as signed 16-bit values.
int pointerCoordinate(qreal v) { return static_cast<std::int16_t>(static_cast<int>(std::floor(v))); }

bool mapButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

// Tiles whose bytes Qt can show as they are, without conversion on our side.
QImage::Format directFormat(const TBitmap& b) {
  if (b.BitsPerPixel() == 24) return QImage::Format_BGR888;
  if (b.BitsPerPixel() == 32 && !b.Masks().present()) return QImage::Format_RGB32;
  return QImage::Format_Invalid;
}

// One tile's part (x0..x1, y0..y1 in picture pixels, all inside one tile)
// converted pixel by pixel, for the formats that need it.
QImage convertPart(const TBitmap& b, int x0, int y0, int x1, int y1) {
  QImage img(x1 - x0, y1 - y0, QImage::Format_RGB32);
  std::vector<QRgb> table;
  if (b.BitsPerPixel() <= 8) {
    table.resize(std::size_t{1} << b.BitsPerPixel());
    for (std::size_t i = 0; i < table.size(); ++i) {
      const TColor c = b.ValueToColor(static_cast<std::uint32_t>(i));
      table[i] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
    }
  }
  for (int y = y0; y < y1; ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y - y0));
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t v = b.PixelValue(x, y);
      if (!table.empty()) {
        out[x - x0] = table[v];
      } else {
        const TColor c = b.ValueToColor(v);
        out[x - x0] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
      }
    }
  }
  return img;
}
}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::CrossCursor);
}

ImageControl::~ImageControl() = default;

TBitmap& ImageControl::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>(width(), height(), 24, 0xFFFFFF);
  return *bitmap_;
}

TCanvas& ImageControl::Canvas() { return Bitmap().Canvas(); }

void ImageControl::setBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  if (bitmap_) resize(bitmap_->Width(), bitmap_->Height());
  update();
}

// Only the exposed part of the picture is read, tile by tile, straight from
// the bitmap's storage: nothing is kept in sync with the bitmap between paints.
void ImageControl::paintEvent(QPaintEvent* event) {
  if (!bitmap_ || bitmap_->Empty()) return;
  const TBitmap& b = *bitmap_;
  const QRect area = event->rect() & QRect(0, 0, b.Width(), b.Height());
  if (area.isEmpty()) return;
  QPainter painter(this);
  const QImage::Format format = directFormat(b);
  constexpr int T = TBitmap::kTile;
  for (int ty = area.top() / T; ty * T <= area.bottom(); ++ty) {
    for (int tx = area.left() / T; tx * T <= area.right(); ++tx) {
      const QRect part = area & QRect(tx * T, ty * T, T, T);
      if (part.isEmpty()) continue;
      if (format != QImage::Format_Invalid) {
        const QImage tile(b.TileRow(tx, ty * T), T, std::min(T, b.Height() - ty * T),
                          static_cast<qsizetype>(b.TileRowBytes()), format);
        painter.drawImage(part.topLeft(), tile, part.translated(-tx * T, -ty * T));
      } else {
        painter.drawImage(part.topLeft(),
                          convertPart(b, part.left(), part.top(), part.right() + 1, part.bottom() + 1));
      }
    }
  }
}

void ImageControl::press(QMouseEvent* event, bool armsClick) {
  TMouseButton button;
  if (!mapButton(event->button(), button)) return;
  if (button == mbLeft) clickArmed_ = armsClick;
  const int x = pointerCoordinate(event->position().x());
  const int y = pointerCoordinate(event->position().y());
  guarded([&] {
    if (onMouseDown) onMouseDown(button, x, y);
  });
}

void ImageControl::mousePressEvent(QMouseEvent* event) { press(event, true); }

// Qt reports the second press of a double click separately; here it is a
// plain press, and its release clicks nothing.
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) { press(event, false); }

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  const int x = pointerCoordinate(event->position().x());
  const int y = pointerCoordinate(event->position().y());
  guarded([&] {
    if (onMouseMove) onMouseMove(x, y);
  });
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!mapButton(event->button(), button)) return;
  const int x = pointerCoordinate(event->position().x());
  const int y = pointerCoordinate(event->position().y());
  bool clicks = false;
  if (button == mbLeft) {
    clicks = clickArmed_ && rect().contains(x, y);
    clickArmed_ = false;
  }
  guarded([&] {
    if (clicks && onClick) onClick();
    if (onMouseUp) onMouseUp(button, x, y);
  });
}
