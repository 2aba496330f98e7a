// Reading a bitmap's rows as 8-bit RGB, whatever its pixel format: what the
// writers of the formats that know only RGB (or a palette of RGB) read.
#pragma once

#include <cstdint>

class TBitmap;

// Row y of the bitmap as R, G, B bytes per pixel, the whole row (3 × Width()
// bytes): the colours PixelColor gives, an index past the colour table black.
void toRgbRow(const TBitmap& bitmap, int y, std::uint8_t* rgb);
