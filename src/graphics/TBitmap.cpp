/*
 * Keeps a picture as a table of square tiles held by shared pointers, so that a plain fill, a
 * resized picture and an assigned bitmap can use the same pixels. Before a change, WritableTable
 * and WritableTile copy a table or tile that has another owner. Operations that replace the
 * storage build the new table first and put it in place last, so a failed allocation leaves the
 * old picture. Alongside the pixels, written_ is told which areas have changed. Colours are
 * matched to pixel values through the palette or through bit fields worked out once per format.
 */
#include "graphics/TBitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/TCanvas.h"
#include "graphics/internal/PixelDepth.h"
#include "graphics/internal/TileAccess.h"

namespace {
// A running total of bytes handed out, not of bytes in use: NewTile and SeparateTiles add to it,
// and releasing a tile takes nothing off.
std::size_t gTileBytesAllocated = 0;

// Expands a field of `bits` bits to 8 bits by repeating its high bits.
inline int expandField(std::uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<int>(v >> (bits - 8)) & 0xFF;
  std::uint32_t out = v << (8 - bits);
  // The 5-bit value 10011 starts as 10011000 and gets its top three bits again below, giving
  // 10011100, or 156. A full field thus reaches 255 and an empty one stays 0.
  for (int have = bits; have < 8; have += bits) out |= (v << (8 - bits)) >> have;
  return static_cast<int>(out & 0xFF);
}

inline int maskShift(std::uint32_t m) {
  int s = 0;
  // The test of m itself ends the loop for an empty mask, which gets shift 0.
  while (m && !(m & 1)) { m >>= 1; ++s; }
  return s;
}
inline int maskBits(std::uint32_t m) {
  m >>= maskShift(m);
  int b = 0;
  // Counts only the run that starts at the lowest set bit and stops at a gap: 0x07E0 gives 6 bits,
  // at shift 5.
  while (m & 1) { m >>= 1; ++b; }
  return b;
}

TBitFields effectiveMasks(int bpp, const TBitFields& m) {
  if (m.present()) return m;
  if (bpp == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}
}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, int bitsPerPixel, std::uint32_t value) {
  if (!ValidDepth(bitsPerPixel)) throw EGraphicsError(kInvalidPixelFormat);
  bpp_ = bitsPerPixel;
  fields_ = FieldsOf(bpp_, masks_);
  // A negative size counts as zero, for which Reallocate makes an empty table instead of failing.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Reallocate(value);
}

TBitmap::~TBitmap() = default;

std::size_t TBitmap::TileBytesAllocated() { return gTileBytesAllocated; }

// A tile with storage of its own, not yet written.
TBitmap::TilePtr TBitmap::NewTile() const {
  const std::size_t bytes = TileBytes();
  auto tile = std::make_shared<Tile>();
  // The nothrow form returns null on failure, so running out of pixel memory is reported as
  // EOutOfResources, as for a mapped block.
  tile->own.reset(new (std::nothrow) std::uint8_t[bytes]);
  if (!tile->own) throw EOutOfResources();
  tile->data = tile->own.get();
  gTileBytesAllocated += bytes;
  return tile;
}

// Storage mapped from the system for many tiles at once, zeroed, its pages
// put in place by the one call that maps it rather than one fault at a time
// as they are first written, unless they are to come as written.
struct TBitmap::TileBlock {
  TileBlock(std::size_t bytes, Pages pages) : size(bytes) {
    const int populate = pages == Pages::Now ? MAP_POPULATE : 0;
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    if (at == MAP_FAILED) throw EOutOfResources();
    base = static_cast<std::uint8_t*>(at);
  }
  // Runs when the last tile holding the block is gone, so a single surviving tile keeps the whole
  // mapping alive.
  ~TileBlock() { ::munmap(base, size); }
  TileBlock(const TileBlock&) = delete;
  TileBlock& operator=(const TileBlock&) = delete;
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
};

