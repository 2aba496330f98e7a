/*
 * Resets only the tiles that were written, so a take costs by the writes and not by the bitmap's
 * size. NoteAll allocates nothing: the next Take sizes the per-tile arrays, and until then Note
 * returns early.
 */
#include "graphics/WrittenPixels.h"

#include <utility>

void TWrittenPixels::NoteAll(int width, int height) noexcept {
  all_ = true;
  width_ = width;
  height_ = height;
  // Rounds up to count a partial last tile, in 64 bits so the sum cannot overflow int.
  tilesX_ = static_cast<int>((std::int64_t{width} + tiles::kSize - 1) / tiles::kSize);
  tilesY_ = static_cast<int>((std::int64_t{height} + tiles::kSize - 1) / tiles::kSize);
  tiles_.clear();
}

bool TWrittenPixels::Take(std::vector<TRect>& bounds, std::vector<Columns>* rows) {
  constexpr int kTile = tiles::kSize;
  bounds.clear();
  if (rows) rows->clear();
  if (all_) {
    all_ = false;
    const std::size_t count = static_cast<std::size_t>(tilesX_) * tilesY_;
    rows_.assign(count * kTile, Columns{});
    bounds_.assign(count, TileBounds{});
    tiles_.clear();
    return true;
  }
  std::sort(tiles_.begin(), tiles_.end());
  for (const std::uint32_t index : tiles_) {
    // Emptied bounds make the next Note list this tile again.
    const TileBounds b = std::exchange(bounds_[index], TileBounds{});
    const int left = static_cast<int>(index % tilesX_) * kTile, top = static_cast<int>(index / tilesX_) * kTile;
    // Notes of whole tile rows include padding past the right edge, hence the clipping.
    bounds.push_back({left + b.x0, top + b.y0, std::min(width_, left + b.x1), std::min(height_, top + b.y1)});
    Columns* tileRows = &rows_[static_cast<std::size_t>(index) * kTile];
    if (rows) rows->insert(rows->end(), tileRows, tileRows + kTile);
    std::fill(tileRows + b.y0, tileRows + b.y1, Columns{});
  }
  tiles_.clear();
  return false;
}
