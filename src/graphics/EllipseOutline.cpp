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
#include "graphics/internal/PixelDepth.h"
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
template <class Depth, bool Invert, bool Clip>
class DirectPixels {
 public:
  explicit DirectPixels(TBitmap& bitmap)
      : tiles_(bitmap),
        width_(static_cast<unsigned>(bitmap.Width())),
        height_(static_cast<unsigned>(bitmap.Height())) {}

  void put(TPoint at, std::uint32_t value) {
    const std::uint8_t step = 0;  // a one-point walk takes no step
    Walk<false, false> walk(*this, &at, &step, QuarterImage{0, 1, 1, 0, 0, 0, 0});
    walk.stroke(0, 1, value);
    walk.finish(*this);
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
  static constexpr std::size_t kRowBytes = TBitmap::kTile * Depth::kBytes;
  static constexpr unsigned kTile = TBitmap::kTile;

  // The walk along one image of the quarter, its mirroring known at compile
  // time, holding the writer's state while it runs. The loop over a run's
  // pixels moves the pixel in locals, which stay in registers (a store
  // through a byte pointer could alias members, which would then be loaded
  // again for every pixel); placing a pixel anew and noting what a tile
  // got are calls of their own, out of that loop.
  //
  // Unclipped, the first pixel of each run is placed from its point and the
  // others follow by the quarter's steps: a step moves the pixel's byte
  // offset in the tile and its position within the tile, kept as (x, y) in
  // the two halves of one word, by the same amounts. Leaving the tile (a half
  // outside 0..63) makes the pixel be placed anew. The offset is an integer,
  // so that a step out of the tile forms no pointer outside it.
  template <bool MirrorX, bool MirrorY>
  class Walk {
   public:
    Walk(const DirectPixels& writer, const TPoint* q, const std::uint8_t* steps, const QuarterImage& image)
        : q_(q),
          width_(writer.width_),
          height_(writer.height_),
          cx_(image.cx),
          cy_(image.cy),
          step_(image.step),
          stepInto_(steps + (image.step > 0 ? 0 : 1)),
          tiles_(writer.tiles_),
          tileX_(writer.tileX_),
          tileY_(writer.tileY_),
          tileTop_(writer.tileTop_) {
      // The step into point j is steps[j] going forwards; going backwards
      // the move from j + 1 to j is the reverse of steps[j + 1].
      for (int c = 0; c < 4; ++c) {
        int dx = step_ > 0 ? -(c & 1) : (c & 1), dy = step_ > 0 ? (c >> 1) : -(c >> 1);
        if (MirrorX) dx = -dx;
        if (MirrorY) dy = -dy;
        byteMove_[c] = dx * Depth::kBytes + dy * static_cast<std::ptrdiff_t>(kRowBytes);
        posMove_[c] = static_cast<std::uint32_t>(dx) + (static_cast<std::uint32_t>(dy) << 16);
      }
    }

    // The pixels of the n points from point j on, along the image, set to
    // the pen's value (XORed with its complement when inverting).
    [[gnu::always_inline]] void stroke(int j, int n, std::uint32_t value) {
      const std::uint32_t k = Invert ? ~value : value;
      if constexpr (Clip) {
        for (; n > 0; --n, j += step_) {
          if (place(j)) written(k);
        }
      } else {
        place(j);
        written(k);
        followSteps(j + step_, n - 1, k);
      }
    }

    // Notes the last tile's pixels and hands the state back to the writer.
    void finish(DirectPixels& writer) {
      noteTile();
      writer.tileX_ = tileX_;
      writer.tileY_ = tileY_;
      writer.tileTop_ = tileTop_;
    }

   private:
    static constexpr int mx = MirrorX ? -1 : 0, my = MirrorY ? -1 : 0;
    static constexpr std::uint32_t kOutside = ~((kTile - 1u) | ((kTile - 1u) << 16));
    static constexpr std::uint32_t kNone = ~0u;
    // An image runs monotonically in x and in y, so the pixels it puts in a
    // tile lie in the box of the first and the last of them. Such boxes are
    // noted as written for pieces of a few pixels (so that they hold little
    // else), when the image leaves the tile, and at its end.
    static constexpr int kPiece = 8;

    // Places the pixel of point j; false when it is clipped away. pos_ holds
    // the last placed pixel's position when it is called. Out of the loops,
    // which keep their registers for the steps.
    [[gnu::noinline]] bool place(int j) {
      const auto ux = static_cast<unsigned>((q_[j].x ^ mx) + cx_), uy = static_cast<unsigned>((q_[j].y ^ my) + cy_);
      if (Clip && (ux >= width_ || uy >= height_)) return false;
      unsigned lx = ux - tileX_, ly = uy - tileY_;  // within the tile, unless wrapped around
      const bool newTile = (lx | ly) >= kTile;
      if (newTile) {
        noteTile();
        tileX_ = ux & ~(kTile - 1u);
        tileY_ = uy & ~(kTile - 1u);
        tileTop_ = tiles_.rowUnnoted(static_cast<int>(ux / kTile), static_cast<int>(tileY_));
        lx = ux - tileX_;
        ly = uy - tileY_;
      }
      offset_ = static_cast<std::ptrdiff_t>(ly * kRowBytes + lx * Depth::kBytes);
      pos_ = lx | (ly << 16);
      if (newTile || entry_ == kNone) entry_ = pos_;
      return true;
    }

    // The n pixels from point j on, each reached by its step from the one
    // before; a piece at a time, so that the loop over the pixels counts
    // only them.
    [[gnu::always_inline]] void followSteps(int j, int n, std::uint32_t k) {
      while (n > 0) {
        const int piece = std::min(n, pieceLeft_);
        std::ptrdiff_t offset = offset_;
        std::uint32_t pos = pos_;
        std::uint8_t* top = tileTop_;
        for (const int end = j + piece * step_; j != end; j += step_) {
          const unsigned c = stepInto_[j];
          offset += byteMove_[c];
          pos += posMove_[c];
          if (pos & kOutside) [[unlikely]] {
            pos_ = pos - posMove_[c];
            place(j);
            offset = offset_;
            pos = pos_;
            top = tileTop_;
          }
          write(top + offset, k);
        }
        offset_ = offset;
        pos_ = pos;
        n -= piece;
        if ((pieceLeft_ -= piece) == 0) notePiece();
      }
    }

    // The pixel just placed, written and counted for its piece.
    [[gnu::always_inline]] void written(std::uint32_t k) {
      write(tileTop_ + offset_, k);
      if (--pieceLeft_ == 0) notePiece();
    }

    [[gnu::always_inline]] static void write(std::uint8_t* p, std::uint32_t k) {
      if (Invert)
        Depth::flip(p, k);
      else
        Depth::put(p, k);
    }

    [[gnu::noinline]] void noteTile() {
      if (entry_ == kNone) return;
      const unsigned x0 = std::min(entry_ & 0xFFFF, pos_ & 0xFFFF), x1 = std::max(entry_ & 0xFFFF, pos_ & 0xFFFF);
      const unsigned y0 = std::min(entry_ >> 16, pos_ >> 16), y1 = std::max(entry_ >> 16, pos_ >> 16);
      tiles_.note(static_cast<int>(tileX_ + x0), static_cast<int>(tileY_ + y0), static_cast<int>(tileX_ + x1 + 1),
                  static_cast<int>(tileY_ + y1 + 1));
    }
    void notePiece() {
      noteTile();
      entry_ = pos_;
      pieceLeft_ = kPiece;
    }

    const TPoint* const q_;
    const unsigned width_, height_;
    const int cx_, cy_, step_;
    const std::uint8_t* const stepInto_;
    // Per step code: the move of the pixel's byte offset and of its position.
    std::ptrdiff_t byteMove_[4];
    std::uint32_t posMove_[4];
    tiles::Writer tiles_;
    unsigned tileX_, tileY_;
    std::uint8_t* tileTop_;
    std::ptrdiff_t offset_ = 0;
    std::uint32_t pos_ = 0;
    std::uint32_t entry_ = kNone;  // the first pixel's position in this tile
    int pieceLeft_ = kPiece;
  };

  // strokeImage for one image's mirroring: the pen's runs along the image,
  // and the gaps where the brush colours them. Not inlined into its caller,
  // so that the walk's loop has the registers to itself.
  template <bool MirrorX, bool MirrorY>
  __attribute__((noinline)) void strokeMirrored(const TPoint* q, const std::uint8_t* steps, const QuarterImage& image,
                                                PenPattern& pattern, std::uint32_t pen, std::uint32_t brush,
                                                bool solidBrush) {
    Walk<MirrorX, MirrorY> walk(*this, q, steps, image);
    PenPattern at = pattern;
    int i = image.first;
    for (int count = image.count; count > 0;) {
      const int run = std::min(count, at.left);
      if (!at.gap || solidBrush) walk.stroke(i, run, at.gap ? brush : pen);
      i += run * image.step;
      count -= run;
      at.advance(run);
    }
    walk.finish(*this);
    pattern = at;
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
  // 24- and 32-bit pixels are written in place; without clipping when the
  // box lies inside the bitmap, as a preview mostly does.
  const bool inside = ox >= 0 && oy >= 0 && ox + w <= bw && oy + h <= bh;
  pixels::withDepth(bitmap.BitsPerPixel(), [&](auto depth) {
    using Depth = decltype(depth);
    if constexpr (Depth::kBytes >= 3) {
      auto direct = [&](auto invert) {
        constexpr bool kInvert = decltype(invert)::value;
        if (inside)
          stroke(DirectPixels<Depth, kInvert, false>(bitmap));
        else
          stroke(DirectPixels<Depth, kInvert, true>(bitmap));
      };
      rop == TRop2::NotXor ? direct(std::true_type{}) : direct(std::false_type{});
    } else {
      stroke(SpanPixels(bitmap, rop));
    }
  });
}

}  // namespace ellipse
