// TCanvas::LineTo and TCanvas::Rectangle with the raster rules of the classic
// Windows graphics interface.
//
// One-pixel pens (width 0 and 1): the line steps one pixel at a time along its
// major axis from the start point, the end point excluded; the other
// coordinate is the exact one rounded to the nearest integer, halves towards
// the smaller coordinate (so a line and its reverse cover the same pixels,
// bar their end points). Dash and dot patterns count these steps from the
// start of every LineTo. With a solid brush the gaps are drawn in the brush
// colour, with the pen's mix mode; with a clear brush they are left alone.
// Clipping only skips steps: the pixels inside the bitmap are the same as if
// it had no edges.
//
// Wider pens (2 to 15) are solid whatever their style. A segment covers the
// pen's round dot at both ends (even when the two coincide) and a body between
// them: the band of the pen's width along the segment, a rectangle for
// horizontal and vertical segments, otherwise the parallelogram whose corners
// are the end points moved across the segment by half the width. That offset
// is rounded to whole pixels: half away from zero on the side it points left
// (negative x), up to the next integer away from zero on the side it points
// right. The parallelogram covers the pixels (x, y) with y from its top corner
// to before its bottom one and x from where its left edge crosses row y,
// rounded up, to before where its right edge does, rounded up. A segment is
// one figure: an inverting pen touches each of its pixels once.
//
// Rectangle: corners in either order, right and bottom exclusive; an empty
// rectangle draws nothing. Its outline is the closed path from the top right
// pixel left along the top row, down the left column, right along the bottom
// row and up the right column. A one-pixel pen draws the four sides as lines
// without their end points, with one pattern running on around the corners
// (an inverting pen toggles again the pixels that rectangles one pixel wide
// or high visit twice); the brush fills the pixels inside the outline. A wide
// pen strokes the four sides as wide segments, all one figure, and the brush
// fills the inside of the path where the pen does not reach.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/PenRaster.h"

