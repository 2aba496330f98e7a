// The running reduction every preview is made with: the mean of each block,
// the rows it passes over, what never came, the preview's size, and the
// previews of files cut short, which must be the opened picture reduced.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PictureFiles.h"
#include "PngFiles.h"
#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/Formats.h"
#include "picture/PngCodec.h"
#include "picture/PreviewRows.h"

using namespace picturetest;

namespace {
std::uint32_t grey(int g) { return static_cast<std::uint32_t>(g) * 0x010101u; }

// Three bytes of a 0xRRGGBB colour in the feed's order.
void putColour(std::uint8_t* p, std::uint32_t rgb, bool bgr) {
  p[0] = static_cast<std::uint8_t>(bgr ? rgb : rgb >> 16);
  p[1] = static_cast<std::uint8_t>(rgb >> 8);
  p[2] = static_cast<std::uint8_t>(bgr ? rgb >> 16 : rgb);
}
}  // namespace

TEST(PreviewRows, EachPixelIsTheMeanOfItsBoxAndWhatNeverCameIsWhite) {
  // 5 × 3 source, B = G = R = the value below, reduced to 2 × 2: columns
  // 0-2 and 3-4, rows 0-1 and 2.
  const int v[3][5] = {{0, 30, 60, 100, 200}, {90, 120, 150, 0, 0}, {10, 20, 30, 40, 50}};
  struct Case {
    const char* name;
    std::vector<int> rows;  // the rows added, in this order
    std::uint32_t expected[4];
  };
  // Each order keeps a block's rows together, so both feeds take them.
  for (const bool anyOrder : {false, true}) {
    for (const Case& c : {Case{"in order", {0, 1, 2}, {grey(75), grey(75), grey(20), grey(45)}},
                          Case{"any order", {2, 0, 1}, {grey(75), grey(75), grey(20), grey(45)}},
                          // Row 1 missing: its pixels count as white.
                          Case{"cut short", {0, 2}, {grey((0 + 30 + 60 + 3 * 255 + 3) / 6), grey((300 + 510 + 2) / 4),
                                                     grey(20), grey(45)}}}) {
      SCOPED_TRACE(std::string(c.name) + (anyOrder ? ", any order feed" : ", rows in order feed"));
      PreviewRows reduce(5, 3, {2, 2}, {.anyOrder = anyOrder, .bgr = true});
      for (int y : c.rows) {
        std::uint8_t row[15];
        for (int x = 0; x < 5; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<std::uint8_t>(v[y][x]);
        // In two pieces, as a frame placed on a larger screen gives them.
        reduce.add(y, row, 0, 1, 2);
        reduce.add(y, row + 6, 2, 1, 3);
      }
      TBitmap out;
      reduce.finish(out);
      ASSERT_EQ(out.Width(), 2);
      ASSERT_EQ(out.Height(), 2);
      EXPECT_EQ(pixelValues(out), (std::vector<std::uint32_t>{c.expected, c.expected + 4}));
    }
  }
}

// A block of many rows is the mean of a few of them: the rows wants() turns
// down change nothing whether they are given or not, while a wanted row that
// never comes counts as the blank colour. Pixels come in either byte order,
// and an interlaced pass's pixels stand dx apart.
TEST(PreviewRows, RowsTurnedDownCountForNothingAndMissingOnesAreBlank) {
  // 6 × 40 reduced to 2 × 2: blocks of 3 columns and 20 rows.
  const auto colour = [](int x, int y) {
    return static_cast<std::uint32_t>((y * 6) << 16 | (x * 40) << 8 | (200 - y * 5));
  };
  const std::uint32_t blank = 0x0080FF;
  struct Case {
    const char* name;
    bool anyOrder;
    bool bgr;
    bool everyRow;  // every row given, or only the wanted ones
    int dropped;    // a wanted row left out, or -1
    int dx;         // pixels given pass by pass, dx apart
  };
  const Case cases[] = {
      {"wanted rows", false, false, false, -1, 1},
      {"every row", false, true, true, -1, 1},
      {"every row, any order, in passes", true, false, true, -1, 2},
      {"a wanted row missing", false, true, false, 25, 1},
      {"a wanted row missing, any order", true, false, true, 25, 3},
  };
  TBitmap reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewRows reduce(6, 40, {2, 2}, {.anyOrder = c.anyOrder, .bgr = c.bgr, .blank = blank});
    ASSERT_TRUE(c.dropped < 0 || reduce.wants(c.dropped));
    int wanted[2] = {};
    for (int y = 0; y < 40; ++y) {
      wanted[y / 20] += reduce.wants(y);
      if ((!c.everyRow && !reduce.wants(y)) || y == c.dropped) continue;
      for (int x0 = 0; x0 < c.dx; ++x0) {
        std::uint8_t row[18];
        int count = 0;
        for (int x = x0; x < 6; x += c.dx) putColour(row + 3 * count++, colour(x, y), c.bgr);
        reduce.add(y, row, x0, c.dx, count);
      }
    }
    // Evenly spread: more than one row of each block, and not all of them.
    for (int n : wanted) {
      EXPECT_GT(n, 1);
      EXPECT_LE(n, 4);
    }
    TBitmap out;
    reduce.finish(out);
    ASSERT_EQ(out.Width(), 2);
    ASSERT_EQ(out.Height(), 2);
    if (c.dropped < 0) {
      if (reference.Empty()) {
        reference.Assign(out);
      } else {
        EXPECT_EQ(pixelValues(out), pixelValues(reference));
      }
      continue;
    }
    // The blocks without the row: one of their counted rows is blank.
    for (int bx = 0; bx < 2; ++bx) {
      const std::uint32_t got = rgbOf(out.PixelColor(bx, 1));
      EXPECT_NE(got, rgbOf(reference.PixelColor(bx, 1))) << bx;
      for (int s = 0; s < 24; s += 8) {
        int sum = 0;
        for (int y = 20; y < 40; ++y) {
          if (!reduce.wants(y) || y == c.dropped) continue;
          for (int x = 3 * bx; x < 3 * bx + 3; ++x) sum += static_cast<int>((colour(x, y) >> s) & 0xFF);
        }
        const int n = 3 * wanted[1];
        EXPECT_EQ(static_cast<int>((got >> s) & 0xFF), (sum + 3 * static_cast<int>((blank >> s) & 0xFF) + n / 2) / n)
            << bx << ", bits " << s;
      }
      EXPECT_EQ(out.PixelColor(bx, 0), reference.PixelColor(bx, 0)) << bx;
    }
  }
}

