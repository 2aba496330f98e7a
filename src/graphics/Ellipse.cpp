// TCanvas::Ellipse with the raster rules of the classic Windows graphics
// interface.
//
// The path through a box w pixels wide and h high (corners in either order,
// right and bottom exclusive; nothing for an empty box) is that of
// EllipsePath.h; the routines that draw along it are in EllipseFill.cpp,
// EllipseOutline.cpp and EllipseWideOutline.cpp.
//
// A one-pixel pen visits every path pixel in order; its dash and dot patterns
// (those of lines) count visits from the start of the path, and with a solid
// brush the gaps are visited in the brush colour. A wider pen is solid and
// strokes the path as a polyline: every path pixel gets the pen's round dot
// (the one its lines have), and every diagonal step also the band of the
// wide line between its two pixels. The stroke is one region, so an
// inverting pen touches each of its pixels once.
//
// The solid brush fills every row of the path from its leftmost to its
// rightmost pixel, path included, before a one-pixel outline; a wide pen's
// stroke is left out of the fill. Both use the pen's mix mode, so an
// inverting pen inverts the interior with the brush colour too. Box rows the
// path never reaches (the cut ends of tall thin ellipses) get no fill.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/EllipseParts.h"
#include "graphics/internal/PenRaster.h"

namespace {
// Boxes beyond this size in either direction are not drawn: no pointer
// position can make them, and their path would not fit in memory.
constexpr long long kMaxBoxSide = 1LL << 22;
}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const long long left = std::min(x1, x2);
  const long long top = std::min(y1, y2);
  const long long wl = static_cast<long long>(std::max(x1, x2)) - left;
  const long long hl = static_cast<long long>(std::max(y1, y2)) - top;
  if (wl <= 0 || hl <= 0 || wl > kMaxBoxSide || hl > kMaxBoxSide) return;
  const int w = static_cast<int>(wl);
  const int h = static_cast<int>(hl);
  const int penWidth = Pen.Width > 1 ? Pen.Width : 1;

  // Nothing to do when the figure, pen included, misses the bitmap.
  const int bw = bitmap_.Width(), bh = bitmap_.Height();
  const int reach = penWidth / 2 + 1;
  if (left + wl + reach <= 0 || top + hl + reach <= 0 || left - reach >= bw || top - reach >= bh) return;
  const int ox = static_cast<int>(left);
  const int oy = static_cast<int>(top);

  const bool thin = w <= 2 || h <= 2;
  ellipse::Quarter scratch;
  const ellipse::Quarter& walked = thin ? scratch : ellipse::quarterFor(w, h, scratch);
  ellipse::EllipseImages images{};
  if (!thin) images = ellipse::ellipseImages(w, h, walked.points, ox, oy);
  const ellipse::Figure figure{ox, oy, w, h, thin, walked, images};

  const TRop2 rop = penraster::rop2(Pen.Mode);
  const bool solidBrush = Brush.Style() == bsSolid;
  const std::uint32_t penValue = ValueOf(Pen.Color);
  const std::uint32_t brushValue = solidBrush ? ValueOf(Brush.Color()) : 0;

  std::vector<int> interior;  // per box row, -1 for none
  if (solidBrush && !thin) interior = ellipse::interiorRows(figure);
  if (penWidth == 1) {
    ellipse::fillInterior(bitmap_, figure, interior, brushValue, rop);
    ellipse::thinOutline(bitmap_, figure, Pen.Style, penValue, brushValue, solidBrush, rop);
    return;
  }
  ellipse::wideOutline(bitmap_, figure, penWidth, interior, penValue, brushValue, rop);
}
