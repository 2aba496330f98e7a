// The flood fill: a scanline fill over the tiled storage. Runs of matching
// pixels are found a tile row at a time and painted with one memcpy per tile,
// and the pending work is a stack of row segments (memory grows with the
// number of open spans, not with the picture). The area is 4-connected, as
// the platform's surface fill: a one-pixel diagonal line stops it.
//
// Large one-colour areas go a tile at a time: a whole tile of the target
// value lies wholly in the area as soon as the fill reaches it (it is
// connected in itself), so it is painted at once, and all such tiles of one
// fill share one painted tile. From then on a bit per tile row stands for
// its pixels: set once the row is claimed, so no pixel of it is read again.
#include <algorithm>
#include <new>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/PenRaster.h"
#include "graphics/internal/PixelDepth.h"
#include "graphics/internal/TileAccess.h"

namespace {

// The pixels of value `target` (within the colour bits), painted `paint`.
// 8, 16 and 24 bits compare whole runs against a tile row of the target
// value; the other depths read pixel by pixel.
template <class Depth>
class SurfaceRegion {
 public:
  SurfaceRegion(TBitmap& bmp, std::uint32_t target, std::uint32_t paint)
      : bmp_(bmp),
        tiles_(bmp),
        width_(bmp.Width()),
        mask_(bmp.ColorBits()),
        target_(target & mask_),
        paint_(paint),
        targetRow_(byteSized ? Depth::repeated(target_, kTile) : std::vector<std::uint8_t>{}),
        paintRow_(byteSized ? Depth::repeated(paint, kTile) : std::vector<std::uint8_t>{}),
        tilesX_(tiles_.columns()),
        fullX_(bmp.Width() / kTile),
        fullY_(bmp.Height() / kTile) {
    if constexpr (byteSized) {
      const std::size_t tiles = static_cast<std::size_t>(tilesX_) * ((bmp.Height() + kTile - 1) / kTile);
      tileState_.assign(tiles, kUnchecked);
      rowsDone_.assign(tiles, 0);
    }
  }

  bool matches(int x, int y) const {
    const int tx = x / kTile;
    if (const std::uint64_t* done = wholeRows(tx, y)) return (*done & rowBit(y)) == 0;
    return (Depth::read(tiles_.row(tx, y), x % kTile) & mask_) == target_;
  }

  // Paints the run of matching pixels that starts at x (which matches) and
  // returns its end: the first pixel that does not match, or the width. Each
  // tile row is read and painted while it is at hand.
  int claimRight(int y, int x) {
    for (const tiles::Piece piece : tiles::pieces(x, width_)) {
      const int tx = piece.tile, base = piece.base;
      if (std::uint64_t* done = reachWhole(tx, y)) {
        if (*done & rowBit(y)) return piece.x0;
        *done |= rowBit(y);
        continue;
      }
      const std::uint8_t* row = tiles_.row(tx, y);
      const int end = piece.to();
      const int a = piece.from();
      int i = a;
      if constexpr (byteSized) {
        if (std::memcmp(row + i * kBytes, targetRow_.data(), static_cast<std::size_t>(end - i) * kBytes) == 0) {
          i = end;
        } else {
          while (i + 8 <= end && std::memcmp(row + i * kBytes, targetRow_.data(), 8 * kBytes) == 0) i += 8;
        }
      }
      // Pixel by pixel, by colour: the bytes of a pixel may differ from the
      // target's in bits that carry no colour.
      while (i < end && (Depth::read(row, i) & mask_) == target_) ++i;
      paintTileRow(tx, y, a, i);
      if (i < end) return base + i;
    }
    return width_;
  }

  // Paints the run of matching pixels that ends just before x and returns
  // its first pixel (x itself when x - 1 does not match).
  int claimLeft(int y, int x) {
    const int own = x < width_ ? x / kTile : -1;  // claimRight claims the row of x's own tile
    while (x > 0) {
      const tiles::Piece piece = tiles::pieceIn((x - 1) / kTile, 0, x);
      const int tx = piece.tile, base = piece.base;
      if (std::uint64_t* done = reachWhole(tx, y)) {
        if (*done & rowBit(y)) return x;
        if (tx != own) *done |= rowBit(y);
        x = base;
        continue;
      }
      const std::uint8_t* row = tiles_.row(tx, y);
      const int last = piece.to() - 1;
      int i = last;
      if constexpr (byteSized) {
        if (std::memcmp(row, targetRow_.data(), static_cast<std::size_t>(i + 1) * kBytes) == 0) {
          i = -1;
        } else {
          while (i >= 7 && std::memcmp(row + (i - 7) * kBytes, targetRow_.data(), 8 * kBytes) == 0) i -= 8;
        }
      }
      while (i >= 0 && (Depth::read(row, i) & mask_) == target_) --i;
      paintTileRow(tx, y, i + 1, last + 1);
      if (i >= 0) return base + i + 1;
      x = base;
    }
    return 0;
  }

