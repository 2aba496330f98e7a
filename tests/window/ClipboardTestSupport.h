// Pictures for the clipboard tests: patterns whose every pixel shows where it
// came from, and comparisons of Qt images with the picture.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>

#include "Patterns.h"
#include "graphics/TBitmap.h"

inline TColor colorOf(QRgb p) { return rgbColor(qRed(p), qGreen(p), qBlue(p)); }

// A w × h image whose pixel (i, j) has a colour of its own, none of them white.
inline QImage clipImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const TColor c = clipColor(i, j);
      img.setPixel(i, j, qRgb(colorRed(c), colorGreen(c), colorBlue(c)));
    }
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
  return withPictureAt(before, img.width(), img.height(), [&](int i, int j) { return colorOf(img.pixel(i, j)); }, x,
                       y);
}

// A picture from another program, side x side pixels, as PNG bytes, and the
// colour of each of its pixels.
inline TColor largePictureColor(int x, int y) { return rgbColor(x & 255, y & 255, ((x >> 8) * 16 + (y >> 8)) & 255); }
inline QByteArray largePicturePng(int side) {
  QImage img(side, side, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const TColor c = largePictureColor(x, y);
      row[x] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
    }
  }
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG", 80);  // the quickest compression there is, short of none
  return out;
}

// One too large for Qt's image reader as it is set by default (its pixels
// decoded take more than 128 MB), made once per process: encoding it takes
// half a second.
inline constexpr int kLargeSide = 6000;
inline const QByteArray& largePng() {
  static const QByteArray bytes = largePicturePng(kLargeSide);
  return bytes;
}

// Whether `b` shows a large picture of that side with its top left corner at
// (x, y), everywhere the two overlap.
inline ::testing::AssertionResult showsLargePictureAt(const TBitmap& b, int x, int y, int side = kLargeSide) {
  for (int j = std::max(y, 0); j < b.Height() && j - y < side; ++j) {
    for (int i = std::max(x, 0); i < b.Width() && i - x < side; ++i) {
      if (b.PixelColor(i, j) != largePictureColor(i - x, j - y)) {
        return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << std::hex << b.PixelColor(i, j)
                                             << ", not " << largePictureColor(i - x, j - y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}
