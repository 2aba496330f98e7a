// TCanvas::Ellipse with the raster rules of the classic Windows graphics
// interface.
//
// The path through a box w pixels wide and h high (corners in either order,
// right and bottom exclusive; nothing for an empty box):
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
//   pixel, and there is no interior. A 1 × 1 box has no path pixel: a
//   one-pixel pen draws nothing there, a wider one its dot.
//
// A one-pixel pen visits every path pixel in order; its dash and dot patterns
// (those of lines) count visits from the start of the path, and with a solid
// brush the gaps are visited in the brush colour. A wider pen is solid and
// strokes the path as a polyline: every path pixel gets the pen's round dot
// (the one its lines have), and every diagonal
// step also the band of the wide line between its two pixels. The stroke is
// one region, so an inverting pen touches each of its pixels once.
//
// The solid brush fills every row of the path from its leftmost to its
// rightmost pixel, path included, before a one-pixel outline; a wide pen's
// stroke is left out of the fill. Both use the pen's mix mode, so an
// inverting pen inverts the interior with the brush colour too. Box rows the
// path never reaches (the cut ends of tall thin ellipses) get no fill.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "graphics/PenRaster.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

__extension__ using Int128 = __int128;

// Boxes beyond this size in either direction are not drawn: no pointer
// position can make them, and their path would not fit in memory.
constexpr long long kMaxBoxSide = 1LL << 22;

// The quarter of the curve from the right end of the middle row down to the
// bottom, box-relative, for a box of at least 3 × 3. Consecutive points are
// neighbours (one step across, down or both). The error terms reach about
// 16·a·b·max(a, b) for box sides a and b: Int must hold that. With `steps`,
// each point also gets the step that reaches it from the one before: bit 0
// set when x changed (by -1), bit 1 when y changed (by +1); 0 for the first.
template <class Int>
std::size_t walkQuarter(int w, int h, TPoint* out, std::uint8_t* steps) {
  const Int a = w - 1;
  const Int b = h - 1;
  const Int aStep = 8 * a * a;
  const Int bStep = 8 * b * b;
  Int dx = 4 * b * b * (1 - a);
  Int dy = 4 * a * a * (1 + b % 2);
  Int err = dx + dy + a * a * (b % 2);
  int x = w - 1;
  int y = h / 2;
  std::size_t n = 0;
  std::uint8_t into = 0;
  // Without branches: in the diagonal stretches the two steps come in no
  // pattern that a branch predictor could follow.
  while (x >= w / 2) {
    const Int e2 = 2 * err;
    if (steps != nullptr) steps[n] = into;
    out[n++] = {x, y};
    const bool across = e2 >= dx, down = e2 <= dy;
    dx += across ? bStep : 0;
    err += across ? dx : 0;
    x -= across;
    dy += down ? aStep : 0;
    err += down ? dy : 0;
    y += down;
    into = static_cast<std::uint8_t>(across | (down << 1));
  }
  return n;
}

void lowerRightQuarter(int w, int h, std::vector<TPoint>& out, std::vector<std::uint8_t>* steps = nullptr) {
  // Every step moves left, down or both: at most this many points.
  const std::size_t most = static_cast<std::size_t>(w - w / 2) + static_cast<std::size_t>(h - h / 2);
  out.resize(most);
  if (steps != nullptr) steps->resize(most);
  std::uint8_t* stepData = steps != nullptr ? steps->data() : nullptr;
  const std::size_t n = std::max(w, h) < (1 << 19) ? walkQuarter<long long>(w, h, out.data(), stepData)
                                                   : walkQuarter<Int128>(w, h, out.data(), stepData);
  out.resize(n);
  if (steps != nullptr) steps->resize(n);
}

// The lower right quarter with the step into each of its points (see
// walkQuarter): writers that move along the path follow the steps instead
// of placing every point anew.
struct Quarter {
  std::vector<TPoint> points;
  std::vector<std::uint8_t> steps;
};

