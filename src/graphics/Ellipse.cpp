// TCanvas::Ellipse with the raster rules of the classic Windows graphics
// interface.
//
// The figure is built in box-relative coordinates, box width w and height h:
//
// - Boxes at least 3 pixels each way: one quarter of the curve is traced with
//   an integer "ellipse in a rectangle" error walk whose end points are the
//   pixel centres of the box; the other three quarters are mirrors of it. The
//   four quarters, joined into one closed path of neighbouring pixels, start
//   at the right end of the middle row (its upper pixel for even heights) and
//   run counterclockwise (up first). The walk stops once it passes the middle
//   column, so very tall thin ellipses lose their end pixels, and the path may
//   come back over a pixel it has already visited on flat ellipses 3 high.
// - Boxes 1 or 2 pixels across one way: the path is the box outline as four
//   lines from the top right corner counterclockwise, each without its end
//   pixel, and there is no interior.
//
// A one-pixel pen visits every path pixel in order; dash (18 on, 6 off) and
// dot (3 on, 3 off) patterns count visits from the start of the path, and
// with a solid brush the gaps are visited in the brush colour. A wider pen is
// solid and strokes the path as a polyline: every path pixel gets the pen's
// round dot (the filled w × w ellipse of the pen width), and every diagonal
// step also the band of the wide line between its two pixels. The stroke is
// one region, so an inverting pen touches each of its pixels once.
//
// The solid brush fills every row of the path from its leftmost to its
// rightmost pixel, path included; it is laid down before the outline.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

__extension__ using Int128 = __int128;

// Boxes beyond this size in either direction are not drawn: no pointer
// position can make them, and their path would not fit in memory.
constexpr long long kMaxBoxSide = 1LL << 22;

// The quarter of the curve from the right end of the middle row down to the
// bottom, box-relative, for a box of at least 3 × 3. Consecutive points are
// neighbours (one step across, down or both).
void lowerRightQuarter(int w, int h, std::vector<TPoint>& out) {
  out.clear();
  const Int128 a = w - 1;
  const Int128 b = h - 1;
  const Int128 aStep = 8 * a * a;
  const Int128 bStep = 8 * b * b;
  Int128 dx = 4 * b * b * (1 - a);
  Int128 dy = 4 * a * a * (1 + b % 2);
  Int128 err = dx + dy + a * a * (b % 2);
  int x = w - 1;
  int y = h / 2;
  while (x >= w / 2) {
    const Int128 e2 = 2 * err;
    out.push_back({x, y});
    if (e2 >= dx) {
      --x;
      dx += bStep;
      err += dx;
    }
    if (e2 <= dy) {
      ++y;
      dy += aStep;
      err += dy;
    }
  }
}

// Appends p unless it repeats the last point.
inline void pushStep(std::vector<TPoint>& path, TPoint p) {
  if (path.empty() || !(path.back() == p)) path.push_back(p);
}

// The closed path of an ellipse in a box of at least 3 × 3, in drawing order,
// box-relative, without repeated neighbours (also across the closing step).
void ellipsePath(int w, int h, const std::vector<TPoint>& q, std::vector<TPoint>& path) {
  path.clear();
  path.reserve(4 * q.size());
  const int n = static_cast<int>(q.size());
  for (int i = 0; i < n; ++i) pushStep(path, {q[i].x, h - 1 - q[i].y});
  for (int i = n - 1; i >= 0; --i) pushStep(path, {w - 1 - q[i].x, h - 1 - q[i].y});
  for (int i = 0; i < n; ++i) pushStep(path, {w - 1 - q[i].x, q[i].y});
  for (int i = n - 1; i >= 0; --i) pushStep(path, {q[i].x, q[i].y});
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
}

// The pixels of a box 1 or 2 wide or high: its outline drawn as four lines,
// top right -> top left -> bottom left -> bottom right -> top right, each
// without its end pixel. Pixels may repeat (a 1-wide box is walked twice).
void framePath(int w, int h, std::vector<TPoint>& path) {
  path.clear();
  const TPoint corners[4] = {{w - 1, 0}, {0, 0}, {0, h - 1}, {w - 1, h - 1}};
  for (int k = 0; k < 4; ++k) {
    TPoint p = corners[k];
    const TPoint q = corners[(k + 1) % 4];
    const int sx = (q.x > p.x) - (q.x < p.x);
    const int sy = (q.y > p.y) - (q.y < p.y);
    while (!(p == q)) {
      path.push_back(p);
      p.x += sx;
      p.y += sy;
    }
  }
}

