// TBitmap: a device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel
// with its colour table or bit-field masks, and the canvas that draws on it.
//
// Pixels live in square tiles of kTile × kTile pixels. A bitmap holds a table
// of references to its tiles, and the table itself is shared too: Assign makes
// the target share the source's table (no pixel is copied), and the first write
// to a shared table or tile gives the writer a private copy of just that table
// or tile. So an undo snapshot costs only the tiles that the next stroke
// touches, and a new single-colour bitmap costs one tile.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Types.h"

class TCanvas;

// Bit-field masks of a 16- or 32-bit bitmap. All zero means the plain layout:
// 5-5-5 for 16 bits, 8-8-8 in the low three bytes for 32 bits.
struct TBitFields {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  bool present() const { return red | green | blue; }
  friend bool operator==(const TBitFields&, const TBitFields&) = default;
};

// How a pen writes a pixel value.
enum class TRop2 : std::uint8_t {
  Copy,    // the pen value replaces the pixel
  NotXor,  // the pixel becomes ~(pixel ^ pen), within the pixel's bits
};

class TBitmap {
 public:
  static constexpr int kTile = 64;
  // The largest bitmap there may be: its tiles may take 1 GiB at most, and
  // there may be 2^18 of them (a table of 4 MiB; 32768 × 32768 pixels). A
  // larger size or depth is refused with EOutOfResources.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;
  static constexpr std::uint64_t kMaxTiles = std::uint64_t{1} << 18;
  // Whether a bitmap of that size and depth stays within those limits.
  static bool FitsInMemory(std::int64_t width, std::int64_t height, int bitsPerPixel);
  // The depths there are: 1, 4, 8, 16, 24 and 32 bits per pixel.
  static bool ValidDepth(int bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
           bitsPerPixel == 24 || bitsPerPixel == 32;
  }

  // An empty 0 × 0 bitmap of 24 bits per pixel.
  TBitmap();
  // A bitmap of the given size and depth whose every pixel value is `value`.
  TBitmap(int width, int height, int bitsPerPixel = 24, std::uint32_t value = 0);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  int BitsPerPixel() const { return bpp_; }
  const std::vector<std::uint32_t>& Palette() const { return palette_; }  // 0x00RRGGBB
  const TBitFields& Masks() const { return masks_; }
  bool Os2Header() const { return os2_; }
  void SetOs2Header(bool os2) { os2_ = os2; }

  // Changes the pixel format; the pixels become `value` everywhere. The colour
  // table is kept as given (it may be shorter than 2^bpp). Like every change
  // here that can fail, it leaves the bitmap as it was when it throws.
  void SetFormat(int bitsPerPixel, std::vector<std::uint32_t> palette = {}, TBitFields masks = {},
                 std::uint32_t value = 0);
  // Changes the size; the pixels that remain keep their values, new ones get `value`.
  void SetSize(int width, int height, std::uint32_t value = 0);
  void SetWidth(int width, std::uint32_t value = 0) { SetSize(width, height_, value); }
  void SetHeight(int height, std::uint32_t value = 0) { SetSize(width_, height, value); }

  // Makes this bitmap equal to src (size, format, colour table, masks, pixels)
  // and independent of it, sharing storage until one of the two is written.
  // The canvas of this bitmap and its drawing state stay.
  void Assign(const TBitmap& src);

  // Gives every tile storage of its own now, all of it in one block mapped
  // from the system with its pages in place, keeping the pixels. For a bitmap
  // about to be written whole (a picture read from a file): its rows then go
  // straight into their tiles instead of into a copy of a shared tile made
  // at each tile's first write. Throws EOutOfResources without memory for
  // it, the bitmap unchanged.
  void SeparateTiles();

  // The canvas that draws on this bitmap, made on first use; it lives as long
  // as the bitmap and keeps its drawing state across Assign.
  TCanvas& Canvas();