// Gives every table entry storage of its own inside one block, in table order. The pixels stay the
// same, so written_ is not told, and a bitmap that shares the old table keeps it.
void TBitmap::SeparateTiles(Pages pages) {
  // An empty bitmap has nothing to separate, and a mapping of zero bytes would fail.
  if (!table_ || table_->tiles.empty()) return;
  const std::size_t bytes = TileBytes(), count = table_->tiles.size();
  auto block = std::make_shared<const TileBlock>(bytes * count, pages);
  auto table = std::make_shared<TileTable>();
  table->tiles.reserve(count);
  // A block comes zeroed: tiles whose pixels are all zero need no copy.
  const Tile* checked = nullptr;
  bool zero = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Tile& from = *table_->tiles[i];
    // Neighbouring entries are often the same shared tile, as after a fill, so the result of the
    // scan is kept while the pointer repeats. A bitmap filled with one value is scanned once.
    if (&from != checked) {
      checked = &from;
      zero = std::all_of(from.data, from.data + bytes, [](std::uint8_t b) { return b == 0; });
    }
    auto tile = std::make_shared<Tile>();
    tile->data = block->base + i * bytes;
    tile->block = block;
    if (!zero) std::memcpy(tile->data, from.data, bytes);
    table->tiles.push_back(std::move(tile));
  }
  gTileBytesAllocated += bytes * count;
  table_ = std::move(table);
}

void TBitmap::PlacePages(int y0, int y1) {
  // Tiles from NewTile have no block and need nothing here; the first tile is asked on behalf of
  // all.
  if (!table_ || table_->tiles.empty() || !table_->tiles.front()->block) return;
  const TileBlock& block = *table_->tiles.front()->block;
  y0 = std::clamp(y0, 0, height_);
  // Clamping y1 to no less than y0 turns a reversed range into an empty one.
  y1 = std::clamp(y1, y0, height_);
  if (y0 == y1) return;
  // The block holds the tiles row by row, so the rows' tiles lie side by
  // side in it; the request takes whole pages.
  const std::size_t rowOfTiles = TileBytes() * static_cast<std::size_t>(tilesX_);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounded down because madvise requires a start on a page boundary: with pages of 4096 bytes,
  // offset 10000 becomes 8192. The end is that of the tile row holding y1 - 1, kept within the
  // block.
  const std::size_t from = y0 / kTile * rowOfTiles / page * page;
  const std::size_t to = std::min(block.size, (static_cast<std::size_t>(y1 - 1) / kTile + 1) * rowOfTiles);
  // Pages already written stay as they are. A system without the request
  // puts each page in place as it is first written, as before.
  ::madvise(block.base + from, to - from, MADV_POPULATE_WRITE);
}

TBitmap::TilePtr TBitmap::MakeTile(std::uint32_t value) const {
  TilePtr tile = NewTile();
  std::uint8_t* row = tile->data;
  const std::size_t rowBytes = TileRowBytes();
  // Only the first row is packed pixel by pixel; the others are byte copies of it. The callers
  // have already masked value to the depth.
  pixels::withDepth(bpp_, [&](auto depth) { depth.fill(row, 0, kTile, value); });
  for (int y = 1; y < kTile; ++y) std::memcpy(row + y * rowBytes, row, rowBytes);
  return tile;
}

bool TBitmap::FitsInMemory(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0) return true;
  // Bounding each side first keeps the product of the two tile counts within 64 bits.
  if (width > INT32_MAX || height > INT32_MAX) return false;
  const std::uint64_t tile = kTile;
  const std::uint64_t tiles =
      ((static_cast<std::uint64_t>(width) + tile - 1) / tile) * ((static_cast<std::uint64_t>(height) + tile - 1) / tile);
  if (tiles > kMaxTiles) return false;
  // Counts whole tiles, each with storage of its own. A new bitmap takes far less, but later
  // writes can separate every tile, so the worst case has to fit.
  return tiles * tile * tile * static_cast<std::uint64_t>(bitsPerPixel) / 8 <= kMaxBytes;
}