// Writes pixels one by one, merging neighbours on a row into one span. A
// pixel joins the pending span only at either end, so with an inverting mix
// no pixel is written twice by one span.
class PixelWriter {
 public:
  PixelWriter(TBitmap& bitmap, TRop2 rop) : bitmap_(bitmap), rop_(rop) {}
  ~PixelWriter() { flush(); }

  void put(int x, int y, std::uint32_t value) {
    if (pending_) {
      if (y == y_ && value == value_) {
        if (x == x1_) {
          ++x1_;
          return;
        }
        if (x == x0_ - 1) {
          --x0_;
          return;
        }
      }
      flush();
    }
    if (!bitmap_.Contains(x, y)) return;
    pending_ = true;
    y_ = y;
    x0_ = x;
    x1_ = x + 1;
    value_ = value;
  }

  void flush() {
    if (pending_) bitmap_.FillSpan(y_, x0_, x1_, value_, rop_);
    pending_ = false;
  }

 private:
  TBitmap& bitmap_;
  TRop2 rop_;
  bool pending_ = false;
  int y_ = 0, x0_ = 0, x1_ = 0;
  std::uint32_t value_ = 0;
};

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

  // Calls emit(y, merged) for every row from yMin to yMax with the sorted,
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
    std::vector<RowSpan> merged;
    for (int row = 0; row <= yMax - yMin; ++row) {
      merged.clear();
      auto first = sorted.begin() + start[row];
      auto last = sorted.begin() + start[row + 1];
      std::sort(first, last, [](const RowSpan& a, const RowSpan& b) { return a.x0 < b.x0; });
      for (auto it = first; it != last; ++it) {
        if (!merged.empty() && it->x0 <= merged.back().x1 + 1)
          merged.back().x1 = std::max(merged.back().x1, it->x1);
        else
          merged.push_back(*it);
      }
      emit(yMin + row, merged);
    }
  }

 private:
  int width_;
  int height_;
  std::vector<RowSpan> spans_;
};

// The round dot of a wide pen as row spans around its centre pixel: the
// filled ellipse in a width × width box whose top left pixel is
// (-width/2, -width/2).
struct PenDot {
  int top = 0;
  std::vector<int> left, right;  // per row from top, inclusive offsets
};