  // Colour <-> pixel value. For colour tables the nearest entry, for 16 bits
  // and masks each channel truncated; for 24 and 32 bits the value 0x00RRGGBB.
  std::uint32_t ColorToValue(TColor color) const;
  TColor ValueToColor(std::uint32_t value) const;
  // The entry of the colour table nearest to (r, g, b) by squared distance,
  // the first of equally near ones; 0 for an empty table.
  std::uint32_t NearestEntry(int r, int g, int b) const;
  std::uint32_t ValueMask() const { return bpp_ >= 32 ? 0xFFFFFFFFu : ((1u << bpp_) - 1); }
  // The bits of a pixel value that carry its colour, on which colours are
  // compared: not the unused top bit of a 5-5-5 pixel nor the top byte of a
  // plain 32-bit one, which other programs may set.
  std::uint32_t ColorBits() const;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Pixel values; the point must lie inside the bitmap.
  std::uint32_t PixelValue(int x, int y) const;
  void SetPixelValue(int x, int y, std::uint32_t value);
  // The colour of a pixel, clInvalid outside the bitmap.
  TColor PixelColor(int x, int y) const;

  // Applies `value` with `rop` to the pixels x0 <= x < x1 of row y, clipped.
  void FillSpan(int y, int x0, int x1, std::uint32_t value, TRop2 rop);
  // Every pixel set to value (shares one tile).
  void Fill(std::uint32_t value);

  // Whole rows in the packed layout of a BMP row without padding
  // (RowBytes() bytes, most significant bits first for 1 and 4 bits).
  std::size_t RowBytes() const { return (static_cast<std::size_t>(width_) * bpp_ + 7) / 8; }
  void ReadRow(int y, std::uint8_t* dst) const;
  void WriteRow(int y, const std::uint8_t* src);

  // Direct tile access for the rasterisers' fast paths. A tile row holds
  // kTile pixels (TileRowBytes() bytes) of tile column tx; pixels past the
  // bitmap's right edge are padding. The rows below row y in the same tile
  // follow TileRowBytes() apart. TileRowForWrite notes the tile's row y as
  // written; a writer that reaches other rows through the pointer notes
  // them itself.
  int TileColumns() const { return tilesX_; }
  std::size_t TileRowBytes() const { return static_cast<std::size_t>(kTile) * bpp_ / 8; }
  const std::uint8_t* TileRow(int tx, int y) const {
    return TileAt(tx, y)->data + RowOffset(y);
  }
  std::uint8_t* TileRowForWrite(int tx, int y) {
    NoteWritten(tx * kTile, y, (tx + 1) * kTile, y + 1);
    return TileRowUnnoted(tx, y);
  }
  // The same, noting nothing: for a writer that notes exactly what it
  // writes itself, through NoteWritten.
  std::uint8_t* TileRowUnnoted(int tx, int y) {
    Tile* tile = TileAt(tx, y).get();
    // Unshared table and tile: the common case while drawing.
    if (table_.use_count() != 1 || TileAt(tx, y).use_count() != 1) tile = &WritableTile(tx, y / kTile);
    return tile->data + RowOffset(y);
  }