// The quarter for a box w × h: the last one walked is kept for the next
// call, as a preview is taken away by a call for the same box as the one
// that drew it. Huge quarters go to `scratch` and are not kept.
const Quarter& quarterFor(int w, int h, Quarter& scratch) {
  struct Kept {
    int w = 0, h = 0;
    Quarter quarter;
  };
  thread_local Kept kept;
  if (kept.w == w && kept.h == h) return kept.quarter;
  if (static_cast<long long>(w) + h > (1 << 16)) {
    lowerRightQuarter(w, h, scratch.points, &scratch.steps);
    return scratch;
  }
  kept.w = 0;  // not valid while it is being walked, should that fail
  lowerRightQuarter(w, h, kept.quarter.points, &kept.quarter.steps);
  kept.w = w;
  kept.h = h;
  return kept.quarter;
}

// The closed path of an ellipse in a box of at least 3 × 3 is four mirror
// images of its lower right quarter q: up the right side to the top, down the
// left side, along the bottom back to the right. One image is the points
// q[first], q[first + step], ... (count of them), each mapped to
// ((x ^ mx) + cx, (y ^ my) + cy): with mx = -1 that is cx - 1 - x, a mirror
// image. Where two images meet on a point of the middle row or column, the
// point belongs to the first of them only.
struct QuarterImage {
  int first, count, step;
  int mx, cx, my, cy;
};
using EllipseImages = std::array<QuarterImage, 4>;

// The images for a box w × h with its top left pixel at (ox, oy).
EllipseImages ellipseImages(int w, int h, const std::vector<TPoint>& q, int ox, int oy) {
  const int n = static_cast<int>(q.size());
  const int onMiddleRow = q[0].y == h - 1 - q[0].y ? 1 : 0;
  const int onMiddleColumn = q[n - 1].x == w - 1 - q[n - 1].x ? 1 : 0;
  auto image = [&](int first, int last, int step, bool mirrorX, bool mirrorY) {
    return QuarterImage{first,
                        std::max(0, (last - first) * step + 1),
                        step,
                        mirrorX ? -1 : 0,
                        ox + (mirrorX ? w : 0),
                        mirrorY ? -1 : 0,
                        oy + (mirrorY ? h : 0)};
  };
  return {image(0, n - 1, 1, false, true), image(n - 1 - onMiddleColumn, 0, -1, true, true),
          image(onMiddleRow, n - 1, 1, true, false), image(n - 1 - onMiddleColumn, onMiddleRow, -1, false, false)};
}

inline TPoint imagePoint(const QuarterImage& image, const TPoint& p) {
  return {(p.x ^ image.mx) + image.cx, (p.y ^ image.my) + image.cy};
}

// Calls visit(p) for every point of the path, in drawing order.
template <class Visit>
void walkImages(const std::vector<TPoint>& q, const EllipseImages& images, Visit visit) {
  for (const QuarterImage& image : images)
    for (int k = 0, i = image.first; k < image.count; ++k, i += image.step) visit(imagePoint(image, q[i]));
}

// Calls visit(p) for the pixels of a box 1 or 2 wide or high with its top
// left pixel at (ox, oy): its outline drawn as four lines, top right -> top
// left -> bottom left -> bottom right -> top right, each without its end
// pixel. Pixels may repeat (a 1-wide box is walked down and back up).
template <class Visit>
void walkFrame(int ox, int oy, int w, int h, Visit visit) {
  const TPoint corners[4] = {{ox + w - 1, oy}, {ox, oy}, {ox, oy + h - 1}, {ox + w - 1, oy + h - 1}};
  for (int k = 0; k < 4; ++k) {
    TPoint p = corners[k];
    const TPoint q = corners[(k + 1) % 4];
    const int sx = (q.x > p.x) - (q.x < p.x);
    const int sy = (q.y > p.y) - (q.y < p.y);
    while (!(p == q)) {
      visit(p);
      p.x += sx;
      p.y += sy;
    }
  }
}

