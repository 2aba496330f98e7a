// Pixels packed in a row, as BMP rows and the bitmap's tile rows lay them
// out: most significant bits first for 1 and 4 bits per pixel, little-endian
// values from 16 bits up.
//
// Each depth is a type, Depth<Bits>, and the loops over a row's pixels are
// written once as templates over it. withDepth is the one place that turns
// a bitmap's depth into that type: it is called once for a row or a span (or
// a whole operation), and the loop compiled for the depth runs inside, so no
// pixel of a loop asks for the depth again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace pixels {

template <int Bits>
struct Depth {
  static_assert(Bits == 1 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32);
  static constexpr int kBits = Bits;
  // Bytes per pixel; 0 for the depths below a byte.
  static constexpr int kBytes = Bits / 8;

  static std::uint32_t read(const std::uint8_t* row, int x) {
    if constexpr (Bits == 1) {
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    } else if constexpr (Bits == 4) {
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    } else if constexpr (Bits == 8) {
      return row[x];
    } else if constexpr (Bits == 16) {
      return row[2 * x] | (row[2 * x + 1] << 8);
    } else if constexpr (Bits == 24) {
      const std::uint8_t* p = row + 3 * x;
      return p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    } else {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }

  static void write(std::uint8_t* row, int x, std::uint32_t v) {
    if constexpr (Bits == 1) {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
    } else if constexpr (Bits == 4) {
      std::uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (v & 0xF))
                  : static_cast<std::uint8_t>((b & 0x0F) | ((v & 0xF) << 4));
    } else if constexpr (Bits == 8) {
      row[x] = static_cast<std::uint8_t>(v);
    } else if constexpr (Bits == 16) {
      row[2 * x] = static_cast<std::uint8_t>(v);
      row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    } else if constexpr (Bits == 24) {
      std::uint8_t* p = row + 3 * x;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    } else {
      std::memcpy(row + 4 * x, &v, 4);
    }
  }

  // The one pixel whose first byte p is, for the depths of whole bytes:
  // set to v, or XORed with k (of 24 bits as one 16-bit and one 8-bit part).
  static void put(std::uint8_t* p, std::uint32_t v) {
    static_assert(kBytes > 0);
    if constexpr (Bits == 24) {
      const auto low = static_cast<std::uint16_t>(v);
      std::memcpy(p, &low, 2);
      p[2] = static_cast<std::uint8_t>(v >> 16);
    } else {
      write(p, 0, v);
    }
  }
  static void flip(std::uint8_t* p, std::uint32_t k) {
    static_assert(kBytes > 0);
    if constexpr (Bits == 24) {
      std::uint16_t low;
      std::memcpy(&low, p, 2);
      low ^= static_cast<std::uint16_t>(k);
      std::memcpy(p, &low, 2);
      p[2] ^= static_cast<std::uint8_t>(k >> 16);
    } else {
      write(p, 0, read(p, 0) ^ k);
    }
  }

  // The pixels x0 <= x < x1 of the row set to v.
  static void fill(std::uint8_t* row, int x0, int x1, std::uint32_t v) {
    if constexpr (Bits == 8) {
      std::memset(row + x0, static_cast<int>(v), static_cast<std::size_t>(x1 - x0));
    } else if constexpr (Bits == 24) {
      const auto b0 = static_cast<std::uint8_t>(v), b1 = static_cast<std::uint8_t>(v >> 8),
                 b2 = static_cast<std::uint8_t>(v >> 16);
      for (std::uint8_t *p = row + 3 * x0, *end = row + 3 * x1; p < end; p += 3) {
        p[0] = b0;
        p[1] = b1;
        p[2] = b2;
      }
    } else if constexpr (Bits == 32) {
      std::uint8_t* p = row + 4 * x0;
      for (int x = x0; x < x1; ++x, p += 4) std::memcpy(p, &v, 4);
    } else {
      for (int x = x0; x < x1; ++x) write(row, x, v);
    }
  }

  // The pixels x0 <= x < x1 of the row XORed with k.
  static void invert(std::uint8_t* row, int x0, int x1, std::uint32_t k) {
    if constexpr (Bits == 8) {
      for (int x = x0; x < x1; ++x) row[x] ^= static_cast<std::uint8_t>(k);
    } else if constexpr (Bits == 24) {
      const auto b0 = static_cast<std::uint8_t>(k), b1 = static_cast<std::uint8_t>(k >> 8),
                 b2 = static_cast<std::uint8_t>(k >> 16);
      for (std::uint8_t *p = row + 3 * x0, *end = row + 3 * x1; p < end; p += 3) {
        p[0] ^= b0;
        p[1] ^= b1;
        p[2] ^= b2;
      }
    } else if constexpr (Bits == 32) {
      std::uint8_t* p = row + 4 * x0;
      for (int x = x0; x < x1; ++x, p += 4) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        w ^= k;
        std::memcpy(p, &w, 4);
      }
    } else {
      for (int x = x0; x < x1; ++x) write(row, x, read(row, x) ^ k);
    }
  }

  // `count` pixels of value v, packed: a row to compare or copy runs of
  // pixels with memcmp and memcpy.
  static std::vector<std::uint8_t> repeated(std::uint32_t v, int count) {
    std::vector<std::uint8_t> row((static_cast<std::size_t>(count) * Bits + 7) / 8);
    fill(row.data(), 0, count, v);
    return row;
  }
};

// Calls f(Depth<bits>{}) and returns what it returns; any depth that is not
// one of the others counts as 32 bits.
template <class F>
decltype(auto) withDepth(int bits, F&& f) {
  switch (bits) {
    case 1: return std::forward<F>(f)(Depth<1>{});
    case 4: return std::forward<F>(f)(Depth<4>{});
    case 8: return std::forward<F>(f)(Depth<8>{});
    case 16: return std::forward<F>(f)(Depth<16>{});
    case 24: return std::forward<F>(f)(Depth<24>{});
    default: return std::forward<F>(f)(Depth<32>{});
  }
}

// One pixel, for the callers that touch a single pixel.
inline std::uint32_t read(const std::uint8_t* row, int x, int bits) {
  return withDepth(bits, [&](auto depth) { return depth.read(row, x); });
}
inline void write(std::uint8_t* row, int x, int bits, std::uint32_t v) {
  withDepth(bits, [&](auto depth) { depth.write(row, x, v); });
}

}  // namespace pixels
