#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

// Placeholder until the line rasteriser lands.
void TCanvas::LineTo(int x, int y) {
  PenPos = {x, y};
  throw EGraphicsError("LineTo not implemented yet");
}
void TCanvas::Rectangle(int, int, int, int) { throw EGraphicsError("Rectangle not implemented yet"); }
