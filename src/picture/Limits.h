// The one refusal of a picture too large for a bitmap, made before any of
// its memory is taken, so that every reader gives the same message.
#pragma once

#include <cstdint>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"

inline void requireBitmapFits(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  if (!TBitmap::FitsInMemory(width, height, bitsPerPixel)) throw EOutOfResources();
}
