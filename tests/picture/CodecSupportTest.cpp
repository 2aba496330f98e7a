// The pieces the JPEG, WebP and GIF codecs share: rows as RGB from every
// pixel format, and the running reduction of the previews.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "graphics/Errors.h"
#include "picture/CodecSupport.h"
#include "picture/RgbRow.h"

using namespace picturetest;

TEST(RgbRow, GivesTheColoursThePixelsShowInEveryFormat) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.name);
    auto bmp = sample(f);
    // An index past a short colour table shows black.
    if (f.bpp <= 8 && f.palette.size() < (1u << f.bpp)) bmp->SetPixelValue(3, 2, (1u << f.bpp) - 1);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(bmp->Width()));
    RgbImage seen{bmp->Width(), bmp->Height(), {}};
    for (int y = 0; y < bmp->Height(); ++y) {
      toRgbRow(*bmp, y, rgb.data());
      for (int x = 0; x < bmp->Width(); ++x) {
        seen.pixels.push_back((std::uint32_t{rgb[3 * x]} << 16) | (rgb[3 * x + 1] << 8) | rgb[3 * x + 2]);
      }
    }
    EXPECT_EQ(compareColours(*bmp, seen), "");
  }
}

TEST(PreviewReduction, EachPixelIsTheMeanOfItsBoxAndWhatNeverCameIsWhite) {
  // 5 × 3 source, B = G = R = the value below, reduced to 2 × 2: columns
  // 0-2 and 3-4, rows 0-1 and 2.
  const int v[3][5] = {{0, 30, 60, 100, 200}, {90, 120, 150, 0, 0}, {10, 20, 30, 40, 50}};
  auto grey = [](int g) { return static_cast<std::uint32_t>(g) * 0x010101u; };
  struct Case {
    const char* name;
    std::vector<int> rows;  // the rows added, in this order
    std::uint32_t expected[4];
  };
  for (const Case& c : {Case{"in order", {0, 1, 2}, {grey(75), grey(75), grey(20), grey(45)}},
                        Case{"any order", {2, 0, 1}, {grey(75), grey(75), grey(20), grey(45)}},
                        // Row 1 missing: its pixels count as white.
                        Case{"cut short", {0, 2}, {grey((0 + 30 + 60 + 3 * 255 + 3) / 6), grey((300 + 510 + 2) / 4),
                                                   grey(20), grey(45)}}}) {
    SCOPED_TRACE(c.name);
    codec::PreviewReduction reduce(5, 3, 2, 2);
    for (int y : c.rows) {
      std::uint8_t row[15];
      for (int x = 0; x < 5; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<std::uint8_t>(v[y][x]);
      // In two pieces, as a frame placed on a larger screen gives them.
      reduce.add(y, 0, row, 2);
      reduce.add(y, 2, row + 6, 3);
    }
    TBitmap out;
    reduce.finish(out);
    ASSERT_EQ(out.Width(), 2);
    ASSERT_EQ(out.Height(), 2);
    EXPECT_EQ(pixelValues(out), (std::vector<std::uint32_t>{c.expected, c.expected + 4}));
  }
}

TEST(PreviewSize, FitsTheBoxWithTheProportionsKept) {
  struct Case {
    int w, h, maxW, maxH, outW, outH;
  };
  for (const Case c : {Case{100, 50, 200, 200, 100, 50}, Case{6000, 4000, 300, 300, 300, 200},
                       Case{4000, 6000, 300, 300, 200, 300}, Case{10000, 1, 100, 100, 100, 1},
                       Case{1, 10000, 100, 100, 1, 100}, Case{50, 50, 0, 0, 1, 1}}) {
    const codec::Size s = codec::fitWithin(c.w, c.h, c.maxW, c.maxH);
    EXPECT_EQ(s.width, c.outW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(s.height, c.outH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
  }
}