  // The first matching pixel in [x, last], or last + 1.
  int nextMatch(int y, int x, int last) const {
    for (const tiles::Piece piece : tiles::pieces(x, last + 1)) {
      if (const std::uint64_t* done = wholeRows(piece.tile, y)) {
        if ((*done & rowBit(y)) == 0) return piece.x0;
        continue;
      }
      const std::uint8_t* row = tiles_.row(piece.tile, y);
      for (int i = piece.from(); i < piece.to(); ++i) {
        if ((Depth::read(row, i) & mask_) == target_) return piece.base + i;
      }
    }
    return last + 1;
  }

  // Paints the pixels [a, b) of tile column tx in row y.
  void paintTileRow(int tx, int y, int a, int b) {
    if (a >= b) return;
    if constexpr (byteSized) {
      std::memcpy(tiles_.rowForWrite(tx, y) + a * kBytes, paintRow_.data(), static_cast<std::size_t>(b - a) * kBytes);
    } else {
      bmp_.FillSpan(y, tx * kTile + a, tx * kTile + b, paint_, TRop2::Copy);
    }
  }

 private:
  static constexpr int kTile = TBitmap::kTile;
  static constexpr bool byteSized = Depth::kBits == 8 || Depth::kBits == 16 || Depth::kBits == 24;
  static constexpr int kBytes = Depth::kBytes;
  enum TileState : std::uint8_t { kUnchecked, kMixed, kWhole };

  std::size_t tileIndex(int tx, int y) const { return static_cast<std::size_t>(y / kTile) * tilesX_ + tx; }
  static std::uint64_t rowBit(int y) { return std::uint64_t{1} << (y % kTile); }
  // The claimed-rows bits of the tile of column tx at row y when it is a
  // whole tile of the area, else null.
  const std::uint64_t* wholeRows(int tx, int y) const {
    if constexpr (byteSized) {
      const std::size_t t = tileIndex(tx, y);
      if (tileState_[t] == kWhole) return &rowsDone_[t];
    }
    return nullptr;
  }

  // As wholeRows, for a claim: a claim reaching a tile for the first time
  // looks at all of it and paints it when every pixel has the target value.
  std::uint64_t* reachWhole(int tx, int y) {
    if constexpr (byteSized) {
      const std::size_t t = tileIndex(tx, y);
      if (tileState_[t] == kUnchecked) tileState_[t] = paintIfWhole(tx, y / kTile) ? kWhole : kMixed;
      if (tileState_[t] == kWhole) return &rowsDone_[t];
    }
    return nullptr;
  }

  bool paintIfWhole(int tx, int ty) {
    if (tx >= fullX_ || ty >= fullY_) return false;  // edge tiles hold padding
    const std::size_t rowBytes = tiles_.rowBytes();
    for (int r = 0; r < kTile; ++r) {
      if (std::memcmp(tiles_.row(tx, ty * kTile + r), targetRow_.data(), rowBytes) != 0) return false;
    }
    if (paintedTx_ < 0) {
      tiles_.fillTile(tx, ty, paint_);
      paintedTx_ = tx;
      paintedTy_ = ty;
    } else {
      tiles_.shareTile(tx, ty, paintedTx_, paintedTy_);
    }
    return true;
  }

  TBitmap& bmp_;
  tiles::Writer tiles_;
  int width_;
  std::uint32_t mask_;
  std::uint32_t target_;
  std::uint32_t paint_;
  std::vector<std::uint8_t> targetRow_;
  std::vector<std::uint8_t> paintRow_;
  int tilesX_;
  int fullX_, fullY_;  // tiles wholly inside the bitmap, per axis
  std::vector<std::uint8_t> tileState_;  // per tile
  std::vector<std::uint64_t> rowsDone_;  // per whole tile: bit r once its row r is claimed
  int paintedTx_ = -1, paintedTy_ = -1;  // the first whole tile, which the others share
};

// The pixels not of value `border` that were not painted yet. Painting may
// leave a pixel inside the area, so a bit per pixel records what is done.
class BorderRegion {
 public:
  BorderRegion(TBitmap& bmp, std::uint32_t border, std::uint32_t paint, TRop2 rop)
      : bmp_(bmp),
        width_(bmp.Width()),
        mask_(bmp.ColorBits()),
        border_(border & mask_),
        paint_(paint),
        rop_(rop),
        done_(static_cast<std::size_t>(bmp.Width()) * bmp.Height(), false) {}

