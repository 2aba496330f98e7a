// Pictures for the clipboard tests: patterns whose every pixel shows where it
// came from, and comparisons of Qt images with the picture.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>

#include "graphics/TBitmap.h"

// A colour for every picture pixel, different from its neighbours', so that
// a copy shifted or mirrored by one pixel shows.
inline TColor patternColor(int x, int y) { return rgbColor(x * 7 + y, y * 3 + x / 4, x ^ (y * 5)); }

inline TColor colorOf(QRgb p) { return rgbColor(qRed(p), qGreen(p), qBlue(p)); }

// A w × h image whose pixel (i, j) has a colour of its own, none of them white.
inline QImage clipImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) img.setPixel(i, j, qRgb(i * 2 % 256, j * 5 % 256, 100 + (i + j) % 100));
  }
  return img;
}

// Whether `img` is w × h and its pixel (i, j) is the colour `want(i, j)`.
inline ::testing::AssertionResult imageIs(const QImage& img, int w, int h,
                                          const std::function<TColor(int, int)>& want) {
  if (img.width() != w || img.height() != h) {
    return ::testing::AssertionFailure() << "image is " << img.width() << "x" << img.height() << ", not " << w
                                         << "x" << h;
  }
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (colorOf(img.pixel(i, j)) != want(i, j)) {
        return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << std::hex
                                             << colorOf(img.pixel(i, j)) << ", not " << want(i, j);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A copy of `before` with `img` drawn at (x, y), clipped to the picture.
inline std::unique_ptr<TBitmap> withImageAt(const TBitmap& before, const QImage& img, int x, int y) {
  auto b = std::make_unique<TBitmap>();
  b->Assign(before);
  for (int j = 0; j < img.height(); ++j) {
    for (int i = 0; i < img.width(); ++i) {
      if (b->Contains(x + i, y + j)) b->SetPixelValue(x + i, y + j, b->ColorToValue(colorOf(img.pixel(i, j))));
    }
  }
  return b;
}

// Fills the whole bitmap with patternColor.
inline void paintPattern(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) b.SetPixelValue(x, y, b.ColorToValue(patternColor(x, y)));
  }
}