namespace {

using i64 = long long;
__extension__ typedef __int128 i128;  // exact products of coordinates and widths
using penraster::TDashPattern;
using penraster::TRowSpans;

// Coordinates within this bound keep every product below in 64 bits; beyond
// it (lines thrown far off the picture) the arithmetic goes to 128 bits.
constexpr i64 kSmall = i64(1) << 29;
bool small(i64 v) { return v > -kSmall && v < kSmall; }

template <class T>
i64 ceilDiv(T a, T b) {  // b > 0
  T q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return static_cast<i64>(q);
}

// floor(sqrt(q)) for the small quotients of the band offsets.
i64 isqrtSmall(i64 q) {
  i64 f = static_cast<i64>(std::sqrt(static_cast<double>(q)));
  while (f * f > q) --f;
  while ((f + 1) * (f + 1) <= q) ++f;
  return f;
}

// Interval ends far outside the bitmap are pulled in to just outside it, so
// that spans stay within int.
int clampX(i64 x, int width) { return static_cast<int>(std::clamp<i64>(x, -1, width)); }

// How a one-pixel pen writes: the pen value on the pattern's pixels, the gap
// value on the others when the gaps are opaque.
struct TThinInk {
  TBitmap* bitmap;
  std::uint32_t pen;
  std::uint32_t gap;
  bool opaqueGaps;
  TRop2 rop;
  TDashPattern pattern;
};

// The first i in [lo, hi] for which the monotone `pred` holds (false, then
// true), or hi + 1.
template <class Pred>
i64 firstTrue(i64 lo, i64 hi, Pred pred) {
  while (lo <= hi) {
    const i64 mid = lo + (hi - lo) / 2;
    if (pred(mid)) hi = mid - 1;
    else lo = mid + 1;
  }
  return lo;
}

// The one-pixel line from (x0, y0) towards (x1, y1), end point excluded, its
// pattern starting at position `phase`. Returns the number of steps of the
// line, drawn or clipped away.
i64 thinLine(const TThinInk& ink, i64 x0, i64 y0, i64 x1, i64 y1, i64 phase) {
  const i64 dx = x1 - x0, dy = y1 - y0;
  const i64 n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return 0;
  TBitmap& bitmap = *ink.bitmap;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const i64 a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const i64 sa = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const i64 dm = xMajor ? dy : dx;
  const i64 aLimit = xMajor ? bitmap.Width() : bitmap.Height();
  const i64 bLimit = xMajor ? bitmap.Height() : bitmap.Width();

  // Steps whose major coordinate is inside the bitmap.
  i64 lo = 0, hi = n - 1;
  if (sa > 0) {
    lo = std::max(lo, -a0);
    hi = std::min(hi, aLimit - 1 - a0);
  } else {
    lo = std::max(lo, a0 - (aLimit - 1));
    hi = std::min(hi, a0);
  }
  if (lo > hi) return n;
  // The minor offset at step i: i * dm / n rounded, halves down.
  const bool smallLine = small(n);
  auto minorAt = [&](i64 i) {
    return smallLine ? ceilDiv<i64>(2 * i * dm - n, 2 * n) : ceilDiv<i128>(i128(2) * i * dm - n, i128(2) * n);
  };
  // ... and of those, the ones whose minor coordinate is inside too; the
  // offset is monotone in i, and always inside when both ends are.
  const i64 mLo = -b0, mHi = bLimit - 1 - b0;
  const i64 b1 = xMajor ? y1 : x1;
  const bool minorInside = b0 >= 0 && b0 < bLimit && b1 >= 0 && b1 < bLimit;
  if (!minorInside && dm >= 0) {
    lo = firstTrue(lo, hi, [&](i64 i) { return minorAt(i) >= mLo; });
    hi = firstTrue(lo, hi, [&](i64 i) { return minorAt(i) > mHi; }) - 1;
  } else if (!minorInside) {
    lo = firstTrue(lo, hi, [&](i64 i) { return minorAt(i) <= mHi; });
    hi = firstTrue(lo, hi, [&](i64 i) { return minorAt(i) < mLo; }) - 1;
  }
  if (lo > hi) return n;

  // Walk the visible steps with an error term, writing runs of pixels that
  // share a row and a pattern state.
  i64 m = minorAt(lo);
  i64 r = static_cast<i64>(i128(2) * lo * dm - n - i128(m) * 2 * n);  // in (-2n, 0]
  const int period = ink.pattern.period;
  int pos = period ? static_cast<int>(((phase + lo) % period + period) % period) : 0;
  bool runOn = false;
  int runRow = 0, runX0 = 0, runX1 = -1;
  auto flush = [&]() {
    if (runX1 < runX0) return;
    if (runOn) bitmap.FillSpan(runRow, runX0, runX1 + 1, ink.pen, ink.rop);
    else if (ink.opaqueGaps) bitmap.FillSpan(runRow, runX0, runX1 + 1, ink.gap, ink.rop);
  };
  for (i64 i = lo; i <= hi; ++i) {
    const int a = static_cast<int>(a0 + i * sa), b = static_cast<int>(b0 + m);
    const int x = xMajor ? a : b, y = xMajor ? b : a;
    const bool on = period == 0 || pos < ink.pattern.on;
    if (y == runRow && on == runOn && runX1 >= runX0 && (x == runX1 + 1 || x == runX0 - 1)) {
      runX0 = std::min(runX0, x);
      runX1 = std::max(runX1, x);
    } else {
      flush();
      runRow = y;
      runOn = on;
      runX0 = runX1 = x;
    }
    r += 2 * dm;
    if (dm > 0 && r > 0) {
      ++m;
      r -= 2 * n;
    } else if (dm < 0 && r <= -2 * n) {
      --m;
      r += 2 * n;
    }
    if (period && ++pos == period) pos = 0;
  }
  flush();
  return n;
}

// Half a wide pen's width projected on one axis, p / (2 * sqrt(len2)) with
// |p| <= width * sqrt(len2), rounded as the side of the band needs: half away
// from zero, or up to the next integer away from zero. floor(|p| / sqrt(len2))
// is the integer square root of floor(p * p / len2).
template <class T>
i64 roundHalfAway(T p, T len2) {
  const T a = p < 0 ? -p : p;
  const i64 m = (isqrtSmall(static_cast<i64>(a * a / len2)) + 1) / 2;
  return p < 0 ? -m : m;
}
template <class T>
i64 nextAway(T p, T len2) {
  const T a = p < 0 ? -p : p;
  const i64 m = isqrtSmall(static_cast<i64>(a * a / (4 * len2))) + 1;
  return p < 0 ? -m : m;
}

template <class T>
void bandOffsets(int width, i64 dx, i64 dy, i64 o[2][2]) {
  const T len2 = T(dx) * dx + T(dy) * dy;
  const T px = -T(dy) * width, py = T(dx) * width;  // twice the half width, across
  for (int side = 0; side < 2; ++side) {
    const T qx = side ? -px : px, qy = side ? -py : py;
    if (qx > 0) {
      o[side][0] = nextAway(qx, len2);
      o[side][1] = nextAway(qy, len2);
    } else {
      o[side][0] = roundHalfAway(qx, len2);
      o[side][1] = roundHalfAway(qy, len2);
    }
  }
}

// One segment of a wide pen, ready to give its pixels row by row.
class TWideSegment {
 public:
  TWideSegment(int width, i64 x0, i64 y0, i64 x1, i64 y1) : width_(width), x0_(x0), y0_(y0), x1_(x1), y1_(y1) {
    const int top = penraster::dotTop(width);
    yMin_ = std::min(y0, y1) + top;
    yMax_ = std::max(y0, y1) + top + width - 1;
    const i64 dx = x1 - x0, dy = y1 - y0;
    slanted_ = dx != 0 && dy != 0;
    if (!slanted_) return;
    small_ = small(x0) && small(y0) && small(x1) && small(y1);
    i64 o[2][2];
    // The squares of the projections stay in 64 bits for segments up to 2^26.
    if (std::llabs(dx) < (i64(1) << 26) && std::llabs(dy) < (i64(1) << 26)) bandOffsets<i64>(width, dx, dy, o);
    else bandOffsets<i128>(width, dx, dy, o);
    const Corner corner[4] = {{x0 + o[0][0], y0 + o[0][1]},
                              {x1 + o[0][0], y1 + o[0][1]},
                              {x1 + o[1][0], y1 + o[1][1]},
                              {x0 + o[1][0], y0 + o[1][1]}};
    for (int e = 0; e < 4; ++e) {
      Corner a = corner[e], b = corner[(e + 1) % 4];
      yMin_ = std::min(yMin_, a.y);
      yMax_ = std::max(yMax_, a.y - 1);
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      Edge& g = edges_[edgeCount_++];
      g.x = a.x;
      g.top = a.y;
      g.bottom = b.y;
      g.dx = b.x - a.x;
      g.dy = b.y - a.y;
      g.stepQ = ceilDiv<i64>(g.dx, g.dy);
      g.stepR = g.dx - g.stepQ * g.dy;
    }
  }

