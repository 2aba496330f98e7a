// TBitmap: a device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel
// with its colour table or bit-field masks, and the canvas that draws on it.
//
// Pixels live in square tiles of kTile × kTile pixels (Tiles.h). A bitmap holds a table
// of references to its tiles, and the table itself is shared too: Assign makes
// the target share the source's table (no pixel is copied), and the first write
// to a shared table or tile gives the writer a private copy of just that table
// or tile. So an undo snapshot costs only the tiles that the next stroke
// touches, and a new single-colour bitmap costs one tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Tiles.h"
#include "graphics/Types.h"
#include "graphics/WrittenPixels.h"

class TCanvas;
namespace tiles {
template <class Bitmap>
class Rows;
class Writer;
}  // namespace tiles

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
  static constexpr int kTile = tiles::kSize;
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
  // from the system, keeping the pixels. For a bitmap about to be written
  // whole (a picture read from a file): its rows then go straight into their
  // tiles instead of into a copy of a shared tile made at each tile's first
  // write. The block's pages are put in place at once (Pages::Now), or each
  // as it is first written (Pages::AsWritten: for a bitmap filled while
  // other memory is given back, a decoded picture moved in a band at a
  // time, so that the two are never held whole side by side). Throws
  // EOutOfResources without memory for it, the bitmap unchanged.
  enum class Pages { Now, AsWritten };
  void SeparateTiles(Pages pages = Pages::Now);
  // After SeparateTiles(Pages::AsWritten): the pages of the tiles of rows
  // y0 .. y1 - 1 put in place now, all at once, which costs less than a
  // page at a time as they are first written: for a bitmap written whole
  // a band at a time, whose first rows are wanted soon.
  void PlacePages(int y0, int y1);

  // The canvas that draws on this bitmap, made on first use; it lives as long
  // as the bitmap and keeps its drawing state across Assign.
  TCanvas& Canvas();

  // Colour <-> pixel value. For colour tables the nearest entry, for 16 bits
  // and masks each channel truncated; for 24 and 32 bits the value 0x00RRGGBB.
  // A two-colour bitmap tells a colour that is not in its table by the
  // background colour: the entry nearest to the background for the
  // background itself, the other entry for every other colour. A canvas
  // draws with its brush's colour as the background (TCanvas::ValueOf);
  // white is a fresh canvas's.
  std::uint32_t ColorToValue(TColor color, TColor background = clWhite) const {
    // The common formats without a call: a pen's colour is asked for at
    // every line a stroke draws.
    if (bpp_ == 24 || (bpp_ == 32 && !masks_.present())) {
      return (static_cast<std::uint32_t>(colorRed(color)) << 16) | (static_cast<std::uint32_t>(colorGreen(color)) << 8) |
             static_cast<std::uint32_t>(colorBlue(color));
    }
    return MappedValue(color, background);
  }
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
  void WriteRow(int y, const std::uint8_t* src) { WriteRow(y, src, RowBytes()); }
  // Only the first `bytes` bytes of the row (at most RowBytes()): the rest
  // of the row keeps its pixels.
  void WriteRow(int y, const std::uint8_t* src, std::size_t bytes);

  // The record of the pixels written since a view last took it (see
  // WrittenPixels.h). Every write of this class notes itself, as do the
  // rasterisers that write the tiles directly; a new size, format or
  // content (Assign, Fill) counts as changing every pixel, except that an
  // Assign between bitmaps of one size and format notes just the tiles
  // whose storage differs, so an undo costs the view what the undone
  // stroke touched.
  TWrittenPixels& Written() { return written_; }

  // For tests and memory accounting: whether the two bitmaps share any pixel
  // storage, and how many distinct tiles this bitmap refers to.
  bool SharesPixelsWith(const TBitmap& other) const;
  std::size_t DistinctTiles() const;
  // Total bytes of tile storage ever copied or created, for tests of sharing.
  static std::size_t TileBytesAllocated();

 private:
  // Tile rows are reached through these (graphics/internal/TileAccess.h),
  // by the rasterisers and by this class itself.
  template <class Bitmap>
  friend class tiles::Rows;
  friend class tiles::Writer;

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

  // ColorToValue by the colour table or the bit fields.
  std::uint32_t MappedValue(TColor color, TColor background) const;
  std::size_t TileRowBytes() const { return static_cast<std::size_t>(kTile) * bpp_ / 8; }
  std::size_t TileBytes() const { return TileRowBytes() * kTile; }
  TilePtr NewTile() const;
  TilePtr MakeTile(std::uint32_t value) const;
  TileTable& WritableTable();
  Tile& WritableTile(int tx, int ty);
  // Tile (tx, ty) made new with every pixel `value` (the old pixels are not
  // copied), or made to share the storage of tile (fromTx, fromTy).
  void FillTile(int tx, int ty, std::uint32_t value);
  void ShareTile(int tx, int ty, int fromTx, int fromTy);
  void Reallocate(std::uint32_t value);
  // Takes the size and the pixels of `next`, a bitmap of this one's depth
  // made aside; cannot fail.
  void TakeStorage(TBitmap& next) noexcept;

  // A channel of a 16- or 32-bit pixel: its mask, and the mask's lowest bit
  // and width, worked out when the format is set, since colours and values
  // are converted per pixel.
  struct Field {
    std::uint32_t mask;
    int shift;
    int bits;
  };
  struct Fields {
    Field red, green, blue;
  };
  static Fields FieldsOf(int bitsPerPixel, const TBitFields& masks);

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 24;
  int tilesX_ = 0;
  int tilesY_ = 0;
  std::vector<std::uint32_t> palette_;
  TBitFields masks_;
  Fields fields_ = FieldsOf(24, {});
  bool os2_ = false;
  std::shared_ptr<TileTable> table_;
  std::unique_ptr<TCanvas> canvas_;
  TWrittenPixels written_;
};
