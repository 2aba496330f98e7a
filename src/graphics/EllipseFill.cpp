// The solid brush's part of an ellipse drawn with a one-pixel pen: its
// interior, path included, row by row.
#include "graphics/internal/EllipseParts.h"

namespace ellipse {

// The interior, path included, as one span per box row: the quarter's
// first point on a row is its rightmost, and the row's mirror image has the
// same span. Rows the path never reaches (the cut ends of tall thin
// ellipses) stay empty.
std::vector<int> interiorRows(const Figure& f) {
  const int h = f.h;
  std::vector<int> fillRight(static_cast<std::size_t>(h), -1);
  for (const TPoint& p : f.walked.points) {
    int& r = fillRight[static_cast<std::size_t>(p.y)];
    if (r < 0) r = fillRight[static_cast<std::size_t>(h - 1 - p.y)] = p.x;
  }
  return fillRight;
}

void fillInterior(TBitmap& bitmap, const Figure& f, const std::vector<int>& fillRight, std::uint32_t brushValue,
                  TRop2 rop) {
  const int ox = f.ox, oy = f.oy, w = f.w;
  for (int row = 0; row < static_cast<int>(fillRight.size()); ++row) {
    const int r = fillRight[static_cast<std::size_t>(row)];
    if (r >= 0) bitmap.FillSpan(oy + row, ox + w - 1 - r, ox + r + 1, brushValue, rop);
  }
}

}  // namespace ellipse