// Everything is made before anything of the bitmap changes, so that a
// failure leaves it as it was.
void TBitmap::Reallocate(std::uint32_t value) {
  if (!FitsInMemory(width_, height_, bpp_)) throw EOutOfResources();
  const bool empty = width_ <= 0 || height_ <= 0;
  // The sum is made in 64 bits, as a width near the top of int would overflow when rounded up to
  // whole tiles.
  const int tilesX = empty ? 0 : static_cast<int>((static_cast<std::int64_t>(width_) + kTile - 1) / kTile);
  const int tilesY = empty ? 0 : static_cast<int>((static_cast<std::int64_t>(height_) + kTile - 1) / kTile);
  auto table = std::make_shared<TileTable>();
  if (tilesX > 0) {
    TilePtr tile = MakeTile(value & ValueMask());
    // Every entry points to the same tile: a bitmap of 10 by 8 tiles starts as 80 pointers and one
    // tile of pixels. Writes separate them one at a time.
    table->tiles.assign(static_cast<std::size_t>(tilesX) * tilesY, tile);
  }
  tilesX_ = tilesX;
  tilesY_ = tilesY;
  table_ = std::move(table);
  written_.NoteAll(width_, height_);
}

// The step that cannot fail, run once everything else is ready. It takes size and table only, so
// depth, palette and masks are the caller's to set, and next is left without a table.
void TBitmap::TakeStorage(TBitmap& next) noexcept {
  width_ = next.width_;
  height_ = next.height_;
  tilesX_ = next.tilesX_;
  tilesY_ = next.tilesY_;
  table_ = std::move(next.table_);
  written_.NoteAll(width_, height_);
}

void TBitmap::SetFormat(int bitsPerPixel, std::vector<std::uint32_t> palette, TBitFields masks,
                        std::uint32_t value) {
  if (!ValidDepth(bitsPerPixel)) throw EGraphicsError(kInvalidPixelFormat);
  TBitmap next;
  next.bpp_ = bitsPerPixel;
  next.width_ = width_;
  next.height_ = height_;
  // Made at the new depth while this bitmap is still untouched, so a throw changes nothing. The
  // old pixels are not converted: the whole picture becomes value.
  next.Reallocate(value);
  // Entries that no pixel value can reach are dropped: 4 bits per pixel keep at most 16.
  if (bitsPerPixel <= 8 && palette.size() > (1u << bitsPerPixel)) palette.resize(1u << bitsPerPixel);
  bpp_ = bitsPerPixel;
  palette_ = bpp_ <= 8 ? std::move(palette) : std::vector<std::uint32_t>{};
  masks_ = (bpp_ == 16 || bpp_ == 32) ? masks : TBitFields{};
  fields_ = FieldsOf(bpp_, masks_);
  TakeStorage(next);
}

void TBitmap::SetSize(int width, int height, std::uint32_t value) {
  width = std::max(0, width);
  height = std::max(0, height);
  // At an unchanged size the pixels stay and value goes unused.
  if (width == width_ && height == height_) return;
  TBitmap next;
  next.bpp_ = bpp_;
  next.width_ = width;
  next.height_ = height;
  // Starts out filled with value, so whatever the copy below does not reach shows it.
  next.Reallocate(value);
  const int keepW = std::min(width_, width), keepH = std::min(height_, height);
  // Whole tiles that stay whole are shared; the rest is copied pixel by pixel.
  const tiles::Reader from(*this);
  tiles::Writer to(next);
  pixels::withDepth(bpp_, [&](auto depth) {
    for (const tiles::Piece rows : tiles::pieces(0, keepW > 0 ? keepH : 0)) {
      for (const tiles::Piece cols : tiles::pieces(0, keepW)) {
        // A kept area 2.5 tiles wide shares two tiles per row and copies half of the third. That
        // one cannot be shared, since its pixels past the kept edge must show value rather than
        // what the old tile holds there.
        if (cols.to() == kTile && rows.to() == kTile) {
          next.table_->tiles[static_cast<std::size_t>(rows.tile) * next.tilesX_ + cols.tile] =
              table_->tiles[static_cast<std::size_t>(rows.tile) * tilesX_ + cols.tile];
          continue;
        }
        for (int y = rows.x0; y < rows.x1; ++y) {
          const std::uint8_t* in = from.row(cols.tile, y);
          std::uint8_t* out = to.rowUnnoted(cols.tile, y);
          for (int x = cols.from(); x < cols.to(); ++x) depth.write(out, x, depth.read(in, x));
        }
      }
    }
  });
  TakeStorage(next);
}

