// The device-independent bitmap layout that BMP files and icon images share:
// the info header in its several lengths, the colour masks and the colour
// table. Everything here reads from a buffer whose bounds it checks itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/Errors.h"

namespace dib {

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

inline std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Header {
  std::uint32_t size = 0;  // 12 for the OS/2 core header
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative when the rows are stored top-down
  int planes = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  TBitFields masks;             // only with bit-field compression
  std::size_t maskBytesAfter = 0;  // masks stored after the header, not inside it

  bool core() const { return size == 12; }
  bool rle() const { return compression == kRle8 || compression == kRle4; }
  std::size_t entrySize() const { return core() ? 3 : 4; }
};

// Reads the info header at data[pos] and the masks that follow a short header.
// Throws "Stream read error" when the data ends inside them and `invalid` for
// a header length, plane count, depth, compression or mask set that is not
// valid. Width and height are left to the caller.
Header readHeader(const std::uint8_t* data, std::size_t size, std::size_t pos, const char* invalid);

// `count` colour table entries of `entrySize` bytes (blue, green, red[, unused])
// as 0x00RRGGBB; the caller has checked that they lie inside the data.
std::vector<std::uint32_t> readColorTable(const std::uint8_t* p, std::size_t count,
                                          std::size_t entrySize);

// Bytes of one stored row: the bits of `width` pixels rounded up to 4 bytes.
inline std::uint64_t strideOf(std::uint64_t width, int bitsPerPixel) {
  return (width * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

}  // namespace dib
