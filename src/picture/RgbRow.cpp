#include "picture/RgbRow.h"

#include <utility>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/Types.h"

namespace {
void putColor(std::uint8_t* rgb, TColor c) {
  rgb[0] = static_cast<std::uint8_t>(colorRed(c));
  rgb[1] = static_cast<std::uint8_t>(colorGreen(c));
  rgb[2] = static_cast<std::uint8_t>(colorBlue(c));
}
}  // namespace

void toRgbRow(const TBitmap& bitmap, int y, std::uint8_t* rgb) {
  const int width = bitmap.Width();
  const int bpp = bitmap.BitsPerPixel();
  if (bpp == 32) {
    thread_local std::vector<std::uint8_t> raw;
    raw.resize(bitmap.RowBytes());
    bitmap.ReadRow(y, raw.data());
    const std::uint8_t* p = raw.data();
    if (bitmap.Masks().present()) {
      for (int x = 0; x < width; ++x, p += 4) {
        const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        putColor(rgb + 3 * x, bitmap.ValueToColor(v));
      }
    } else {
      for (int x = 0; x < width; ++x, p += 4) {
        rgb[3 * x] = p[2];
        rgb[3 * x + 1] = p[1];
        rgb[3 * x + 2] = p[0];
      }
    }
    return;
  }
  // Every other depth packs a row into no more than 3 bytes a pixel: the row
  // is read into `rgb` itself and widened from its last pixel backwards, so
  // no pixel is overwritten before it is read.
  bitmap.ReadRow(y, rgb);
  switch (bpp) {
    case 24:
      for (int x = 0; x < width; ++x) std::swap(rgb[3 * x], rgb[3 * x + 2]);
      return;
    case 16:
      for (int x = width - 1; x >= 0; --x) {
        const std::uint32_t v = rgb[2 * x] | (rgb[2 * x + 1] << 8);
        putColor(rgb + 3 * x, bitmap.ValueToColor(v));
      }
      return;
    default: {
      // 1, 4 and 8 bits: colour table entries, most significant bits first.
      const std::vector<std::uint32_t>& palette = bitmap.Palette();
      const int perByte = 8 / bpp;
      const unsigned mask = (1u << bpp) - 1;
      for (int x = width - 1; x >= 0; --x) {
        const unsigned shift = static_cast<unsigned>((perByte - 1 - x % perByte) * bpp);
        const unsigned index = (rgb[x / perByte] >> shift) & mask;
        const std::uint32_t e = index < palette.size() ? palette[index] : 0;
        rgb[3 * x] = static_cast<std::uint8_t>(e >> 16);
        rgb[3 * x + 1] = static_cast<std::uint8_t>(e >> 8);
        rgb[3 * x + 2] = static_cast<std::uint8_t>(e);
      }
      return;
    }
  }
}
