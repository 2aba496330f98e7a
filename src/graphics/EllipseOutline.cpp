// An ellipse's outline with a one-pixel pen: the path's pixels in order,
// in the pen's pattern, the gaps in the brush colour when it is solid. The
// pixels are written by one of two writers: straight into the tiles for 24
// and 32 bits, through FillSpan for the other depths.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "graphics/TBitmap.h"
#include "graphics/internal/EllipseParts.h"
#include "graphics/internal/EllipsePath.h"
#include "graphics/internal/PenRaster.h"
#include "graphics/internal/TileAccess.h"

namespace ellipse {
namespace {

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
// tile's rows (which lie kRowBytes apart): an outline moves from pixel
// to neighbouring pixel, mostly within one tile. Clip: whether points may lie
// outside the bitmap.
template <int Bytes, bool Invert, bool Clip>
class DirectPixels {
 public:
  static constexpr std::size_t kRowBytes = TBitmap::kTile * Bytes;

  explicit DirectPixels(TBitmap& bitmap)
      : tiles_(bitmap),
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
    tiles::Writer tiles = tiles_;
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
    // An image runs monotonically in x and in y, so the pixels it puts in a
    // tile lie in the box of the first and the last of them. Such boxes are
    // noted as written for pieces of a few pixels (so that they hold little
    // else), when the image leaves the tile, and at its end.
    constexpr int kPiece = 8;
    int pieceLeft = kPiece;
    constexpr std::uint32_t kNone = ~0u;
    std::uint32_t entry = kNone;  // the first pixel's position in this tile
    auto noteTile = [&] {
      if (entry == kNone) return;
      const unsigned x0 = std::min(entry & 0xFFFF, pos & 0xFFFF), x1 = std::max(entry & 0xFFFF, pos & 0xFFFF);
      const unsigned y0 = std::min(entry >> 16, pos >> 16), y1 = std::max(entry >> 16, pos >> 16);
      tiles.note(static_cast<int>(tileX + x0), static_cast<int>(tileY + y0), static_cast<int>(tileX + x1 + 1),
                  static_cast<int>(tileY + y1 + 1));
    };
    // Places the pixel of point j; false when it is clipped away. pos holds
    // the last placed pixel's position when it is called.
    auto place = [&](int j) {
      const auto ux = static_cast<unsigned>((q[j].x ^ mx) + cx), uy = static_cast<unsigned>((q[j].y ^ my) + cy);
      if (Clip && (ux >= width || uy >= height)) return false;
      unsigned lx = ux - tileX, ly = uy - tileY;  // within the tile, unless wrapped around
      const bool newTile = (lx | ly) >= TBitmap::kTile;
      if (newTile) {
        noteTile();
        tileX = ux & ~(TBitmap::kTile - 1u);
        tileY = uy & ~(TBitmap::kTile - 1u);
        tileTop = tiles.rowUnnoted(static_cast<int>(ux / TBitmap::kTile), static_cast<int>(tileY));
        lx = ux - tileX;
        ly = uy - tileY;
      }
      offset = static_cast<std::ptrdiff_t>(ly * kRowBytes + lx * Bytes);
      pos = lx | (ly << 16);
      if (newTile || entry == kNone) entry = pos;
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
            if (pos & kOutside) {
              pos -= posMove[c];
              place(j);
            }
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
          if (--pieceLeft == 0) {
            noteTile();
            entry = pos;
            pieceLeft = kPiece;
          }
        }
      }
      i += run * step;
      count -= run;
      at.advance(run);
    }
    noteTile();
    pattern = at;
    tileX_ = tileX;
    tileY_ = tileY;
    tileTop_ = tileTop;
  }

  tiles::Writer tiles_;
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

}  // namespace

void thinOutline(TBitmap& bitmap, const Figure& f, TPenStyle style, std::uint32_t penValue, std::uint32_t brushValue,
                 bool solidBrush, TRop2 rop) {
  const int ox = f.ox, oy = f.oy, w = f.w, h = f.h;
  const bool thin = f.thin;
  const Quarter& walked = f.walked;
  const EllipseImages& images = f.images;
  const int bw = bitmap.Width(), bh = bitmap.Height();
  PenPattern pattern(style);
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
  const int bytes = bitmap.BitsPerPixel() / 8;
  if ((bytes == 3 || bytes == 4) &&
      tiles::Reader(bitmap).rowBytes() == static_cast<std::size_t>(TBitmap::kTile * bytes)) {
    auto direct = [&](auto bytesTag, auto invertTag) {
      constexpr int kBytes = decltype(bytesTag)::value;
      constexpr bool kInvert = decltype(invertTag)::value;
      if (inside)
        stroke(DirectPixels<kBytes, kInvert, false>(bitmap));
      else
        stroke(DirectPixels<kBytes, kInvert, true>(bitmap));
    };
    using Three = std::integral_constant<int, 3>;
    using Four = std::integral_constant<int, 4>;
    if (bytes == 3)
      invert ? direct(Three{}, std::true_type{}) : direct(Three{}, std::false_type{});
    else
      invert ? direct(Four{}, std::true_type{}) : direct(Four{}, std::false_type{});
  } else {
    stroke(SpanPixels(bitmap, rop));
  }
}

}  // namespace ellipse
