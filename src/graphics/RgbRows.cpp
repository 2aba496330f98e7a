#include "graphics/RgbRows.h"

#include <cstring>

#include "graphics/internal/PixelDepth.h"

// The screen's 24-bit pictures are converted with the byte shuffle of the
// processors that have it (SSSE3, from 2006 on), picked when run.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define PIKOLOR_XRGB24_SHUFFLE 1
#include <immintrin.h>
#else
#define PIKOLOR_XRGB24_SHUFFLE 0
#endif

namespace {
int lowestBit(std::uint32_t m) {
  int s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
int runLength(std::uint32_t m) {
  m >>= lowestBit(m);
  int b = 0;
  while (m & 1) {
    m >>= 1;
    ++b;
  }
  return b;
}
// A field of `bits` bits widened to 8 by repeating its high bits, as the
// bitmap widens it.
int widened(std::uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<int>(v >> (bits - 8)) & 0xFF;
  std::uint32_t out = v << (8 - bits);
  for (int have = bits; have < 8; have += bits) out |= (v << (8 - bits)) >> have;
  return static_cast<int>(out & 0xFF);
}
TBitFields masksOf(int bpp, const TBitFields& m) {
  if (m.present()) return m;
  if (bpp == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}
// Whether a mask's bits lie side by side: only then is its field the run
// of bits above its lowest.
bool contiguous(std::uint32_t m) {
  if (m == 0) return true;
  const std::uint64_t run = static_cast<std::uint64_t>(m) >> lowestBit(m);
  return (run & (run + 1)) == 0;
}
}  // namespace

// The loops, one type per format; each gives a pixel value's colour as
// 0x00RRGGBB.
struct RgbRowsLoops {
  template <int Bits>
  struct Table {
    using Depth = pixels::Depth<Bits>;
    static std::uint32_t colour(const RgbRows& c, const std::uint8_t* row, int x) {
      return c.table_[Depth::read(row, x)];
    }
  };
  template <int Bits>
  struct Fields {
    using Depth = pixels::Depth<Bits>;
    static std::uint32_t channel(const RgbRows::Channel& ch, std::uint32_t v) {
      return ch.expand[(v >> ch.shift) & ch.mask];
    }
    static std::uint32_t colour(const RgbRows& c, const std::uint8_t* row, int x) {
      const std::uint32_t v = Depth::read(row, x);
      return (channel(c.red_, v) << 16) | (channel(c.green_, v) << 8) | channel(c.blue_, v);
    }
  };
  // Masks whose bits do not lie side by side, which no file should have.
  template <int Bits>
  struct OddFields {
    using Depth = pixels::Depth<Bits>;
    static std::uint32_t colour(const RgbRows& c, const std::uint8_t* row, int x) {
      const std::uint32_t v = Depth::read(row, x);
      const TBitFields m = masksOf(c.bpp_, c.masks_);
      const auto ch = [v](std::uint32_t mask) {
        return static_cast<std::uint32_t>(widened((v & mask) >> lowestBit(mask), runLength(mask)));
      };
      return (ch(m.red) << 16) | (ch(m.green) << 8) | ch(m.blue);
    }
  };
  struct Plain32 {
    static std::uint32_t colour(const RgbRows&, const std::uint8_t* row, int x) {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v & 0xFFFFFF;
    }
  };

  template <class Conv>
  static void rgb(const RgbRows& c, const std::uint8_t* row, int x0, int x1, std::uint8_t* out) {
    for (int x = x0; x < x1; ++x, out += 3) {
      const std::uint32_t v = Conv::colour(c, row, x);
      out[0] = static_cast<std::uint8_t>(v >> 16);
      out[1] = static_cast<std::uint8_t>(v >> 8);
      out[2] = static_cast<std::uint8_t>(v);
    }
  }
  template <class Conv>
  static void xrgb(const RgbRows& c, const std::uint8_t* row, int x0, int x1, std::uint32_t* out) {
    for (int x = x0; x < x1; ++x) out[x] = 0xFF000000u | Conv::colour(c, row, x);
  }

  // 24 bits: blue, green, red in memory.
  static void rgb24(const RgbRows&, const std::uint8_t* row, int x0, int x1, std::uint8_t* out) {
    for (const std::uint8_t *in = row + 3 * x0, *end = row + 3 * x1; in < end; in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  static void xrgb24(const RgbRows&, const std::uint8_t* row, int x0, int x1, std::uint32_t* out) {
    const std::uint8_t* in = row + 3 * x0;
    // Four bytes read for each pixel's three, but for the span's last.
    int x = x0;
    for (; x + 1 < x1; ++x, in += 3) {
      std::uint32_t v;
      std::memcpy(&v, in, 4);
      out[x] = 0xFF000000u | v;
    }
    if (x < x1) out[x] = 0xFF000000u | in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
  }
#if PIKOLOR_XRGB24_SHUFFLE
  // Four pixels at a time, their twelve bytes moved into place by one
  // shuffle; the sixteen bytes read stay within the span's bytes.
  __attribute__((target("ssse3"))) static void xrgb24Shuffled(const RgbRows& c, const std::uint8_t* row, int x0,
                                                               int x1, std::uint32_t* out) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const std::uint8_t* in = row + 3 * x0;
    int x = x0;
    for (; x + 6 <= x1; x += 4, in += 12) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    if (x < x1) xrgb24(c, row, x, x1, out);
  }
#endif
};

template <class Conv>
void RgbRows::pick() {
  rgb_ = &RgbRowsLoops::rgb<Conv>;
  xrgb_ = &RgbRowsLoops::xrgb<Conv>;
}

RgbRows::RgbRows(const TBitmap& bitmap) : RgbRows(bitmap.BitsPerPixel(), bitmap.Palette(), bitmap.Masks()) {}

RgbRows::RgbRows(int bitsPerPixel, const std::vector<std::uint32_t>& palette, TBitFields masks)
    : bpp_(bitsPerPixel), masks_(masks) {
  if (bpp_ <= 8) {
    const std::size_t values = std::size_t{1} << bpp_;
    for (std::size_t i = 0; i < values && i < palette.size(); ++i) table_[i] = palette[i] & 0xFFFFFF;
    switch (bpp_) {
      case 1: pick<RgbRowsLoops::Table<1>>(); break;
      case 4: pick<RgbRowsLoops::Table<4>>(); break;
      default: pick<RgbRowsLoops::Table<8>>(); break;
    }
    return;
  }
  if (bpp_ == 24) {
    rgb_ = &RgbRowsLoops::rgb24;
    xrgb_ = &RgbRowsLoops::xrgb24;
#if PIKOLOR_XRGB24_SHUFFLE
    if (__builtin_cpu_supports("ssse3")) xrgb_ = &RgbRowsLoops::xrgb24Shuffled;
#endif
    return;
  }
  if (bpp_ == 32 && !masks.present()) {
    pick<RgbRowsLoops::Plain32>();
    return;
  }
  const TBitFields m = masksOf(bpp_, masks);
  if (!contiguous(m.red) || !contiguous(m.green) || !contiguous(m.blue)) {
    if (bpp_ == 16) pick<RgbRowsLoops::OddFields<16>>(); else pick<RgbRowsLoops::OddFields<32>>();
    return;
  }
  const auto channel = [](Channel& ch, std::uint32_t mask) {
    const int bits = runLength(mask), low = lowestBit(mask);
    // A field of 8 bits or more shows its top 8; a shorter one is widened.
    const int used = bits >= 8 ? 8 : bits;
    ch.shift = low + bits - used;
    ch.mask = used == 0 ? 0 : (1u << used) - 1;
    for (std::uint32_t v = 0; v <= ch.mask; ++v) ch.expand[v] = static_cast<std::uint8_t>(widened(v, used));
  };
  channel(red_, m.red);
  channel(green_, m.green);
  channel(blue_, m.blue);
  if (bpp_ == 16) pick<RgbRowsLoops::Fields<16>>(); else pick<RgbRowsLoops::Fields<32>>();
}

void RgbRows::bitmapRow(const TBitmap& bitmap, const RgbRows& rows, int y, std::vector<std::uint8_t>& scratch,
                        std::uint8_t* rgb) {
  // Four bytes to spare: the 24-bit loop of the 32-bit layout reads past a pixel.
  scratch.resize(bitmap.RowBytes() + 4);
  bitmap.ReadRow(y, scratch.data());
  rows.toRgb(scratch.data(), 0, bitmap.Width(), rgb);
}