// A one-pixel pen's pattern along a path, in path pixels: runs of pen pixels
// and gaps, starting with the pen.
struct PenPattern {
  int on, off;
  bool gap = false;
  int left;  // pixels left in the current run

  explicit PenPattern(TPenStyle style) : PenPattern(penraster::dashPattern(style)) {}
  explicit PenPattern(penraster::TDashPattern p)
      : on(p.period ? p.on : std::numeric_limits<int>::max()), off(p.period - p.on), left(on) {}

  void advance(int n) {
    left -= n;
    if (left == 0) {
      gap = !gap;
      left = gap ? off : on;
    }
  }
};

// Writes single pixels of 24- and 32-bit bitmaps in place, through the
// tile's rows (which lie TileRowBytes() apart): an outline moves from pixel
// to neighbouring pixel, mostly within one tile. Clip: whether points may lie
// outside the bitmap.
template <int Bytes, bool Invert, bool Clip>
class DirectPixels {
 public:
  static constexpr std::size_t kRowBytes = TBitmap::kTile * Bytes;

  explicit DirectPixels(TBitmap& bitmap)
      : bitmap_(bitmap),
        width_(static_cast<unsigned>(bitmap.Width())),
        height_(static_cast<unsigned>(bitmap.Height())) {}

  void put(TPoint at, std::uint32_t value) {
    PenPattern solid(psSolid);
    const std::uint8_t step = 0;
    strokeMirrored<false, false>(&at, &step, QuarterImage{0, 1, 1, 0, 0, 0, 0}, solid, value, value, false);
  }

  // One image of the quarter along the pen's pattern (see strokeImages).
  void strokeImage(const Quarter& q, const QuarterImage& image, PenPattern& pattern, std::uint32_t pen,
                   std::uint32_t brush, bool solidBrush) {
    const TPoint* points = q.points.data();
    const std::uint8_t* steps = q.steps.data();
    if (image.mx != 0) {
      image.my != 0 ? strokeMirrored<true, true>(points, steps, image, pattern, pen, brush, solidBrush)
                    : strokeMirrored<true, false>(points, steps, image, pattern, pen, brush, solidBrush);
    } else {
      image.my != 0 ? strokeMirrored<false, true>(points, steps, image, pattern, pen, brush, solidBrush)
                    : strokeMirrored<false, false>(points, steps, image, pattern, pen, brush, solidBrush);
    }
  }