  bool matches(int x, int y) const {
    return !done_[index(x, y)] && (bmp_.PixelValue(x, y) & mask_) != border_;
  }
  int claimRight(int y, int x) {
    const int from = x;
    while (x < width_ && matches(x, y)) ++x;
    paint(y, from, x);
    return x;
  }
  int claimLeft(int y, int x) {
    const int to = x;
    while (x > 0 && matches(x - 1, y)) --x;
    paint(y, x, to);
    return x;
  }
  int nextMatch(int y, int x, int last) const {
    while (x <= last && !matches(x, y)) ++x;
    return std::min(x, last + 1);
  }
 private:
  // Paints [a, b) of row y.
  void paint(int y, int a, int b) {
    if (a >= b) return;
    std::fill(done_.begin() + static_cast<std::ptrdiff_t>(index(a, y)),
              done_.begin() + static_cast<std::ptrdiff_t>(index(b - 1, y)) + 1, true);
    bmp_.FillSpan(y, a, b, paint_, rop_);
  }

  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  TBitmap& bmp_;
  int width_;
  std::uint32_t mask_;
  std::uint32_t border_;
  std::uint32_t paint_;
  TRop2 rop_;
  std::vector<bool> done_;
};

// The scanline fill proper: each stack entry is a painted segment [xl, xr]
// of row y whose neighbours in row y + dy are still to be looked at. The
// region paints every run as it finds it (claimLeft, claimRight), so a
// pixel once painted no longer matches.
template <class Region>
void spanFill(Region& region, int height, int x, int y) {
  struct Segment {
    int y, xl, xr, dy;
  };
  std::vector<Segment> stack;
  auto push = [&](int row, int l, int r, int dy) {
    if (row + dy >= 0 && row + dy < height) stack.push_back({row, l, r, dy});
  };
  int l = region.claimLeft(y, x);
  int r = region.claimRight(y, x) - 1;
  push(y, l, r, 1);
  push(y, l, r, -1);
  while (!stack.empty()) {
    const Segment s = stack.back();
    stack.pop_back();
    const int row = s.y + s.dy;
    int at = s.xl;
    if (region.matches(at, row)) {
      l = region.claimLeft(row, at);
      // The run reaches left of the parent segment: look back up there too.
      if (l < s.xl) push(row, l, s.xl - 1, -s.dy);
    } else {
      at = region.nextMatch(row, at + 1, s.xr);
      if (at > s.xr) continue;
      l = at;
    }
    for (;;) {
      r = region.claimRight(row, at) - 1;
      push(row, l, r, s.dy);
      if (r > s.xr) push(row, s.xr + 1, r, -s.dy);
      at = region.nextMatch(row, r + 2, s.xr);
      if (at > s.xr) break;
      l = at;
    }
  }
}

template <class Depth>
void surfaceFill(TBitmap& bmp, int x, int y, std::uint32_t target, std::uint32_t paint) {
  SurfaceRegion<Depth> region(bmp, target, paint);
  spanFill(region, bmp.Height(), x, y);
}

}  // namespace

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  // Memory that runs out for the fill's own bookkeeping (its stack of spans,
  // its marks) is a failure of the drawing, as it is when it runs out for
  // the tiles the fill paints: one message, whichever allocation meets it.
  try {
    Fill(x, y, color, style);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources();
  }
}

void TCanvas::Fill(int x, int y, TColor color, TFillStyle style) {
  TBitmap& bmp = bitmap_;
  if (!bmp.Contains(x, y) || Brush.Style() == bsClear) return;
  const std::uint32_t mask = bmp.ColorBits();
  const std::uint32_t colorValue = ValueOf(color) & mask;
  const std::uint32_t start = bmp.PixelValue(x, y) & mask;
  const std::uint32_t brush = ValueOf(Brush.Color());
  // The brush is applied with the pen's mix mode, as the platform does.
  const TRop2 rop = penraster::rop2(Pen.Mode);

  if (style == fsBorder) {
    if (start == colorValue) return;
    BorderRegion region(bmp, colorValue, brush, rop);
    spanFill(region, bmp.Height(), x, y);
    return;
  }

  // Colours are compared as pixel values, on their colour bits: a start
  // pixel whose value is not the value of `color` fills nothing.
  if (start != colorValue) return;
  // Every pixel of the area has the same value, so it gets the same new one.
  const std::uint32_t paint =
      rop == TRop2::NotXor ? (~(start ^ brush) & bmp.ValueMask()) : (brush & bmp.ValueMask());
  if ((paint & mask) == start) return;
  pixels::withDepth(bmp.BitsPerPixel(),
                    [&](auto depth) { surfaceFill<decltype(depth)>(bmp, x, y, start, paint); });
}