void TBitmap::Assign(const TBitmap& src) {
  if (&src == this) return;
  std::vector<std::uint32_t> palette = src.palette_;  // the one step that can fail
  // A change of size, depth, palette or masks can alter how any pixel looks, so the whole picture
  // is noted without comparing tiles.
  if (written_.AllNoted() || width_ != src.width_ || height_ != src.height_ || bpp_ != src.bpp_ ||
      palette_ != src.palette_ || !(masks_ == src.masks_)) {
    written_.NoteAll(src.width_, src.height_);
  } else if (table_ != src.table_) {
    for (int ty = 0; ty < tilesY_; ++ty) {
      for (int tx = 0; tx < tilesX_; ++tx) {
        const std::size_t i = static_cast<std::size_t>(ty) * tilesX_ + tx;
        // Compares storage, not pixels: the same tile surely looks the same, while a different
        // tile is noted even if its pixels happen to match.
        if (table_->tiles[i] != src.table_->tiles[i])
          written_.Note(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile);
      }
    }
  }
  width_ = src.width_;
  height_ = src.height_;
  bpp_ = src.bpp_;
  tilesX_ = src.tilesX_;
  tilesY_ = src.tilesY_;
  palette_ = std::move(palette);
  masks_ = src.masks_;
  fields_ = src.fields_;
  os2_ = src.os2_;
  // Only the pointer is taken, so assigning costs no pixel memory; whichever bitmap is written
  // first makes its own table.
  table_ = src.table_;
}

TCanvas& TBitmap::Canvas() {
  // Made on first use and bound to this object, which is why Assign leaves it alone.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}

TBitmap::TileTable& TBitmap::WritableTable() {
  if (table_.use_count() > 1) {
    // Copies the pointers, not the pixels, and so gives every tile one more owner.
    auto copy = std::make_shared<TileTable>(*table_);
    table_ = std::move(copy);
  }
  return *table_;
}

TBitmap::Tile& TBitmap::WritableTile(int tx, int ty) {
  // The table has to come first: copying it raises the tiles' use counts, and only then does the
  // count below tell whether another table still uses this tile.
  TileTable& table = WritableTable();
  TilePtr& tile = table.tiles[static_cast<std::size_t>(ty) * tilesX_ + tx];
  if (tile.use_count() > 1) {
    TilePtr copy = NewTile();
    std::memcpy(copy->data, tile->data, TileBytes());
    tile = std::move(copy);
  }
  return *tile;
}

void TBitmap::FillTile(int tx, int ty, std::uint32_t value) {
  written_.Note(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile);
  // A new tile replaces the old one, so a shared tile need not be copied just to be overwritten.
  TilePtr tile = MakeTile(value & ValueMask());
  WritableTable().tiles[static_cast<std::size_t>(ty) * tilesX_ + tx] = std::move(tile);
}

void TBitmap::ShareTile(int tx, int ty, int fromTx, int fromTy) {
  written_.Note(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile);
  // Both entries now hold one tile, whose use count makes a later write to either of them copy it
  // first.
  TileTable& table = WritableTable();
  table.tiles[static_cast<std::size_t>(ty) * tilesX_ + tx] =
      table.tiles[static_cast<std::size_t>(fromTy) * tilesX_ + fromTx];
}

std::uint32_t TBitmap::PixelValue(int x, int y) const {
  // There is no range check here, nor in SetPixelValue; PixelColor tests the position before it
  // asks.
  return pixels::read(tiles::Reader(*this).row(x / kTile, y), x % kTile, bpp_);
}

void TBitmap::SetPixelValue(int x, int y, std::uint32_t value) {
  written_.Note(x, y, x + 1, y + 1);
  pixels::write(tiles::Writer(*this).rowUnnoted(x / kTile, y), x % kTile, bpp_, value & ValueMask());
}

TColor TBitmap::PixelColor(int x, int y) const {
  if (!Contains(x, y)) return clInvalid;
  return ValueToColor(PixelValue(x, y));
}

void TBitmap::FillSpan(int y, int x0, int x1, std::uint32_t value, TRop2 rop) {
  if (y < 0 || y >= height_) return;
  // x1 is exclusive. The span is clipped to the picture, so callers may pass one that hangs over
  // either side.
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x0 >= x1) return;
  value &= ValueMask();
  // For 8 bits, pixel 0x33 and value 0x0F: the XOR is 0x3C and its complement 0xC3, the same as
  // 0x33 ^ 0xF0. One XOR with k therefore does the work, and repeating it restores the pixel.
  const bool invert = rop == TRop2::NotXor;
  // ~(pixel ^ value) is pixel ^ ~value: an inverting value that is all ones changes nothing.
  const std::uint32_t k = invert ? (~value & ValueMask()) : value;
  // Leaves before any tile is separated or noted as written.
  if (invert && k == 0) return;
  tiles::Writer out(*this);
  pixels::withDepth(bpp_, [&](auto depth) {
    for (const tiles::Piece piece : tiles::pieces(x0, x1)) {
      out.note(piece.x0, y, piece.x1, y + 1);
      std::uint8_t* row = out.rowUnnoted(piece.tile, y);
      if (invert)
        depth.invert(row, piece.from(), piece.to(), k);
      else
        depth.fill(row, piece.from(), piece.to(), k);
    }
  });
}

