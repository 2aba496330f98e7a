// The three routines an ellipse is drawn with, on the path of EllipsePath.h.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/internal/EllipsePath.h"

namespace ellipse {

// The interior of a box of at least 3 × 3, path included, as one span per
// box row: the right end of the span (the left end mirrors it), -1 for a row
// the path never reaches.
std::vector<int> interiorRows(const Figure& f);

// The brush on those rows, before a one-pixel outline.
void fillInterior(TBitmap& bitmap, const Figure& f, const std::vector<int>& interior, std::uint32_t brushValue,
                  TRop2 rop);

// The outline of a one-pixel pen of that style; the gaps of a styled pen in
// the brush colour when the brush is solid.
void thinOutline(TBitmap& bitmap, const Figure& f, TPenStyle style, std::uint32_t penValue, std::uint32_t brushValue,
                 bool solidBrush, TRop2 rop);

// The outline of a wide pen, and the brush on the rows of `interior` where
// the pen does not reach (none when it is empty).
void wideOutline(TBitmap& bitmap, const Figure& f, int penWidth, const std::vector<int>& interior,
                 std::uint32_t penValue, std::uint32_t brushValue, TRop2 rop);

}  // namespace ellipse
