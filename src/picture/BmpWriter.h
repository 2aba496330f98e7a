// Writing a TBitmap as an uncompressed Windows BMP file in the bitmap's own
// pixel format.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/ByteSink.h"

class TBitmap;

// The file header, the 40-byte info header (or the 12-byte OS/2 header with
// 3-byte colour entries for a bitmap that remembers that form), the masks of
// a bit-field bitmap, the colour table of 1, 4 and 8 bits, then the rows
// bottom-up, each padded to a multiple of 4 bytes. A bitmap without pixels
// writes nothing at all.
void writeBmp(const TBitmap& bitmap, const ByteSink& sink);
std::vector<std::uint8_t> encodeBmp(const TBitmap& bitmap);