TEST(PreviewSize, FitsTheBoxWithTheProportionsKept) {
  struct Case {
    int w, h, maxW, maxH, outW, outH;
  };
  for (const Case c : {Case{100, 50, 200, 200, 100, 50}, Case{6000, 4000, 300, 300, 300, 200},
                       Case{4000, 6000, 300, 300, 200, 300}, Case{10000, 1, 100, 100, 100, 1},
                       Case{1, 10000, 100, 100, 1, 100}, Case{50, 50, 0, 0, 1, 1},
                       // A half rounds up.
                       Case{800, 600, 350, 350, 350, 263}, Case{3, 1000, 300, 600, 2, 600}}) {
    const PreviewRows::Size s = PreviewRows::fitWithin(c.w, c.h, c.maxW, c.maxH);
    EXPECT_EQ(s.width, c.outW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    EXPECT_EQ(s.height, c.outH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
  }
  // Rows in any order keep every reduced pixel's sums: that picture is kept
  // smaller, its proportions as they were; rows in order are not.
  for (const bool anyOrder : {false, true}) {
    const PreviewRows rows(6000, 3000, {1800, 900}, {.anyOrder = anyOrder});
    EXPECT_EQ(rows.width(), anyOrder ? PreviewRows::kMaxScattered : 1800);
    EXPECT_EQ(rows.height(), anyOrder ? PreviewRows::kMaxScattered / 2 : 900);
  }
}

namespace {
// 8-bit run-length data of a width × height picture: the rows from the
// bottom up to `rows`, each a run of one index per 8 pixels, then the end.
Bytes rle8(int width, int rows) {
  Bytes b;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; x += 8) {
      b.push_back(static_cast<std::uint8_t>(std::min(8, width - x)));
      b.push_back(static_cast<std::uint8_t>(1 + (x / 8 + y) % 3));
    }
    b.push_back(0);
    b.push_back(0);
  }
  b.push_back(0);
  b.push_back(1);
  return b;
}
}  // namespace

