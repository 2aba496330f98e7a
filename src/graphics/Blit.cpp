#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

// Placeholders until the stretching copy lands.
void TCanvas::CopyRect(const TRect&, TCanvas&, const TRect&) { throw EGraphicsError("CopyRect not implemented yet"); }
void TCanvas::Draw(int, int, const TBitmap&) { throw EGraphicsError("Draw not implemented yet"); }
