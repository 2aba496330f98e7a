/*
 * Answers colour queries through the canvas's bitmap.
 */
#include "graphics/TCanvas.h"

#include "graphics/TBitmap.h"

TColor TCanvas::Pixel(int x, int y) const { return bitmap_.PixelColor(x, y); }

std::uint32_t TCanvas::ValueOf(TColor color) const {
  // SetStyle leaves the old colour in a clear brush, hence the style test.
  return bitmap_.ColorToValue(color, Brush.Style() == bsSolid ? Brush.Color() : clBlack);
}