  // The record of written pixels, kept for a view that shows the bitmap and
  // wants to bring only what changed up to date. Every write of this class
  // notes itself; a new size, format or content (Assign, Fill) counts as
  // changing every pixel, except that an Assign between bitmaps of one
  // size and format notes just the tiles whose storage differs, so an undo
  // costs the view what the undone stroke touched.
  //
  // Notes the pixels x0 <= x < x1, y0 <= y < y1, which lie in one tile.
  void NoteWritten(int x0, int y0, int x1, int y1) {
    if (allWritten_) return;
    const std::size_t index = static_cast<std::size_t>(y0 / kTile) * tilesX_ + x0 / kTile;
    const int bx = x0 / kTile * kTile, by = y0 / kTile * kTile;
    const auto a = static_cast<std::uint8_t>(x0 - bx), b = static_cast<std::uint8_t>(x1 - bx);
    const auto top = static_cast<std::uint8_t>(y0 - by), bottom = static_cast<std::uint8_t>(y1 - by);
    TileBounds& bounds = writtenBounds_[index];
    if (bounds.x1 == 0) {
      bounds = {a, top, b, bottom};
      writtenTiles_.push_back(static_cast<std::uint32_t>(index));
    } else {
      bounds.x0 = std::min(bounds.x0, a);
      bounds.y0 = std::min(bounds.y0, top);
      bounds.x1 = std::max(bounds.x1, b);
      bounds.y1 = std::max(bounds.y1, bottom);
    }
    RowSpan* span = &written_[index * kTile + static_cast<std::size_t>(y0 - by)];
    for (int y = y0; y < y1; ++y, ++span) {
      if (span->x1 == 0) {
        *span = {a, b};
      } else {
        span->x0 = std::min(span->x0, a);
        span->x1 = std::max(span->x1, b);
      }
    }
  }
  // Hands the record over and starts a new one. True: every pixel counts as
  // written. False: `bounds` holds, for each written tile (in rows of tiles
  // from the top, left to right), the bounds of its writes, in bitmap
  // pixels within the bitmap; with `rows`, kTile entries per written tile
  // follow there, in the same order: the written columns of each of the
  // tile's rows, in the tile's own pixels.
  struct RowSpan {
    std::uint8_t x0 = 0, x1 = 0;  // x1 == 0: none
  };
  bool TakeWritten(std::vector<TRect>& bounds, std::vector<RowSpan>* rows = nullptr);

  // Whole tiles, for fills of large one-colour areas: tile (tx, ty) gets new
  // storage whose every pixel is `value` (the old pixels are not copied), or
  // shares the storage of tile (fromTx, fromTy), as a new bitmap does.
  void FillTile(int tx, int ty, std::uint32_t value);
  void ShareTile(int tx, int ty, int fromTx, int fromTy);

  // For tests and memory accounting: whether the two bitmaps share any pixel
  // storage, and how many distinct tiles this bitmap refers to.
  bool SharesPixelsWith(const TBitmap& other) const;
  std::size_t DistinctTiles() const;
  // Total bytes of tile storage ever copied or created, for tests of sharing.
  static std::size_t TileBytesAllocated();

 private:
  struct TileBlock;
  // A tile's pixels: storage of its own, or a part of a block of many
  // tiles' storage that lives as long as one of them does.
  struct Tile {
    std::uint8_t* data = nullptr;
    std::unique_ptr<std::uint8_t[]> own;
    std::shared_ptr<const TileBlock> block;
  };
  using TilePtr = std::shared_ptr<Tile>;
  struct TileTable {
    std::vector<TilePtr> tiles;  // row-major, tilesX_ × tilesY_
  };

  const TilePtr& TileAt(int tx, int y) const {
    return table_->tiles[static_cast<std::size_t>(y / kTile) * tilesX_ + tx];
  }
  std::size_t RowOffset(int y) const { return static_cast<std::size_t>(y % kTile) * TileRowBytes(); }

  std::size_t TileBytes() const { return TileRowBytes() * kTile; }
  TilePtr NewTile() const;
  TilePtr MakeTile(std::uint32_t value) const;
  TileTable& WritableTable();
  Tile& WritableTile(int tx, int ty);
  void Reallocate(std::uint32_t value);
  // Takes the size and the pixels of `next`, a bitmap of this one's depth
  // made aside; cannot fail.
  void TakeStorage(TBitmap& next) noexcept;

  // The bounds of a tile's writes in its own pixels; x1 == 0: none.
  struct TileBounds {
    std::uint8_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  void NoteAllWritten() {
    allWritten_ = true;
    writtenTiles_.clear();
  }

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 24;
  int tilesX_ = 0;
  int tilesY_ = 0;
  std::vector<std::uint32_t> palette_;
  TBitFields masks_;
  bool os2_ = false;
  std::shared_ptr<TileTable> table_;
  std::unique_ptr<TCanvas> canvas_;
  bool allWritten_ = true;
  std::vector<RowSpan> written_;      // per tile row, kTile per tile, while !allWritten_
  std::vector<TileBounds> writtenBounds_;  // per tile
  std::vector<std::uint32_t> writtenTiles_;
};
