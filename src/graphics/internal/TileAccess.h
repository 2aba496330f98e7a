// The rasterisers' way into a bitmap's tiles, beside its public interface:
// a tile row at a time, for loops over many pixels of a row (or of a few
// rows of one tile) that would otherwise go through the bitmap per pixel.
// The bitmap's own writes go through it too, and so does the view that
// paints from the tiles without copying them.
//
// A tile row holds tiles::kSize pixels (rowBytes() bytes) of tile column tx,
// packed as PixelDepth.h reads them; pixels past the bitmap's right edge are
// padding. The rows below row y in the same tile follow rowBytes() apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/TBitmap.h"

namespace tiles {

// A bitmap's tile rows, read through `const TBitmap` (Reader) or written
// through `TBitmap` (Writer): the one pointer is all either holds, so that
// a rasteriser holding one holds no more than the bitmap's address.
template <class Bitmap>
class Rows {
 public:
  explicit Rows(Bitmap& bitmap) : bitmap_(&bitmap) {}

  int columns() const { return bitmap_->tilesX_; }
  std::size_t rowBytes() const { return bitmap_->TileRowBytes(); }
  // Row y of tile column tx.
  const std::uint8_t* row(int tx, int y) const { return tileAt(tx, y)->data + rowOffset(y); }

 protected:
  const TBitmap::TilePtr& tileAt(int tx, int y) const {
    return bitmap_->table_->tiles[static_cast<std::size_t>(y / kSize) * bitmap_->tilesX_ + tx];
  }
  std::size_t rowOffset(int y) const { return static_cast<std::size_t>(y % kSize) * rowBytes(); }

  Bitmap* bitmap_;
};

using Reader = Rows<const TBitmap>;

// Writing a tile row first gives the bitmap a copy of its own of a tile (or
// of the table of tiles) that it shares, which may throw EOutOfResources.
// Every write is noted in the bitmap's record of written pixels: rowForWrite
// notes the whole tile row; a writer that notes exactly what it writes takes
// rowUnnoted and notes through note().
class Writer : public Rows<TBitmap> {
 public:
  explicit Writer(TBitmap& bitmap) : Rows(bitmap) {}

  std::uint8_t* rowForWrite(int tx, int y) {
    note(tx * kSize, y, (tx + 1) * kSize, y + 1);
    return rowUnnoted(tx, y);
  }
  // Inlined into every writer: the ellipse outline asks for a row at each
  // tile it enters, and as a call this made its per-pixel loop longer.
  [[gnu::always_inline]] std::uint8_t* rowUnnoted(int tx, int y) {
    const TBitmap::TilePtr& at = tileAt(tx, y);
    TBitmap::Tile* tile = at.get();
    // Unshared table and tile: the common case while drawing.
    if (bitmap_->table_.use_count() != 1 || at.use_count() != 1) tile = &bitmap_->WritableTile(tx, y / kSize);
    return tile->data + rowOffset(y);
  }
  // Notes the pixels x0 <= x < x1, y0 <= y < y1, which lie in one tile.
  void note(int x0, int y0, int x1, int y1) { bitmap_->written_.Note(x0, y0, x1, y1); }

  // Whole tiles, for fills of large one-colour areas: tile (tx, ty) gets new
  // storage whose every pixel is `value`, or shares the storage of tile
  // (fromTx, fromTy), as a new bitmap does. Both note the whole tile.
  void fillTile(int tx, int ty, std::uint32_t value) { bitmap_->FillTile(tx, ty, value); }
  void shareTile(int tx, int ty, int fromTx, int fromTy) { bitmap_->ShareTile(tx, ty, fromTx, fromTy); }
};

}  // namespace tiles
