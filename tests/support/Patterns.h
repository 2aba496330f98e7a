// Pictures whose every pixel shows where it came from, for the tests of
// selecting, copying and pasting, and what they look like placed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "graphics/TBitmap.h"

// A colour for every picture pixel, different from its neighbours', so that
// a copy shifted or mirrored by one pixel shows.
inline TColor patternColor(int x, int y) { return rgbColor(x * 7 + y, y * 3 + x / 4, x ^ (y * 5)); }

// Fills the whole bitmap with patternColor.
inline void paintPattern(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) b.SetPixelValue(x, y, b.ColorToValue(patternColor(x, y)));
  }
}

// The colour of pixel (i, j) of a clipboard picture: one of its own, never white.
inline TColor clipColor(int i, int j) { return rgbColor(i * 2 % 256, j * 5 % 256, 100 + (i + j) % 100); }

// A w × h 24-bit bitmap of clipColor.
inline std::unique_ptr<TBitmap> clipBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h, 24, 0);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) b->SetPixelValue(i, j, b->ColorToValue(clipColor(i, j)));
  }
  return b;
}

// A copy of `before` with pixel (i, j) of a w × h picture, `colour(i, j)`,
// drawn at (x + i, y + j), clipped to the picture.
inline std::unique_ptr<TBitmap> withPictureAt(const TBitmap& before, int w, int h,
                                              const std::function<TColor(int, int)>& colour, int x, int y) {
  auto b = std::make_unique<TBitmap>();
  b->Assign(before);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (b->Contains(x + i, y + j)) b->SetPixelValue(x + i, y + j, b->ColorToValue(colour(i, j)));
    }
  }
  return b;
}

// Whether `b` is w × h and its pixel (i, j) is the colour `want(i, j)`.
inline ::testing::AssertionResult bitmapIs(const TBitmap& b, int w, int h,
                                           const std::function<TColor(int, int)>& want) {
  if (b.Width() != w || b.Height() != h) {
    return ::testing::AssertionFailure() << "picture is " << b.Width() << "x" << b.Height() << ", not " << w << "x"
                                         << h;
  }
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (b.PixelColor(i, j) != want(i, j)) {
        return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << std::hex
                                             << b.PixelColor(i, j) << ", not " << want(i, j);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether an outline's top edge, w pixels from (x, y), shows on `now`: the
// edge is dotted, so some of its pixels differ from `before`.
inline bool edgeShown(const TBitmap& now, const TBitmap& before, int x, int y, int w) {
  for (int i = std::max(x, 0); i < std::min(x + w, now.Width()); ++i) {
    if (now.PixelValue(i, y) != before.PixelValue(i, y)) return true;
  }
  return false;
}
