/*
 * Reads pixel colours straight from the bitmap the canvas draws on.
 */
#include "graphics/TCanvas.h"

#include "graphics/TBitmap.h"

// No bounds check here: PixelColor itself answers clInvalid outside.
TColor TCanvas::Pixel(int x, int y) const { return bitmap_.PixelColor(x, y); }