  i64 yMin() const { return yMin_; }
  i64 yMax() const { return yMax_; }

  // Adds the segment's pixels of row y to spans, clamped to the bitmap width.
  // Cheapest when called for consecutive rows.
  void addRow(i64 y, int bitmapWidth, TRowSpans& spans) {
    const int top = penraster::dotTop(width_);
    auto addDot = [&](i64 cx, i64 cy) {
      const i64 k = y - cy - top;
      if (k < 0 || k >= width_) return;
      int left, right;
      penraster::dotRow(width_, static_cast<int>(k), left, right);
      spans.add(clampX(cx + left, bitmapWidth), clampX(cx + right, bitmapWidth));
    };
    addDot(x0_, y0_);
    addDot(x1_, y1_);
    if (y0_ == y1_) {
      if (y >= y0_ + top && y < y0_ + top + width_)
        spans.add(clampX(std::min(x0_, x1_), bitmapWidth), clampX(std::max(x0_, x1_), bitmapWidth));
    } else if (x0_ == x1_) {
      if (y >= std::min(y0_, y1_) && y <= std::max(y0_, y1_))
        spans.add(clampX(x0_ + top, bitmapWidth), clampX(x0_ + top + width_ - 1, bitmapWidth));
    } else {
      i64 xs[4];
      int count = 0;
      for (int e = 0; e < edgeCount_; ++e) {
        Edge& g = edges_[e];
        if (y < g.top || y >= g.bottom) continue;
        xs[count++] = g.x + g.offsetAt(y, small_);
      }
      if (count >= 2) {
        const i64 left = *std::min_element(xs, xs + count), right = *std::max_element(xs, xs + count);
        if (left < right) spans.add(clampX(left, bitmapWidth), clampX(right - 1, bitmapWidth));
      }
    }
  }

 private:
  struct Corner {
    i64 x, y;
  };
  // A parallelogram edge from its top end (x, top) down to row bottom, not
  // included, moving dx across over dy rows. Row after row it steps its
  // offset ceil(dx * (y - top) / dy) without dividing.
  struct Edge {
    i64 x = 0, top = 0, bottom = 0, dx = 0, dy = 1;
    i64 stepQ = 0, stepR = 0;  // dx = stepQ * dy + stepR, stepR in (-dy, 0]
    i64 row = 0, q = 0, rem = 0;
    bool started = false;