// Builds a new table around one tile instead of writing over the old ones, so filling also frees
// this bitmap's hold on its former tiles.
void TBitmap::Fill(std::uint32_t value) { Reallocate(value); }

void TBitmap::ReadRow(int y, std::uint8_t* dst) const {
  const tiles::Reader in(*this);
  const std::size_t total = RowBytes();
  const std::size_t per = TileRowBytes();
  std::size_t done = 0;
  for (int tx = 0; tx < tilesX_; ++tx) {
    // The last tile usually reaches past the picture, so its part is cut to what the row still
    // needs: 300 bytes at 128 per tile go as 128, 128 and 44. dst must have room for RowBytes().
    const std::size_t n = std::min(per, total - done);
    std::memcpy(dst + done, in.row(tx, y), n);
    done += n;
  }
}

namespace {
// Copies whole 16-byte blocks past the caches into `to` (16-byte aligned),
// the rest as usual: a picture far larger than the caches is written once
// and read back a part at a time, and stores that skip the caches do not
// first read in the memory they are about to overwrite.
void copyPastCaches(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
#if defined(__SSE2__)
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
  // The tail of fewer than 16 bytes: for n = 40 the loop stops at 32 and 8 are copied here.
  std::memcpy(to + i, from + i, n - i);
#else
  std::memcpy(to, from, n);
#endif
}

// A picture whose pixels fill this much memory is written past the caches.
constexpr std::uint64_t kStreamingBytes = std::uint64_t{32} << 20;
}  // namespace

void TBitmap::WriteRow(int y, const std::uint8_t* src, std::size_t bytes) {
  tiles::Writer out(*this);
  const std::size_t per = TileRowBytes();
  // Judged by the whole picture, not by this row: 4000 by 3000 pixels at 24 bits take 36,000,000
  // bytes, above the limit of 33,554,432.
  const bool streaming =
      static_cast<std::uint64_t>(RowBytes()) * static_cast<std::uint64_t>(height_) >= kStreamingBytes;
  std::size_t done = 0;
  // Runs until bytes are used up, so a short row leaves the tiles after it alone; bytes must not
  // exceed what the row's tiles hold.
  for (int tx = 0; done < bytes; ++tx) {
    const std::size_t n = std::min(per, bytes - done);
    std::uint8_t* to = out.rowForWrite(tx, y);
    // Streaming stores fault on an address that is not a multiple of 16, so each tile's row is
    // tested.
    if (streaming && reinterpret_cast<std::uintptr_t>(to) % 16 == 0) {
      copyPastCaches(to, src + done, n);
    } else {
      std::memcpy(to, src + done, n);
    }
    done += n;
  }
#if defined(__SSE2__)
  // Streaming stores are weakly ordered; the fence makes them visible to other threads before any
  // store that follows.
  if (streaming) _mm_sfence();
#endif
}