// A file cut short previews as the picture it opens as, reduced: where the
// file gives nothing the preview shows what the opened picture shows there,
// also in a block the file only partly reaches.
TEST(PreviewOfACutFile, IsTheOpenedPictureReduced) {
  // 40 × 90 pixels of 8 bits (indices 1 to 4) from the bottom up, or of 24
  // bits from the top down.
  const auto sample = [](int bpp, const std::vector<std::uint32_t>& palette) {
    BmpPicture bmp{.width = 40, .height = bpp == 8 ? 90 : -90, .bpp = bpp, .table = palette};
    for (int row = 0; row < 90; ++row) {
      for (int x = 0; x < 40; ++x) {
        const int v = x * 5 + row * 3;
        if (bpp == 8) {
          bmp.pixels.push_back(static_cast<std::uint8_t>(1 + v % 4));
        } else {
          for (int c = 0; c < 3; ++c) bmp.pixels.push_back(static_cast<std::uint8_t>(v * (c + 1)));
        }
      }
    }
    return makeBmp(bmp);
  };
  // Entry 0, what an 8-bit file's missing rows show, is no black.
  const std::vector<std::uint32_t> palette = {0x20C040, 0xFF0000, 0x0000FF, 0xFFFF00, 0x808080};
  const BmpPicture rle{.width = 40, .height = 90, .bpp = 8, .compression = 1, .table = palette, .pixels = rle8(40, 41)};
  const PngPicture png{.width = 40, .height = 90, .colourType = 3, .depth = 4, .palette = palette,
                    .sample = [](int x, int y, int) { return static_cast<std::uint32_t>(1 + (x / 3 + y) % 4); }};
  // Its data in several chunks: a cut between them keeps the passes so far.
  const PngPicture interlaced{
      .width = 40, .height = 90, .colourType = 2, .depth = 8, .interlaced = true,
      .sample = [](int x, int y, int c) { return static_cast<std::uint32_t>((x * 37 + y * 11 + c * 70) % 256); },
      .idatChunks = 10};

  struct Case {
    const char* name;
    ::PictureReader read;
    PicturePreviewReader preview;
    Bytes file;
    double kept;  // the share of the file kept
  };
  const Case cases[] = {
      {"BMP 8 bits from the bottom", readBmp, readBmpPreview, sample(8, palette), 0.61},
      {"BMP 24 bits from the top", readBmp, readBmpPreview, sample(24, {}), 0.47},
      {"BMP run-length rows left out", readBmp, readBmpPreview, makeBmp(rle), 1.0},
      {"PNG palette", readPng, readPngPreview, makePng(png), 0.5},
      {"PNG interlaced", readPng, readPngPreview, makePng(interlaced), 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes cut(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(c.file.size() * c.kept));
    TBitmap opened, preview;
    ASSERT_NO_THROW(c.read(cut.data(), cut.size(), opened));
    int w = 0, h = 0;
    ASSERT_NO_THROW(c.preview(cut.data(), cut.size(), 10, 10, preview, w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 90);
    ASSERT_EQ(preview.Width(), 4);
    ASSERT_EQ(preview.Height(), 10);
    EXPECT_EQ(compareColours(preview, reduced(imageOf(opened), 4, 10)), "");
  }
}
