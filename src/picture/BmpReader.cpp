#include "picture/BmpReader.h"

#include <algorithm>
#include <cstring>

#include "graphics/TBitmap.h"
#include "picture/DibFormat.h"

namespace {
constexpr char kInvalid[] = "Bitmap image is not valid";

// Writes the first n bytes of the packed row y; the rest of the row keeps
// its values.
void writeRowPrefix(TBitmap& bmp, int y, const std::uint8_t* src, std::size_t n) {
  const std::size_t per = bmp.TileRowBytes();
  for (int tx = 0; n > 0 && tx < bmp.TileColumns(); ++tx) {
    const std::size_t chunk = std::min(per, n);
    std::memcpy(bmp.TileRowForWrite(tx, y), src, chunk);
    src += chunk;
    n -= chunk;
  }
}

void readUncompressed(const std::uint8_t* data, std::size_t size, bool topDown, TBitmap& bmp) {
  const int height = bmp.Height();
  const std::uint64_t stride = dib::strideOf(static_cast<std::uint64_t>(bmp.Width()), bmp.BitsPerPixel());
  const std::uint64_t rows = std::min<std::uint64_t>(static_cast<std::uint64_t>(height), size / stride);
  for (std::uint64_t r = 0; r < rows; ++r) {
    const int y = topDown ? static_cast<int>(r) : height - 1 - static_cast<int>(r);
    bmp.WriteRow(y, data + r * stride);
  }
  // A file cut short inside a row: what there is of that row.
  if (rows < static_cast<std::uint64_t>(height)) {
    const std::size_t left = static_cast<std::size_t>(size - rows * stride);
    const int y = topDown ? static_cast<int>(rows) : height - 1 - static_cast<int>(rows);
    writeRowPrefix(bmp, y, data + rows * stride, std::min(left, bmp.RowBytes()));
  }
}

// Decodes RLE8 or RLE4 data into the 24-bit bitmap `bmp` (all black so far).
void readRle(const std::uint8_t* d, std::size_t size, bool rle4, const std::vector<std::uint32_t>& table,
             TBitmap& bmp) {
  const int width = bmp.Width(), height = bmp.Height();
  auto colour = [&table](unsigned index) -> std::uint32_t {
    return index < table.size() ? table[index] : 0;
  };
  int x = 0;    // may stand at `width`: everything further right is clipped
  int row = 0;  // rows counted from the bottom, as stored
  auto put = [&](std::uint32_t value) {
    if (x < width) bmp.SetPixelValue(x++, height - 1 - row, value);
  };
  std::size_t p = 0;
  while (row < height && size - p >= 2) {
    const unsigned count = d[p], code = d[p + 1];
    p += 2;
    if (count > 0) {
      if (!rle4) {
        const int end = std::min(width, x + static_cast<int>(count));
        if (x < end) bmp.FillSpan(height - 1 - row, x, end, colour(code), TRop2::Copy);
        x = end;
      } else {
        const std::uint32_t hi = colour(code >> 4), lo = colour(code & 0xF);
        for (unsigned i = 0; i < count && x < width; ++i) put(i % 2 ? lo : hi);
      }
      continue;
    }
    switch (code) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta: move right and up
        if (size - p < 2) return;
        x = std::min(width, x + d[p]);
        row = std::min(height, row + d[p + 1]);
        p += 2;
        break;
      default: {  // a literal run of `code` pixels, padded to a 16-bit boundary
        const std::size_t bytes = rle4 ? (code + 1) / 2 : code;
        const std::size_t have = std::min(bytes, size - p);
        // put() advances x, and stops at the right edge.
        for (std::size_t i = 0; i < have && x < width; ++i) {
          if (!rle4) {
            put(colour(d[p + i]));
          } else {
            put(colour(d[p + i] >> 4));
            if (2 * i + 1 < code) put(colour(d[p + i] & 0xF));
          }
        }
        if (have < bytes) return;
        p += std::min(size - p, bytes + (bytes & 1));
        break;
      }
    }
  }
}
}  // namespace

void readBmp(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  if (size == 0) {
    TBitmap empty;
    out.Assign(empty);
    return;
  }
  if (size < 14) throw EGraphicsError(dib::kReadError);
  if (data[0] != 'B' || data[1] != 'M') throw EGraphicsError(kInvalid);
  const std::uint32_t offBits = dib::get32(data + 10);
  const dib::Header h = dib::readHeader(data, size, 14, kInvalid);
  if (h.width <= 0 || h.height == 0) throw EGraphicsError(kInvalid);
  const bool topDown = h.height < 0;
  const std::int64_t height = topDown ? -h.height : h.height;
  if (topDown && h.rle()) throw EGraphicsError(kInvalid);
  if (!dib::fitsInMemory(h.width, height, h.rle() ? 24 : h.bitsPerPixel)) throw EOutOfResources();

  // The colour table: as long as the header says, never longer than the
  // depth allows, and shorter when the pixel data begins inside it.
  const int bpp = h.bitsPerPixel;
  const std::uint64_t tableStart = 14 + std::uint64_t{h.size} + h.maskBytesAfter;
  std::uint64_t entries = 0;
  if (bpp <= 8) {
    const std::uint64_t most = std::uint64_t{1} << bpp;
    entries = (h.colorsUsed == 0 || h.colorsUsed > most) ? most : h.colorsUsed;
  } else {
    entries = h.colorsUsed;  // a table for display only: skipped
  }
  std::uint64_t tableEnd = tableStart + entries * h.entrySize();
  if (offBits >= tableStart && offBits < tableEnd) {
    entries = (offBits - tableStart) / h.entrySize();
    tableEnd = tableStart + entries * h.entrySize();
  }
  if (bpp <= 8 && tableEnd > size) throw EGraphicsError(dib::kReadError);
  const std::uint64_t dataStart = offBits >= tableEnd ? offBits : tableEnd;
  if (dataStart > size) throw EGraphicsError(dib::kReadError);
  std::vector<std::uint32_t> table;
  if (bpp <= 8) table = dib::readColorTable(data + tableStart, static_cast<std::size_t>(entries), h.entrySize());

  const std::uint8_t* pixels = data + dataStart;
  const std::size_t pixelBytes = size - static_cast<std::size_t>(dataStart);
  TBitmap bmp;
  if (h.rle()) {
    bmp.SetFormat(24);
    bmp.SetSize(static_cast<int>(h.width), static_cast<int>(height));
    readRle(pixels, pixelBytes, h.compression == dib::kRle4, table, bmp);
  } else {
    const bool bitFields = h.compression == dib::kBitFields || h.compression == dib::kAlphaBitFields;
    bmp.SetFormat(bpp, std::move(table), bitFields ? h.masks : TBitFields{});
    bmp.SetOs2Header(h.core());
    bmp.SetSize(static_cast<int>(h.width), static_cast<int>(height));
    readUncompressed(pixels, pixelBytes, topDown, bmp);
  }
  out.Assign(bmp);
}