 private:
  // strokeImage for one image's mirroring, known at compile time. The state
  // is kept in locals (a store through a byte pointer could alias the
  // members), and the function is not inlined, so that it stays in registers.
  //
  // Unclipped, the first pixel of each run is placed from its point and the
  // others follow by the quarter's steps: a step moves the pixel's byte
  // offset in the tile and its position within the tile, kept as (x, y) in
  // the two halves of one word, by the same amounts. Leaving the tile (a half
  // outside 0..63) makes the pixel be placed anew. The offset is an integer,
  // so that a step out of the tile forms no pointer outside it.
  template <bool MirrorX, bool MirrorY>
  __attribute__((noinline)) void strokeMirrored(const TPoint* q, const std::uint8_t* steps, const QuarterImage& image,
                                                PenPattern& pattern, std::uint32_t pen, std::uint32_t brush,
                                                bool solidBrush) {
    const unsigned width = width_, height = height_;
    constexpr int mx = MirrorX ? -1 : 0, my = MirrorY ? -1 : 0;
    constexpr std::uint32_t kOutside = ~((TBitmap::kTile - 1u) | ((TBitmap::kTile - 1u) << 16));
    const int step = image.step, cx = image.cx, cy = image.cy;
    unsigned tileX = tileX_, tileY = tileY_;
    std::uint8_t* tileTop = tileTop_;

    // Per step code: the move of the pixel pointer and of the position. The
    // step into point j is steps[j] going forwards; going backwards the
    // move from j + 1 to j is the reverse of steps[j + 1].
    std::ptrdiff_t byteMove[4];
    std::uint32_t posMove[4];
    for (int c = 0; c < 4; ++c) {
      int dx = step > 0 ? -(c & 1) : (c & 1), dy = step > 0 ? (c >> 1) : -(c >> 1);
      if (MirrorX) dx = -dx;
      if (MirrorY) dy = -dy;
      byteMove[c] = dx * static_cast<std::ptrdiff_t>(Bytes) + dy * static_cast<std::ptrdiff_t>(kRowBytes);
      posMove[c] = static_cast<std::uint32_t>(dx) + (static_cast<std::uint32_t>(dy) << 16);
    }
    const std::uint8_t* stepInto = steps + (step > 0 ? 0 : 1);

    std::ptrdiff_t offset = 0;
    std::uint32_t pos = 0;
    // Places the pixel of point j; false when it is clipped away.
    auto place = [&](int j) {
      const auto ux = static_cast<unsigned>((q[j].x ^ mx) + cx), uy = static_cast<unsigned>((q[j].y ^ my) + cy);
      if (Clip && (ux >= width || uy >= height)) return false;
      unsigned lx = ux - tileX, ly = uy - tileY;  // within the tile, unless wrapped around
      if ((lx | ly) >= TBitmap::kTile) {
        tileX = ux & ~(TBitmap::kTile - 1u);
        tileY = uy & ~(TBitmap::kTile - 1u);
        tileTop = bitmap_.TileRowForWrite(static_cast<int>(ux / TBitmap::kTile), static_cast<int>(tileY));
        lx = ux - tileX;
        ly = uy - tileY;
      }
      offset = static_cast<std::ptrdiff_t>(ly * kRowBytes + lx * Bytes);
      pos = lx | (ly << 16);
      return true;
    };

    PenPattern at = pattern;
    int i = image.first;
    for (int count = image.count; count > 0;) {
      const int run = std::min(count, at.left);
      if (!at.gap || solidBrush) {
        const std::uint32_t k = Invert ? ~(at.gap ? brush : pen) : (at.gap ? brush : pen);
        const auto low16 = static_cast<std::uint16_t>(k);
        const auto b2 = static_cast<std::uint8_t>(k >> 16);
        for (int n = run, j = i; n > 0; --n, j += step) {
          if (Clip || n == run) {
            if (!place(j)) continue;
          } else {
            const unsigned c = stepInto[j];
            offset += byteMove[c];
            pos += posMove[c];
            if (pos & kOutside) place(j);
          }
          std::uint8_t* const p = tileTop + offset;
          if (Bytes == 3) {  // a 16-bit and an 8-bit part
            std::uint16_t low = low16;
            if (Invert) {
              std::memcpy(&low, p, 2);
              low ^= low16;
            }
            std::memcpy(p, &low, 2);
            p[2] = Invert ? static_cast<std::uint8_t>(p[2] ^ b2) : b2;
          } else {
            std::uint32_t word = k;
            if (Invert) {
              std::memcpy(&word, p, 4);
              word ^= k;
            }
            std::memcpy(p, &word, 4);
          }
        }
      }
      i += run * step;
      count -= run;
      at.advance(run);
    }
    pattern = at;
    tileX_ = tileX;
    tileY_ = tileY;
    tileTop_ = tileTop;
  }

  TBitmap& bitmap_;
  unsigned width_, height_;
  // The top left pixel of the tile whose top row tileTop_ is; at first one
  // at least kTile away from every pixel, so that the first loads its tile.
  unsigned tileX_ = 1u << 31, tileY_ = 1u << 31;
  std::uint8_t* tileTop_ = nullptr;
};

// Writes pixels of any format through FillSpan, merging neighbours on a row
// into one span. A pixel joins the pending span only at either end, so with
// an inverting mix no pixel is written twice by one span.
class SpanPixels {
 public:
  SpanPixels(TBitmap& bitmap, TRop2 rop) : bitmap_(bitmap), rop_(rop) {}
  ~SpanPixels() { flush(); }

