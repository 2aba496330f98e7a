// The converter from a bitmap's rows to RGB gives each pixel the colour the
// bitmap itself gives its value, in every format, for any span of a row.
#include <gtest/gtest.h>

#include <random>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"
#include "picture/RgbRow.h"

namespace {
std::vector<std::uint32_t> someColours(std::size_t n) {
  std::vector<std::uint32_t> p;
  for (std::size_t i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>((i * 0x3F1A2B + 0x102030) & 0xFFFFFF));
  return p;
}

struct Format {
  const char* name;
  int bpp;
  std::vector<std::uint32_t> palette;
  TBitFields masks;
};

const Format kFormats[] = {
    {"pal1", 1, {0x102030, 0xF0E0D0}, {}},
    // Values past a short table are black.
    {"pal4short", 4, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF}, {}},
    {"pal8", 8, someColours(256), {}},
    {"rgb555", 16, {}, {}},
    {"rgb565", 16, {}, {0xF800, 0x07E0, 0x001F}},
    {"rgb444", 16, {}, {0x0F00, 0x00F0, 0x000F}},
    {"rgb16odd", 16, {}, {0xA800, 0x07E0, 0x0013}},  // bits that are not side by side
    {"rgb24", 24, {}, {}},
    {"rgb32", 32, {}, {}},
    {"rgb32fields", 32, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}},
    {"rgb101010", 32, {}, {0x3FF00000, 0x000FFC00, 0x000003FF}},
    {"rgb32nored", 32, {}, {0, 0x00FF00, 0x0000FF}},
};

std::string name(const testing::TestParamInfo<Format>& info) { return info.param.name; }
}  // namespace

class RgbRowsFormats : public testing::TestWithParam<Format> {};

TEST_P(RgbRowsFormats, GiveTheColoursOfTheBitmap) {
  const Format& f = GetParam();
  TBitmap b;
  b.SetFormat(f.bpp, f.palette, f.masks);
  b.SetSize(77, 3);
  std::mt19937 rng(7);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 77; ++x) b.SetPixelValue(x, y, static_cast<std::uint32_t>(rng()) & b.ValueMask());
  }
  const RgbRows rows(b);
  std::vector<std::uint8_t> packed(b.RowBytes() + 4);
  for (int y = 0; y < 3; ++y) {
    b.ReadRow(y, packed.data());
    // The row's pixels alone, so that a read past them is a read past the
    // buffer, which the sanitizer build reports.
    const std::vector<std::uint8_t> pixels(packed.begin(), packed.begin() + (77 * f.bpp + 7) / 8);
    std::vector<std::uint8_t> whole(77 * 3);
    toRgbRow(b, y, whole.data());
    // Spans that begin and end anywhere, inside a byte of a packed row too,
    // and of every length around the four pixels converted at a time.
    std::vector<std::pair<int, int>> spans{{0, 77}, {3, 4}, {5, 70}, {76, 77}};
    for (int x0 = 0; x0 < 4; ++x0) {
      for (int n = 1; n <= 14; ++n) spans.emplace_back(x0, x0 + n);
    }
    spans.emplace_back(77 - 9, 77);
    for (const auto& [x0, x1] : spans) {
      std::vector<std::uint8_t> rgb(static_cast<std::size_t>(x1 - x0) * 3);
      std::vector<std::uint32_t> words(77, 0xDEADBEEF);
      rows.toRgb(pixels.data(), x0, x1, rgb.data());
      rows.toXrgb(pixels.data(), x0, x1, words.data());
      for (int x = x0; x < x1; ++x) {
        const TColor c = b.PixelColor(x, y);
        const std::uint32_t want = (std::uint32_t(colorRed(c)) << 16) | (colorGreen(c) << 8) | colorBlue(c);
        const std::uint8_t* p = &rgb[static_cast<std::size_t>(x - x0) * 3];
        ASSERT_EQ((std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2], want) << x << "," << y;
        ASSERT_EQ(words[static_cast<std::size_t>(x)], 0xFF000000u | want) << x << "," << y;
        const std::uint8_t* q = &whole[static_cast<std::size_t>(x) * 3];
        ASSERT_EQ((std::uint32_t(q[0]) << 16) | (q[1] << 8) | q[2], want) << x << "," << y;
      }
      // Nothing outside the span is written.
      if (x0 > 0) {
        EXPECT_EQ(words[static_cast<std::size_t>(x0 - 1)], 0xDEADBEEFu);
      }
      if (x1 < 77) {
        EXPECT_EQ(words[static_cast<std::size_t>(x1)], 0xDEADBEEFu);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RgbRowsFormats, testing::ValuesIn(kFormats), name);