bool TBitmap::SharesPixelsWith(const TBitmap& other) const {
  if (!table_ || !other.table_) return false;
  // One table in common settles it, unless it has no tiles. Otherwise every pair is compared, at a
  // cost of the product of both tile counts; equal pixels in separate storage do not count as
  // shared.
  if (table_ == other.table_) return !table_->tiles.empty();
  for (const TilePtr& a : table_->tiles) {
    for (const TilePtr& b : other.table_->tiles) {
      if (a == b) return true;
    }
  }
  return false;
}

std::size_t TBitmap::DistinctTiles() const {
  if (!table_) return 0;
  std::vector<const Tile*> seen;
  for (const TilePtr& t : table_->tiles) seen.push_back(t.get());
  // unique drops only neighbouring repeats, so equal pointers must first be brought together.
  std::sort(seen.begin(), seen.end());
  return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

std::uint32_t TBitmap::NearestEntry(int r, int g, int b) const {
  std::uint32_t best = 0;
  long bestDist = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const int pr = (palette_[i] >> 16) & 0xFF, pg = (palette_[i] >> 8) & 0xFF, pb = palette_[i] & 0xFF;
    const long d = long(pr - r) * (pr - r) + long(pg - g) * (pg - g) + long(pb - b) * (pb - b);
    // The strict comparison gives a tie to the lower index. An empty palette leaves best at 0.
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

std::uint32_t TBitmap::MappedValue(TColor color, TColor background) const {
  const int r = colorRed(color), g = colorGreen(color), b = colorBlue(color);
  if (bpp_ == 1) {
    // A two-colour bitmap takes pens and brushes as the platform's monochrome
    // devices do: a colour of the table is that entry; any other colour is
    // set apart by the background colour. The background colour itself gets
    // the entry nearest to it, every other colour the other entry.
    const std::uint32_t rgb = (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      if ((palette_[i] & 0xFFFFFF) == rgb) return static_cast<std::uint32_t>(i);
    }
    const std::uint32_t bgEntry =
        NearestEntry(colorRed(background), colorGreen(background), colorBlue(background));
    // With a table of black and white and a light grey background of 192, the background gets
    // white, entry 1, and a red pen gets 1 - 1 = 0, black.
    return (color & 0xFFFFFF) == (background & 0xFFFFFF) ? bgEntry : 1 - bgEntry;
  }
  if (bpp_ <= 8) return NearestEntry(r, g, b);
  auto field = [](int channel, const Field& f) -> std::uint32_t {
    if (f.bits == 0) return 0;
    std::uint32_t v = f.bits >= 8 ? (static_cast<std::uint32_t>(channel) << (f.bits - 8))
                                  : (static_cast<std::uint32_t>(channel) >> (8 - f.bits));
    // In a 5-bit field at shift 10, channel 200 becomes 200 >> 3 = 25, stored as 0x6400.
    return (v << f.shift) & f.mask;
  };
  return field(r, fields_.red) | field(g, fields_.green) | field(b, fields_.blue);
}

std::uint32_t TBitmap::ColorBits() const {
  if (bpp_ != 16 && bpp_ != 32) return ValueMask();
  // Leaves out bits that no colour field covers: 16 bits without masks give 0x7FFF, without the
  // top bit.
  return fields_.red.mask | fields_.green.mask | fields_.blue.mask;
}

TColor TBitmap::ValueToColor(std::uint32_t value) const {
  if (bpp_ <= 8) {
    // A palette may be shorter than the depth allows; values past its end show black.
    if (value >= palette_.size()) return clBlack;
    const std::uint32_t e = palette_[value];
    return rgbColor((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
  }
  if (bpp_ == 24 || (bpp_ == 32 && !masks_.present())) {
    return rgbColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }
  auto channel = [value](const Field& f) { return expandField((value & f.mask) >> f.shift, f.bits); };
  return rgbColor(channel(fields_.red), channel(fields_.green), channel(fields_.blue));
}

TBitmap::Fields TBitmap::FieldsOf(int bitsPerPixel, const TBitFields& masks) {
  // Must be run again whenever the depth or the masks change, as the constructor and SetFormat do,
  // or MappedValue and ValueToColor would use the old layout.
  const TBitFields m = effectiveMasks(bitsPerPixel, masks);
  auto field = [](std::uint32_t mask) { return Field{mask, maskShift(mask), maskBits(mask)}; };
  return {field(m.red), field(m.green), field(m.blue)};
}
