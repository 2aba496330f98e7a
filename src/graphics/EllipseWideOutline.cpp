// An ellipse's outline with a wide pen: the union of the pen's dots along
// the path and the bands of its diagonal steps, one region, with the brush
// filling what the pen leaves of the interior.
#include <algorithm>
#include <cmath>
#include <span>

#include "graphics/internal/EllipseParts.h"
#include "graphics/internal/PenRaster.h"

namespace ellipse {
namespace {

struct RowSpan {
  int y;
  int x0;
  int x1;  // inclusive
};

// Collects row spans of a region drawn as overlapping pieces and hands out
// their union row by row, each pixel once. Spans are clipped to the bitmap
// as they come, so the storage follows the visible part of the figure.
class SpanUnion {
 public:
  SpanUnion(int width, int height) : width_(width), height_(height) {}

  void add(int y, int x0, int x1) {
    if (y < 0 || y >= height_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    if (x0 > x1) return;
    spans_.push_back({y, x0, x1});
  }

  // Calls emit(y, spans) for every row from yMin to yMax with the sorted,
  // disjoint, non-adjacent spans of that row (possibly none).
  template <class Emit>
  void forEachRow(int yMin, int yMax, Emit emit) {
    yMin = std::max(yMin, 0);
    yMax = std::min(yMax, height_ - 1);
    if (yMin > yMax) return;
    // Counting sort by row, then a small sort within each row.
    std::vector<int> start(static_cast<std::size_t>(yMax - yMin + 2), 0);
    for (const RowSpan& s : spans_)
      if (s.y >= yMin && s.y <= yMax) ++start[s.y - yMin + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<RowSpan> sorted(static_cast<std::size_t>(start.back()));
    std::vector<int> next(start.begin(), start.end() - 1);
    for (const RowSpan& s : spans_)
      if (s.y >= yMin && s.y <= yMax) sorted[next[s.y - yMin]++] = s;
    for (int row = 0; row <= yMax - yMin; ++row) {
      RowSpan* first = sorted.data() + start[row];
      RowSpan* last = penraster::mergeSpans(first, sorted.data() + start[row + 1]);
      emit(yMin + row, std::span<const RowSpan>(first, last));
    }
  }

 private:
  int width_;
  int height_;
  std::vector<RowSpan> spans_;
};

// The round dot of a wide pen (penraster::dotRow) as row spans around its
// centre pixel.
struct PenDot {
  int top = 0;
  std::vector<int> left, right;  // per row from top, inclusive offsets
};

PenDot penDot(int width) {
  PenDot dot;
  dot.top = penraster::dotTop(width);
  dot.left.resize(static_cast<std::size_t>(width));
  dot.right.resize(static_cast<std::size_t>(width));
  for (int k = 0; k < width; ++k)
    penraster::dotRow(width, k, dot.left[static_cast<std::size_t>(k)], dot.right[static_cast<std::size_t>(k)]);
  return dot;
}

// The band a wide pen covers across a diagonal step, as the range of the
// cross-step coordinate (x - y along "\", x + y along "/") relative to the
// step's left pixel: the half width projected on the axes, rounded on one
// side and raised to the next integer on the other.
struct DiagonalBand {
  int lo = 0;
  int hi = 0;
};

DiagonalBand diagonalBand(int width) {
  const double h = width / (2.0 * std::sqrt(2.0));
  return {-2 * static_cast<int>(std::floor(h + 0.5)), 2 * static_cast<int>(std::ceil(h)) - 1};
}

}  // namespace

void wideOutline(TBitmap& bitmap, const Figure& f, int penWidth, const std::vector<int>& fillRight,
                 std::uint32_t penValue, std::uint32_t brushValue, TRop2 rop) {
  const int ox = f.ox, oy = f.oy, w = f.w, h = f.h;
  const bool thin = f.thin;
  const std::vector<TPoint>& quarter = f.walked.points;
  const EllipseImages& images = f.images;
  const int bw = bitmap.Width(), bh = bitmap.Height();
  const int reach = penWidth / 2 + 1;

  // A wide pen: the union of the dots on every path pixel and the bands of
  // the diagonal steps, clipped to the bitmap. A frame also gets the dots of
  // its corners, so a 1 × 1 box still shows the pen's dot.
  const PenDot dot = penDot(penWidth);
  const DiagonalBand band = diagonalBand(penWidth);
  SpanUnion ring(bw, bh);
  auto addDot = [&](TPoint p) {
    if (p.x + reach < 0 || p.y + reach < 0 || p.x - reach >= bw || p.y - reach >= bh) return;
    for (std::size_t r = 0; r < dot.left.size(); ++r)
      ring.add(p.y + dot.top + static_cast<int>(r), p.x + dot.left[r], p.x + dot.right[r]);
  };
  auto addStep = [&](TPoint from, TPoint to) {
    const int sx = to.x - from.x, sy = to.y - from.y;
    if (sx == 0 || sy == 0) return;
    // From the step's left pixel, u rows down: along "\" the band holds the
    // offsets [-u, 1-u] ∩ [lo+u, hi+u], along "/" [u, u+1] ∩ [lo-u, hi-u].
    const TPoint l = sx > 0 ? from : to;
    if (l.x + reach + 1 < 0 || l.y + reach + 1 < 0 || l.x - reach - 1 >= bw || l.y - reach - 1 >= bh) return;
    const bool down = (sx > 0) == (sy > 0);
    for (int u = -reach - 1; u <= reach + 1; ++u) {
      const int a = down ? std::max(-u, band.lo + u) : std::max(u, band.lo - u);
      const int b = down ? std::min(1 - u, band.hi + u) : std::min(u + 1, band.hi - u);
      if (a <= b) ring.add(l.y + u, l.x + a, l.x + b);
    }
  };
  if (thin) {
    // The frame's steps are all straight: dots cover them.
    addDot({ox + w - 1, oy});
    addDot({ox, oy + h - 1});
    walkFrame(ox, oy, w, h, addDot);
  } else {
    bool started = false;
    TPoint first{}, last{};
    walkImages(quarter, images, [&](TPoint p) {
      addDot(p);
      if (started)
        addStep(last, p);
      else
        first = p;
      started = true;
      last = p;
    });
    addStep(last, first);
  }
  // The brush fills what the pen leaves of the interior.
  ring.forEachRow(oy - reach - 1, oy + h + reach, [&](int y, std::span<const RowSpan> spans) {
    for (const RowSpan& s : spans) bitmap.FillSpan(y, s.x0, s.x1 + 1, penValue, rop);
    const int row = y - oy;
    if (row < 0 || row >= static_cast<int>(fillRight.size())) return;
    const int r = fillRight[static_cast<std::size_t>(row)];
    if (r < 0) return;
    int x = ox + w - 1 - r;
    const int end = ox + r + 1;
    for (const RowSpan& s : spans) {
      if (s.x1 < x) continue;
      if (s.x0 >= end) break;
      if (s.x0 > x) bitmap.FillSpan(y, x, s.x0, brushValue, rop);
      x = s.x1 + 1;
    }
    if (x < end) bitmap.FillSpan(y, x, end, brushValue, rop);
  });
}

}  // namespace ellipse
