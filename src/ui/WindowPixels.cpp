/*
 * Writes pixels straight into the image Qt paints a widget into, without a QPainter. Fill and copy
 * walk the writable region's rectangles row by row and force each word's top byte to 0xFF. A
 * refused device yields an empty region, so their loops never touch the null image.
 */
#include "ui/WindowPixels.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>

WindowPixels WindowPixels::of(QPaintDevice* device, QPoint offset, qreal ratio) {
  if (!device || ratio != 1.0 || device->devType() != QInternal::Image) return {};
  // The static_cast checks nothing itself; it relies on the devType test above.
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  // An image sharing its pixels would get pixels of its own at the first
  // write, which the window would never show.
  if (!image->isDetached() || image->devicePixelRatio() != 1.0 ||
      (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)) {
    return {};
  }
  QPaintEngine* engine = image->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return {};
  // The widget's pixel p lies at p - offset in the image.
  QRegion within(image->rect());
  const QRegion system = engine->systemClip();
  // An empty system clip counts as no clip, leaving the whole image writable.
  if (!system.isEmpty()) within &= system;
  // With offset (-20, -30), origin is (20, 30) and image pixel (20, 30) becomes widget pixel (0,
  // 0).
  return {image, -offset, within.translated(offset)};
}

void WindowPixels::fill(const QRect& area, QRgb colour) const {
  const std::uint32_t word = 0xFF000000u | colour;
  for (const QRect& r : within & area) {
    for (int y = r.top(); y <= r.bottom(); ++y) std::fill_n(line(y) + r.left(), r.width(), word);
  }
}

void WindowPixels::copy(QPoint at, const QImage& picture) const {
  copy(at, reinterpret_cast<const std::uint32_t*>(picture.constBits()), picture.bytesPerLine() / 4, picture.size(),
       QRect(at, picture.size()));
}

void WindowPixels::copy(QPoint at, const std::uint32_t* pixels, qsizetype stride, QSize size,
                        const QRect& area) const {
  for (const QRect& r : within & (QRect(at, size) & area)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // With at (5, 5), stride 100, y 7 and r.left() 8, reading starts at word 2 * 100 + 3 = 203.
      const std::uint32_t* from = pixels + (y - at.y()) * stride + (r.left() - at.x());
      std::transform(from, from + r.width(), line(y) + r.left(), [](std::uint32_t w) { return w | 0xFF000000u; });
    }
  }
}
