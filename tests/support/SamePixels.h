// Whether two bitmaps hold the same picture: the same size, depth and pixel
// values. A failure names the first pixel that differs.
#pragma once

#include <gtest/gtest.h>

#include "graphics/TBitmap.h"

inline ::testing::AssertionResult samePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel()) {
    return ::testing::AssertionFailure() << "formats differ: " << a.Width() << "x" << a.Height() << "x"
                                         << a.BitsPerPixel() << " against " << b.Width() << "x" << b.Height()
                                         << "x" << b.BitsPerPixel();
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelValue(x, y) != b.PixelValue(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << a.PixelValue(x, y) << " against " << b.PixelValue(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}
