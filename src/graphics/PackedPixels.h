// Packed pixel access within a row: most significant bits first for 1 and 4
// bits per pixel, little-endian values from 16 bits up, as BMP rows and the
// bitmap's tile rows are laid out. The rasterisers, the flood fill and the
// stretching copy read and write tile rows through these.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace packed {

inline std::uint32_t read(const std::uint8_t* row, int px, int bpp) {
  switch (bpp) {
    case 1: return (row[px >> 3] >> (7 - (px & 7))) & 1u;
    case 4: return (row[px >> 1] >> ((px & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[px];
    case 16: return row[2 * px] | (row[2 * px + 1] << 8);
    case 24: {
      const std::uint8_t* p = row + 3 * px;
      return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
    default: {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * px, 4);
      return v;
    }
  }
}

inline void write(std::uint8_t* row, int px, int bpp, std::uint32_t v) {
  switch (bpp) {
    case 1: {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (px & 7));
      row[px >> 3] = static_cast<std::uint8_t>((v & 1) ? (row[px >> 3] | bit) : (row[px >> 3] & ~bit));
      break;
    }
    case 4: {
      std::uint8_t& b = row[px >> 1];
      b = (px & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (v & 0xF))
                   : static_cast<std::uint8_t>((b & 0x0F) | ((v & 0xF) << 4));
      break;
    }
    case 8: row[px] = static_cast<std::uint8_t>(v); break;
    case 16:
      row[2 * px] = static_cast<std::uint8_t>(v);
      row[2 * px + 1] = static_cast<std::uint8_t>(v >> 8);
      break;
    case 24: {
      std::uint8_t* p = row + 3 * px;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
      break;
    }
    default: std::memcpy(row + 4 * px, &v, 4); break;
  }
}

// `count` pixels of one value, packed: a row to copy over runs of pixels by
// memcpy (byte-sized pixels only).
inline std::vector<std::uint8_t> repeatedPixels(int bpp, std::uint32_t value, int count) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(count) * bpp / 8);
  for (int x = 0; x < count; ++x) write(row.data(), x, bpp, value);
  return row;
}

}  // namespace packed