  void put(TPoint at, std::uint32_t value) {
    if (pending_) {
      if (at.y == y_ && value == value_) {
        if (at.x == x1_) {
          ++x1_;
          return;
        }
        if (at.x == x0_ - 1) {
          --x0_;
          return;
        }
      }
      flush();
    }
    if (!bitmap_.Contains(at.x, at.y)) return;
    pending_ = true;
    y_ = at.y;
    x0_ = at.x;
    x1_ = at.x + 1;
    value_ = value;
  }

  void strokeImage(const Quarter& q, const QuarterImage& image, PenPattern& pattern, std::uint32_t pen,
                   std::uint32_t brush, bool solidBrush) {
    for (int k = 0, i = image.first; k < image.count; ++k, i += image.step) {
      if (!pattern.gap || solidBrush) put(imagePoint(image, q.points[static_cast<std::size_t>(i)]), pattern.gap ? brush : pen);
      pattern.advance(1);
    }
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

// The one-pixel outline along the ellipse's path, the pattern counted on
// from image to image: the pen's runs, and the gaps only where the brush
// colours them.
template <class Writer>
void strokeImages(Writer& writer, const Quarter& q, const EllipseImages& images, PenPattern& pattern,
                  std::uint32_t pen, std::uint32_t brush, bool solidBrush) {
  for (const QuarterImage& image : images) writer.strokeImage(q, image, pattern, pen, brush, solidBrush);
}

template <class Writer>
void strokeFrame(Writer& writer, int ox, int oy, int w, int h, PenPattern& pattern, std::uint32_t pen,
                 std::uint32_t brush, bool solidBrush) {
  walkFrame(ox, oy, w, h, [&](TPoint p) {
    if (!pattern.gap)
      writer.put(p, pen);
    else if (solidBrush)
      writer.put(p, brush);
    pattern.advance(1);
  });
}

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
  Quarter scratch;
  const Quarter& walked = thin ? scratch : quarterFor(w, h, scratch);
  const std::vector<TPoint>& quarter = walked.points;
  EllipseImages images{};
  if (!thin) images = ellipseImages(w, h, quarter, ox, oy);

  const TRop2 rop = penraster::rop2(Pen.Mode);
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
    PenPattern pattern(Pen.Style);
    auto stroke = [&](auto&& writer) {
      if (thin)
        strokeFrame(writer, ox, oy, w, h, pattern, penValue, brushValue, solidBrush);
      else
        strokeImages(writer, walked, images, pattern, penValue, brushValue, solidBrush);
    };
    // Whole-byte pixels are written in place; without clipping when the
    // box lies inside the bitmap, as a preview mostly does.
    const bool inside = ox >= 0 && oy >= 0 && ox + w <= bw && oy + h <= bh;
    const bool invert = rop == TRop2::NotXor;
    const int bytes = bitmap_.BitsPerPixel() / 8;
    if ((bytes == 3 || bytes == 4) && bitmap_.TileRowBytes() == static_cast<std::size_t>(TBitmap::kTile * bytes)) {
      auto direct = [&](auto bytesTag, auto invertTag) {
        constexpr int kBytes = decltype(bytesTag)::value;
        constexpr bool kInvert = decltype(invertTag)::value;
        if (inside)
          stroke(DirectPixels<kBytes, kInvert, false>(bitmap_));
        else
          stroke(DirectPixels<kBytes, kInvert, true>(bitmap_));
      };
      using Three = std::integral_constant<int, 3>;
      using Four = std::integral_constant<int, 4>;
      if (bytes == 3)
        invert ? direct(Three{}, std::true_type{}) : direct(Three{}, std::false_type{});
      else
        invert ? direct(Four{}, std::true_type{}) : direct(Four{}, std::false_type{});
    } else {
      stroke(SpanPixels(bitmap_, rop));
    }
    return;
  }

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