    i64 offsetAt(i64 y, bool smallNumbers) {
      if (started && y == row + 1) {
        q += stepQ;
        rem += stepR;
        if (rem <= -dy) {
          --q;
          rem += dy;
        }
      } else {
        const i128 num = i128(dx) * (y - top);
        q = smallNumbers ? ceilDiv<i64>(dx * (y - top), dy) : ceilDiv<i128>(num, dy);
        rem = static_cast<i64>(num - i128(q) * dy);
        started = true;
      }
      row = y;
      return q;
    }
  };
  int width_;
  i64 x0_, y0_, x1_, y1_;
  bool slanted_ = false;
  bool small_ = true;
  Edge edges_[4] = {};
  int edgeCount_ = 0;
  i64 yMin_, yMax_;
};

// The value the gaps of a styled one-pixel pen are drawn with under a solid
// brush. A two-colour bitmap keeps pen and gaps apart as the platform's
// monochrome devices do: the gaps take the other entry than the pen unless
// brush and pen have the same colour.
std::uint32_t gapValue(const TBitmap& bitmap, TColor penColor, std::uint32_t pen, TColor brushColor) {
  if (bitmap.BitsPerPixel() != 1) return bitmap.ColorToValue(brushColor);
  return (penColor & 0xFFFFFF) == (brushColor & 0xFFFFFF) ? pen : pen ^ 1u;
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
  const TPoint from = PenPos;
  PenPos = {x, y};
  TBitmap& bitmap = bitmap_;
  const TRop2 rop = penraster::rop2(Pen.Mode);
  const std::uint32_t pen = ValueOf(Pen.Color);
  if (Pen.Width >= 2) {
    TWideSegment segment(Pen.Width, from.x, from.y, x, y);
    const i64 y0 = std::max<i64>(segment.yMin(), 0), y1 = std::min<i64>(segment.yMax(), bitmap.Height() - 1);
    TRowSpans spans;
    for (i64 row = y0; row <= y1; ++row) {
      spans.clear();
      segment.addRow(row, bitmap.Width(), spans);
      spans.fill(bitmap, static_cast<int>(row), pen, rop);
    }
    return;
  }
  const TThinInk ink{&bitmap, pen, gapValue(bitmap, Pen.Color, pen, Brush.Color()), Brush.Style() == bsSolid,
                     rop, penraster::dashPattern(Pen.Style)};
  thinLine(ink, from.x, from.y, x, y, 0);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const i64 left = std::min(x1, x2), right = std::max(x1, x2);
  const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left == right || top == bottom) return;
  TBitmap& bitmap = bitmap_;
  const TRop2 rop = penraster::rop2(Pen.Mode);
  const std::uint32_t pen = ValueOf(Pen.Color);
  const bool filled = Brush.Style() == bsSolid;
  const std::uint32_t brush = ValueOf(Brush.Color());
  const int width = bitmap.Width();
  // The outline's corner pixels.
  const i64 l = left, t = top, r = right - 1, b = bottom - 1;

  if (Pen.Width >= 2) {
    TWideSegment sides[4] = {{Pen.Width, r, t, l, t},
                                   {Pen.Width, l, t, l, b},
                                   {Pen.Width, l, b, r, b},
                                   {Pen.Width, r, b, r, t}};
    i64 y0 = sides[0].yMin(), y1 = sides[0].yMax();
    for (const TWideSegment& s : sides) {
      y0 = std::min(y0, s.yMin());
      y1 = std::max(y1, s.yMax());
    }
    y0 = std::max<i64>(y0, 0);
    y1 = std::min<i64>(y1, bitmap.Height() - 1);
    TRowSpans spans;
    for (i64 row = y0; row <= y1; ++row) {
      spans.clear();
      for (TWideSegment& s : sides) s.addRow(row, width, spans);
      spans.merge();
      if (filled && row > t && row < b && l + 1 < r)
        spans.fillOutside(bitmap, static_cast<int>(row), clampX(l + 1, width), clampX(r - 1, width), brush, rop);
      spans.fill(bitmap, static_cast<int>(row), pen, rop);
    }
    return;
  }

  if (filled && l + 1 < r) {
    const i64 y0 = std::max<i64>(t + 1, 0), y1 = std::min<i64>(b - 1, bitmap.Height() - 1);
    for (i64 row = y0; row <= y1; ++row)
      bitmap.FillSpan(static_cast<int>(row), clampX(l + 1, width), clampX(r, width), brush, rop);
  }
  const TThinInk ink{&bitmap, pen, gapValue(bitmap, Pen.Color, pen, Brush.Color()), filled, rop,
                     penraster::dashPattern(Pen.Style)};
  i64 phase = 0;
  phase += thinLine(ink, r, t, l, t, phase);
  phase += thinLine(ink, l, t, l, b, phase);
  phase += thinLine(ink, l, b, r, b, phase);
  thinLine(ink, r, b, r, t, phase);
}
