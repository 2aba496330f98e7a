// The square tiles a bitmap keeps its pixels in, and how a span of pixels
// falls into them. Everything that walks a bitmap a tile at a time (the
// bitmap itself, the rasterisers, the record of written pixels, the view
// that paints from the tiles) cuts its spans with these, along either axis.
#pragma once

#include <algorithm>

namespace tiles {

// Tiles are kSize × kSize pixels; tile t of an axis holds its pixels
// t * kSize up to (t + 1) * kSize.
constexpr int kSize = 64;

// The part [x0, x1) of a span that lies in one tile, `tile`, whose first
// pixel is `base`; from() and to() are the same part in the tile's own pixels.
struct Piece {
  int tile;
  int base;
  int x0;
  int x1;
  int from() const { return x0 - base; }
  int to() const { return x1 - base; }
};

// The part of [x0, x1) in tile `tile` (empty, x0 >= x1, where they do not meet).
constexpr Piece pieceIn(int tile, int x0, int x1) {
  const int base = tile * kSize;
  return {tile, base, std::max(x0, base), std::min(x1, base + kSize)};
}

// The pieces of the span [x0, x1), x0 >= 0, from left to right: one for
// each tile it meets, none for an empty span.
class Pieces {
 public:
  constexpr Pieces(int x0, int x1) : x0_(x0), x1_(x1) {}

  struct End {};
  class Iterator {
   public:
    constexpr Iterator(int tile, int x0, int x1) : tile_(tile), x0_(x0), x1_(x1) {}
    constexpr Piece operator*() const { return pieceIn(tile_, x0_, x1_); }
    constexpr Iterator& operator++() {
      ++tile_;
      return *this;
    }
    constexpr bool operator!=(End) const { return x0_ < x1_ && tile_ * kSize < x1_; }

   private:
    int tile_, x0_, x1_;
  };
  constexpr Iterator begin() const { return {x0_ / kSize, x0_, x1_}; }
  constexpr End end() const { return {}; }

 private:
  int x0_, x1_;
};
constexpr Pieces pieces(int x0, int x1) { return {x0, x1}; }

}  // namespace tiles