PenDot penDot(int width) {
  PenDot dot;
  const int half = width / 2;
  dot.top = -half;
  dot.left.assign(static_cast<std::size_t>(width), 1);
  dot.right.assign(static_cast<std::size_t>(width), -1);
  std::vector<TPoint> path;
  if (width <= 2) {
    framePath(width, width, path);
  } else {
    std::vector<TPoint> q;
    lowerRightQuarter(width, width, q);
    ellipsePath(width, width, q, path);
  }
  for (const TPoint& p : path) {
    int& l = dot.left[static_cast<std::size_t>(p.y)];
    int& r = dot.right[static_cast<std::size_t>(p.y)];
    if (l > r) {
      l = r = p.x - half;
    } else {
      l = std::min(l, p.x - half);
      r = std::max(r, p.x - half);
    }
  }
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
  std::vector<TPoint> quarter;
  std::vector<TPoint> path;
  if (thin) {
    framePath(w, h, path);
  } else {
    lowerRightQuarter(w, h, quarter);
    ellipsePath(w, h, quarter, path);
  }

  const TRop2 rop = Pen.Mode == pmNotXor ? TRop2::NotXor : TRop2::Copy;
  const bool solidBrush = Brush.Style() == bsSolid;
  const std::uint32_t penValue = bitmap_.ColorToValue(Pen.Color);
  const std::uint32_t brushValue = solidBrush ? bitmap_.ColorToValue(Brush.Color()) : 0;

  // The interior, path included, as one span per box row: the quarter's
  // first point on a row is its rightmost, and the row's mirror image has the
  // same span. Rows the path never reaches (the cut ends of tall thin
  // ellipses) stay empty.
  std::vector<int> fillRight;  // per box row, -1 for none; the left end mirrors it
  if (solidBrush && !thin) {
    fillRight.assign(static_cast<std::size_t>(h), -1);
    for (const TPoint& p : quarter) {
      int& r = fillRight[static_cast<std::size_t>(p.y)];
      if (r < 0) r = fillRight[static_cast<std::size_t>(h - 1 - p.y)] = p.x;
    }
  }

  if (penWidth == 1) {
    for (int row = 0; row < static_cast<int>(fillRight.size()); ++row) {
      const int r = fillRight[static_cast<std::size_t>(row)];
      if (r >= 0) bitmap_.FillSpan(oy + row, ox + w - 1 - r, ox + r + 1, brushValue, rop);
    }
    int on = 1, period = 1;
    if (Pen.Style == psDash) {
      on = 18;
      period = 24;
    } else if (Pen.Style == psDot) {
      on = 3;
      period = 6;
    }
    PixelWriter writer(bitmap_, rop);
    int phase = 0;
    for (const TPoint& p : path) {
      if (phase < on)
        writer.put(ox + p.x, oy + p.y, penValue);
      else if (solidBrush)
        writer.put(ox + p.x, oy + p.y, brushValue);
      if (++phase == period) phase = 0;
    }
    return;
  }

  // A wide pen: the union of the dots on every path pixel and the bands of
  // the diagonal steps, clipped to the bitmap. A frame also gets the dots of
  // its corners, so a 1 × 1 box still shows the pen's dot.
  const PenDot dot = penDot(penWidth);
  const DiagonalBand band = diagonalBand(penWidth);
  SpanUnion ring(bw, bh);
  auto addDot = [&](int px, int py) {
    if (px + reach < 0 || py + reach < 0 || px - reach >= bw || py - reach >= bh) return false;
    for (std::size_t r = 0; r < dot.left.size(); ++r)
      ring.add(py + dot.top + static_cast<int>(r), px + dot.left[r], px + dot.right[r]);
    return true;
  };
  if (thin) {
    addDot(ox + w - 1, oy);
    addDot(ox, oy + h - 1);
  }
  const std::size_t n = path.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int px = ox + path[i].x, py = oy + path[i].y;
    if (!addDot(px, py) || thin) continue;  // the frame's steps are all straight
    const TPoint& next = path[(i + 1) % n];
    const int sx = next.x - path[i].x, sy = next.y - path[i].y;
    if (sx == 0 || sy == 0) continue;
    // From the step's left pixel, u rows down: along "\\" the band holds the
    // offsets [-u, 1-u] ∩ [lo+u, hi+u], along "/" [u, u+1] ∩ [lo-u, hi-u].
    const int lx = sx > 0 ? px : px + sx;
    const int ly = sx > 0 ? py : py + sy;
    const bool down = (sx > 0) == (sy > 0);
    for (int u = -reach - 1; u <= reach + 1; ++u) {
      const int a = down ? std::max(-u, band.lo + u) : std::max(u, band.lo - u);
      const int b = down ? std::min(1 - u, band.hi + u) : std::min(u + 1, band.hi - u);
      if (a <= b) ring.add(ly + u, lx + a, lx + b);
    }
  }
  // The brush fills what the pen leaves of the interior.
  ring.forEachRow(oy - reach - 1, oy + h + reach, [&](int y, const std::vector<RowSpan>& spans) {
    for (const RowSpan& s : spans) bitmap_.FillSpan(y, s.x0, s.x1 + 1, penValue, rop);
    const int row = y - oy;
    if (row < 0 || row >= static_cast<int>(fillRight.size())) return;
    const int r = fillRight[static_cast<std::size_t>(row)];
    if (r < 0) return;
    int x = ox + w - 1 - r;
    const int end = ox + r + 1;
    for (const RowSpan& s : spans) {
      if (s.x1 < x) continue;
      if (s.x0 >= end) break;
      if (s.x0 > x) bitmap_.FillSpan(y, x, s.x0, brushValue, rop);
      x = s.x1 + 1;
    }
    if (x < end) bitmap_.FillSpan(y, x, end, brushValue, rop);
  });
}
