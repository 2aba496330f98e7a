/*
 * Turns a bitmap into BMP bytes and hands them to a sink in file order: one call with the headers,
 * masks and colour table, then one call per row. All sizes are worked out first, because the
 * header stores the pixel offset ahead of the table that determines it. A single row buffer is
 * reused, so a sink must use or copy the bytes before it returns. encodeBmp runs the same path
 * with a sink that gathers everything in memory.
 */
#include "picture/BmpWriter.h"

#include <algorithm>

#include "graphics/TBitmap.h"
#include "picture/DibFormat.h"

namespace {
// Low byte first, so 0x1234 is stored as 34 12; bits above the lowest 16 are dropped.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
}  // namespace

void writeBmp(const TBitmap& bmp, const ByteSink& sink) {
  if (bmp.Empty()) return;
  const int bpp = bmp.BitsPerPixel();
  // The OS/2 form knows no bit fields and no 16 or 32 bits.
  const bool os2 = bmp.Os2Header() && (bpp <= 8 || bpp == 24);
  const bool bitfields = (bpp == 16 || bpp == 32) && bmp.Masks().present();
  const auto stride = static_cast<std::size_t>(dib::strideOf(static_cast<std::uint64_t>(bmp.Width()), bpp));
  std::uint32_t colours = 0;
  if (bpp <= 8) {
    // The 12-byte header has no field for a colour count, so its table must be full length.
    colours = os2 ? (1u << bpp) : static_cast<std::uint32_t>(bmp.Palette().size());
    if (!os2 && colours == 0) colours = 1u << bpp;
  }
  const std::uint32_t infoSize = os2 ? 12 : 40;
  const std::uint32_t tableBytes = colours * (os2 ? 3 : 4) + (bitfields ? 12 : 0);
  // With 256 colours and the 40-byte header this is 14 + 40 + 1024 = 1078.
  const std::uint32_t offset = 14 + infoSize + tableBytes;
  const std::uint64_t imageBytes = static_cast<std::uint64_t>(stride) * bmp.Height();

  std::vector<std::uint8_t> h;
  h.reserve(offset);
  h.push_back('B');
  h.push_back('M');
  const std::uint64_t fileSize = offset + imageBytes;
  put32(h, fileSize > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(fileSize));
  put32(h, 0);
  put32(h, offset);
  put32(h, infoSize);
  if (os2) {
    put16(h, static_cast<std::uint32_t>(bmp.Width()));
    put16(h, static_cast<std::uint32_t>(bmp.Height()));
    put16(h, 1);
    put16(h, static_cast<std::uint32_t>(bpp));
  } else {
    put32(h, static_cast<std::uint32_t>(bmp.Width()));
    put32(h, static_cast<std::uint32_t>(bmp.Height()));
    put16(h, 1);
    put16(h, static_cast<std::uint32_t>(bpp));
    put32(h, bitfields ? 3 : 0);
    put32(h, imageBytes > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(imageBytes));
    put32(h, 0);
    put32(h, 0);
    // Zero stands for a full table, so only a shorter one states its count.
    put32(h, bpp <= 8 && colours != (1u << bpp) ? colours : 0);
    put32(h, 0);
    if (bitfields) {
      put32(h, bmp.Masks().red);
      put32(h, bmp.Masks().green);
      put32(h, bmp.Masks().blue);
    }
  }
  for (std::uint32_t i = 0; i < colours; ++i) {
    // Entries beyond the palette's end are written as black.
    const std::uint32_t e = i < bmp.Palette().size() ? bmp.Palette()[i] : 0;
    h.push_back(static_cast<std::uint8_t>(e));
    h.push_back(static_cast<std::uint8_t>(e >> 8));
    h.push_back(static_cast<std::uint8_t>(e >> 16));
    if (!os2) h.push_back(0);
  }
  sink(h.data(), h.size());

  std::vector<std::uint8_t> row(stride, 0);
  for (int y = bmp.Height() - 1; y >= 0; --y) {
    bmp.ReadRow(y, row.data());
    // Clear the unused low bits of a partial last byte and the padding.
    const std::size_t used = bmp.RowBytes();
    const int tailBits = static_cast<int>((static_cast<std::size_t>(bmp.Width()) * bpp) % 8);
    // Three pixels at 1 bit give tailBits 3 and the mask 0xE0, keeping the top three bits.
    if (tailBits) row[used - 1] &= static_cast<std::uint8_t>(0xFF << (8 - tailBits));
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(used), row.end(), 0);
    sink(row.data(), row.size());
  }
}

std::vector<std::uint8_t> encodeBmp(const TBitmap& bitmap) {
  std::vector<std::uint8_t> out;
  writeBmp(bitmap, [&out](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
  return out;
}
