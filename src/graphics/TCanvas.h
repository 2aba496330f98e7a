// TCanvas: draws on one TBitmap with the raster semantics of the classic
// Windows graphics interface, pixel for pixel. It carries a drawing state
// (pen, brush, current position) that persists from one call to the next.
#pragma once

#include "graphics/Types.h"

class TBitmap;

struct TPen {
  TColor Color = clBlack;
  int Width = 1;  // 0 and 1 both draw one pixel wide
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

class TBrush {
 public:
  TColor Color() const { return color_; }
  TBrushStyle Style() const { return style_; }
  // Giving a clear brush a colour makes it solid, as the platform's brush does.
  void SetColor(TColor color) {
    color_ = color;
    style_ = bsSolid;
  }
  void SetStyle(TBrushStyle style) { style_ = style; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap& Bitmap() { return bitmap_; }
  const TBitmap& Bitmap() const { return bitmap_; }

  TPen Pen;
  TBrush Brush;
  TPoint PenPos;  // the current position of line drawing

  // Sets the current position; draws nothing.
  void MoveTo(int x, int y) { PenPos = {x, y}; }
  // A line from the current position to (x, y), the end point itself not
  // drawn; (x, y) becomes the current position. Dash and dot patterns start
  // afresh at every call; wide pens have round ends, even for a zero-length line.
  void LineTo(int x, int y);
  // The outline with the pen, the interior with the brush; the corners may be
  // given in either order; right and bottom are exclusive.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in the rectangle, outline with the pen, interior
  // with the brush.
  void Ellipse(int x1, int y1, int x2, int y2);
  // The colour of one pixel; clInvalid outside the bitmap.
  TColor Pixel(int x, int y) const;
  // The pixel value the canvas draws `color` with. On a two-colour bitmap
  // the background colour that tells colours apart is the brush's colour,
  // black under a clear brush, as on the platform's monochrome devices.
  std::uint32_t ValueOf(TColor color) const;
  // With fsSurface, paints with the brush the connected area of pixels of
  // colour `color` that contains (x, y); with fsBorder, the area bounded by
  // `color`. A start point outside the bitmap changes nothing.
  void FloodFill(int x, int y, TColor color, TFillStyle style);
  // The stretching copy of source's rectangle to this canvas's rectangle,
  // each given as first corner and signed extents; where the signs of the
  // extents differ the image is mirrored along that axis.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  // Draws the bitmap at its own size with its top left pixel at (x, y), opaque.
  void Draw(int x, int y, const TBitmap& bitmap);

 private:
  // FloodFill proper.
  void Fill(int x, int y, TColor color, TFillStyle style);

  TBitmap& bitmap_;
};
