#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

// Placeholder until the flood fill lands.
void TCanvas::FloodFill(int, int, TColor, TFillStyle) { throw EGraphicsError("FloodFill not implemented yet"); }
