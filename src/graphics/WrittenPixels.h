// TWrittenPixels: the record of the pixels written to a bitmap, kept for a
// view that shows the bitmap and wants to bring only what changed up to
// date. The bitmap notes every write of its own here, and the rasterisers
// that write its tiles directly note what they write; the view takes the
// record before it paints, which starts a new one.
//
// It is kept per tile (tiles::kSize pixels square): the bounds of the
// tile's writes and, for each of its rows, the columns written. A new
// size, format or content of the bitmap counts as writing every pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/Tiles.h"
#include "graphics/Types.h"

class TWrittenPixels {
 public:
  // The written columns x0 <= x < x1 of one row of a tile, in the tile's
  // own pixels; x1 == 0: none.
  struct Columns {
    std::uint8_t x0 = 0, x1 = 0;
  };

  // Every pixel of the bitmap, now of this size, counts as written.
  void NoteAll(int width, int height) noexcept;
  bool AllNoted() const { return all_; }

  // Notes the pixels x0 <= x < x1, y0 <= y < y1, which lie in one tile.
  void Note(int x0, int y0, int x1, int y1) {
    if (all_) return;
    constexpr int kTile = tiles::kSize;
    const std::size_t index = static_cast<std::size_t>(y0 / kTile) * tilesX_ + x0 / kTile;
    const int bx = x0 / kTile * kTile, by = y0 / kTile * kTile;
    const auto a = static_cast<std::uint8_t>(x0 - bx), b = static_cast<std::uint8_t>(x1 - bx);
    const auto top = static_cast<std::uint8_t>(y0 - by), bottom = static_cast<std::uint8_t>(y1 - by);
    TileBounds& bounds = bounds_[index];
    if (bounds.x1 == 0) {
      bounds = {a, top, b, bottom};
      tiles_.push_back(static_cast<std::uint32_t>(index));
    } else {
      bounds.x0 = std::min(bounds.x0, a);
      bounds.y0 = std::min(bounds.y0, top);
      bounds.x1 = std::max(bounds.x1, b);
      bounds.y1 = std::max(bounds.y1, bottom);
    }
    Columns* row = &rows_[index * kTile + static_cast<std::size_t>(y0 - by)];
    for (int y = y0; y < y1; ++y, ++row) {
      if (row->x1 == 0) {
        *row = {a, b};
      } else {
        row->x0 = std::min(row->x0, a);
        row->x1 = std::max(row->x1, b);
      }
    }
  }

  // Hands the record over and starts a new one. True: every pixel counts as
  // written. False: `bounds` holds, for each written tile (in rows of tiles
  // from the top, left to right), the bounds of its writes, in bitmap
  // pixels within the bitmap; with `rows`, tiles::kSize entries per written
  // tile follow there, in the same order: the written columns of each of
  // the tile's rows.
  bool Take(std::vector<TRect>& bounds, std::vector<Columns>* rows = nullptr);

 private:
  // The bounds of a tile's writes in its own pixels; x1 == 0: none.
  struct TileBounds {
    std::uint8_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  bool all_ = true;
  int width_ = 0, height_ = 0;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<Columns> rows_;         // tiles::kSize per tile, while !all_
  std::vector<TileBounds> bounds_;    // per tile
  std::vector<std::uint32_t> tiles_;  // the tiles written, in the order first written
};
