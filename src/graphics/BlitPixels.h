// Packed pixel access inside one tile row, for the flood fill and the
// stretching copy. A tile row holds TBitmap::kTile pixels, most significant
// bits first for 1 and 4 bits per pixel, little-endian values from 16 bits up.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/PackedPixels.h"
#include "graphics/TBitmap.h"

namespace blitpixels {

using packed::read;
using packed::write;

// One tile row's worth of pixels of one value, for filling spans by memcpy
// (byte-sized pixels only).
inline std::vector<std::uint8_t> tileRowPattern(int bpp, std::uint32_t value) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(TBitmap::kTile) * bpp / 8);
  for (int x = 0; x < TBitmap::kTile; ++x) write(row.data(), x, bpp, value);
  return row;
}

}  // namespace blitpixels
