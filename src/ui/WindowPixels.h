// The window's own pixels a widget's paint may write straight, when Qt
// paints the widget into an image of 0xFFRRGGBB words at one device pixel
// per widget pixel (the window's back buffer, as on X11, Wayland's shared
// memory and the offscreen screen). A paint that writes them needs no
// painter: the controls that change at every wheel step or pointer move
// (the picture, a scroll bar's slider, the coordinates) write theirs so.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <cstdint>

class QPaintDevice;

struct WindowPixels {
  // Null where the paint may not write straight: another device (a grab),
  // another scale or format, an image sharing its pixels with another.
  QImage* image = nullptr;
  // Where the widget's top left corner lies in the image.
  QPoint origin;
  // The part of the widget the paint may write (Qt's clip of it, inside
  // the image), in the widget's coordinates.
  QRegion within;

  // For a widget's paint event: `device` and `offset` as the widget's
  // redirected() gives them (null where it has a shared painter), `ratio`
  // its device pixel ratio.
  static WindowPixels of(QPaintDevice* device, QPoint offset, qreal ratio);

  // The row of the window's words at the widget's row y, from its column 0.
  std::uint32_t* line(int y) const {
    return reinterpret_cast<std::uint32_t*>(image->bits() + static_cast<qsizetype>(y + origin.y()) *
                                                                image->bytesPerLine()) +
           origin.x();
  }
  // `area` of the widget, within what the paint may write, in one colour.
  void fill(const QRect& area, QRgb colour) const;
  // `picture` (32 bits a pixel, at one pixel a pixel) with its top left
  // corner at `at` of the widget, within what the paint may write.
  void copy(QPoint at, const QImage& picture) const;
  // Pixels of `size`, `stride` words a row, with their top left corner at
  // `at`, within `area` too.
  void copy(QPoint at, const std::uint32_t* pixels, qsizetype stride, QSize size, const QRect& area) const;
};
