/*
 * Copies a bitmap row by row into a new QImage: 24-bit rows are read straight into its scan lines,
 * while other depths pass through a row buffer that RgbRows turns into 32-bit pixels.
 */
#include "ui/BitmapImage.h"

#include <cstdint>
#include <vector>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"

QImage bitmapImage(const TBitmap& b) {
  if (b.BitsPerPixel() == 24) {
    QImage image(b.Width(), b.Height(), QImage::Format_BGR888);
    // A bitmap of zero width or height ends here too.
    if (image.isNull()) return image;
    // The bitmap's rows are blue, green, red, as this image format's.
    for (int y = 0; y < b.Height(); ++y) b.ReadRow(y, image.scanLine(y));
    return image;
  }
  QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const RgbRows colours(b);
  std::vector<std::uint8_t> row(b.RowBytes() + 4);
  for (int y = 0; y < b.Height(); ++y) {
    b.ReadRow(y, row.data());
    colours.toXrgb(row.data(), 0, b.Width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return image;
}
