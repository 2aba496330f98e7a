// A bitmap's row as 8-bit R, G, B bytes, for the picture writers that take
// their pixels a whole row at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"

// Row y of `bitmap`, all Width() pixels: 3 · Width() bytes from rgb[0].
inline void toRgbRow(const TBitmap& bitmap, int y, std::uint8_t* rgb) {
  thread_local std::vector<std::uint8_t> scratch;
  RgbRows::bitmapRow(bitmap, RgbRows(bitmap), y, scratch, rgb);
}
