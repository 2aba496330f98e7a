#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

// Placeholder until the ellipse rasteriser lands.
void TCanvas::Ellipse(int, int, int, int) { throw EGraphicsError("Ellipse not implemented yet"); }
