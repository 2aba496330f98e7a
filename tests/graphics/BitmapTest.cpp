// The bitmap's storage: formats, colour mapping and copy-on-write sharing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/TileAccess.h"

TEST(Bitmap, AssignSharesUntilEitherSideIsWritten) {
  TBitmap picture(300, 200, 24, 0xFFFFFF);
  picture.SetPixelValue(5, 5, 0x123456);
  const std::size_t before = TBitmap::TileBytesAllocated();
  TBitmap snapshot;
  snapshot.Assign(picture);
  EXPECT_EQ(TBitmap::TileBytesAllocated(), before) << "Assign must not copy pixels";
  EXPECT_TRUE(snapshot.SharesPixelsWith(picture));

  picture.SetPixelValue(5, 5, 0xABCDEF);
  EXPECT_EQ(snapshot.PixelValue(5, 5), 0x123456u);
  EXPECT_EQ(picture.PixelValue(5, 5), 0xABCDEFu);
  // Only the written tile was copied; the rest is still shared.
  EXPECT_EQ(TBitmap::TileBytesAllocated() - before, tiles::Reader(picture).rowBytes() * TBitmap::kTile);
  EXPECT_TRUE(snapshot.SharesPixelsWith(picture));

  snapshot.FillSpan(150, 0, 300, 0, TRop2::Copy);
  EXPECT_EQ(picture.PixelValue(299, 150), 0xFFFFFFu);
  EXPECT_EQ(snapshot.PixelValue(299, 150), 0u);
}

// Separate tiles keep every pixel (blank tiles of a zero value, which the
// block gives as it is, and of another value; tiles already written), no
// longer share anything, and outlive the bitmap that made them for as long
// as another bitmap refers to them; whether the block's pages come at once
// or as they are written.
TEST(Bitmap, SeparatedTilesKeepThePixelsAndOutliveTheirBitmap) {
  using P = TBitmap::Pages;
  const std::pair<P, std::uint32_t> cases[] = {{P::Now, 0u}, {P::Now, 0x123456u}, {P::AsWritten, 0u}, {P::AsWritten, 0x123456u}};
  for (const auto& [pages, blank] : cases) {
    SCOPED_TRACE(testing::Message() << blank << (pages == P::Now ? " now" : " as written"));
    auto picture = std::make_unique<TBitmap>(200, 130, 24, blank);
    for (int i = 0; i < 130; ++i) picture->SetPixelValue(i * 3 % 200, i, 0xABCD00u + static_cast<std::uint32_t>(i));
    const auto expected = [&](int x, int y) {
      return x == y * 3 % 200 ? 0xABCD00u + static_cast<std::uint32_t>(y) : blank;
    };
    picture->SeparateTiles(pages);
    EXPECT_EQ(picture->DistinctTiles(), 4u * 3u);
    TBitmap snapshot;
    snapshot.Assign(*picture);
    picture->SetPixelValue(0, 1, 0x777777);
    EXPECT_EQ(snapshot.PixelValue(0, 1), blank);
    picture.reset();
    for (int y = 0; y < 130; ++y) {
      for (int x = 0; x < 200; ++x) ASSERT_EQ(snapshot.PixelValue(x, y), expected(x, y)) << x << "," << y;
    }
    snapshot.SetPixelValue(199, 129, 0x010203);
    EXPECT_EQ(snapshot.PixelValue(199, 129), 0x010203u);
  }
}

TEST(Bitmap, AssignTakesFormatPaletteAndSizeButKeepsCanvas) {
  TBitmap src;
  src.SetFormat(8, {0x000000, 0xFF0000, 0x00FF00});
  src.SetSize(10, 7, 2);
  TBitmap dst(3, 3);
  TCanvas& canvas = dst.Canvas();
  canvas.Pen.Width = 9;
  dst.Assign(src);
  EXPECT_EQ(dst.Width(), 10);
  EXPECT_EQ(dst.Height(), 7);
  EXPECT_EQ(dst.BitsPerPixel(), 8);
  EXPECT_EQ(dst.Palette(), src.Palette());
  EXPECT_EQ(dst.PixelColor(9, 6), rgbColor(0, 255, 0));
  EXPECT_EQ(&dst.Canvas(), &canvas);
  EXPECT_EQ(dst.Canvas().Pen.Width, 9);
}

TEST(Bitmap, ColourMappingPerFormat) {
  struct Case {
    int bpp;
    TBitFields masks;
    TColor in;
    std::uint32_t value;
  };
  const Case cases[] = {
      {24, {}, rgbColor(0x12, 0x34, 0x56), 0x123456},
      {32, {}, rgbColor(0x12, 0x34, 0x56), 0x123456},
      {16, {}, rgbColor(0xFF, 0x80, 0x0F), (31u << 10) | (16u << 5) | 1u},
      {16, {0xF800, 0x07E0, 0x001F}, rgbColor(0xFF, 0x80, 0x0F), (31u << 11) | (32u << 5) | 1u},
  };
  for (const Case& c : cases) {
    TBitmap b;
    b.SetFormat(c.bpp, {}, c.masks);
    EXPECT_EQ(b.ColorToValue(c.in), c.value) << c.bpp;
  }
  TBitmap pal;
  pal.SetFormat(4, {0x000000, 0xFFFFFF, 0x800000, 0x0000FF});
  EXPECT_EQ(pal.ColorToValue(rgbColor(0x70, 0x10, 0x10)), 2u);
  EXPECT_EQ(pal.ColorToValue(rgbColor(0xF0, 0xF0, 0xF0)), 1u);
}

// A bitmap's channels are those of the format it has now, whichever way it
// came by it: made at a depth, given a format, or assigned one from
// another bitmap, from and to every format of the table.
TEST(Bitmap, ColoursFollowTheFormatHoweverItIsSet) {
  struct Format {
    int bpp;
    TBitFields masks;
    std::uint32_t value;  // a pixel value, and its colour and colour bits
    TColor color;
    std::uint32_t colorBits;
  };
  const Format formats[] = {
      {16, {}, (31u << 10) | (16u << 5) | 1u, rgbColor(0xFF, 0x84, 0x08), 0x7FFF},
      {16, {0xF800, 0x07E0, 0x001F}, (31u << 11) | (32u << 5) | 1u, rgbColor(0xFF, 0x82, 0x08), 0xFFFF},
      {16, {0x0F00, 0x00F0, 0x000F}, 0x0F81, rgbColor(0xFF, 0x88, 0x11), 0x0FFF},
      {32, {}, 0xAB123456, rgbColor(0x12, 0x34, 0x56), 0xFFFFFF},
      {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, (0x3FFu << 20) | (0x200u << 10) | 0x004u, rgbColor(0xFF, 0x80, 0x01),
       0x3FFFFFFF},
      {24, {}, 0x123456, rgbColor(0x12, 0x34, 0x56), 0xFFFFFF},
  };
  auto expectFormat = [](const TBitmap& b, const Format& f) {
    EXPECT_EQ(b.ValueToColor(f.value), f.color);
    EXPECT_EQ(b.ColorBits(), f.colorBits);
    EXPECT_EQ(b.ValueToColor(b.ColorToValue(f.color)), f.color);
  };
  auto made = [](const Format& f) {
    auto b = std::make_unique<TBitmap>(2, 2, f.bpp);
    if (f.masks.present()) b->SetFormat(f.bpp, {}, f.masks);
    return b;
  };
  for (const Format& to : formats) {
    SCOPED_TRACE(testing::Message() << to.bpp << " bits, masks " << std::hex << to.masks.red);
    expectFormat(*made(to), to);
    for (const Format& from : formats) {
      TBitmap changed(2, 2, from.bpp);
      changed.SetFormat(from.bpp, {}, from.masks);
      changed.SetFormat(to.bpp, {}, to.masks);
      expectFormat(changed, to);
      auto assigned = made(from);
      assigned->Assign(*made(to));
      expectFormat(*assigned, to);
    }
  }
}

TEST(Bitmap, SubBytePixelsAndRowsRoundTrip) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    TBitmap b(70, 3, bpp);
    const std::uint32_t mask = b.ValueMask();
    for (int x = 0; x < 70; ++x) b.SetPixelValue(x, 1, (x * 2654435761u) & mask);
    std::vector<std::uint8_t> row(b.RowBytes());
    b.ReadRow(1, row.data());
    TBitmap c(70, 3, bpp);
    c.WriteRow(2, row.data());
    for (int x = 0; x < 70; ++x) ASSERT_EQ(c.PixelValue(x, 2), (x * 2654435761u) & mask) << bpp << " " << x;
    EXPECT_EQ(c.PixelValue(69, 1), 0u);
  }
}

// Rows written into a picture too large for the caches (which go to memory
// past them) read back byte for byte, with and without separate tiles, in
// widths that end inside a tile, so that every row ends in a part shorter
// than a block of 16 bytes.
TEST(Bitmap, RowsOfAPictureLargerThanTheCachesReadBack) {
  struct Case {
    int width, height, bpp;
  };
  for (const Case c : {Case{4001, 2800, 24}, Case{6001, 5600, 8}, Case{3000, 2800, 32}}) {
    for (const bool separate : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp << (separate ? " separate" : ""));
      TBitmap b(c.width, c.height, c.bpp, 0);
      if (separate) b.SeparateTiles();
      std::vector<std::uint8_t> row(b.RowBytes());
      const auto pattern = [&row](int y) {
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(y) * 13);
      };
      for (int y = 0; y < c.height; ++y) {
        pattern(y);
        b.WriteRow(y, row.data());
      }
      std::vector<std::uint8_t> back(row.size());
      int wrong = 0;
      for (int y = 0; y < c.height; ++y) {
        pattern(y);
        b.ReadRow(y, back.data());
        if (back != row && ++wrong <= 3) ADD_FAILURE() << "row " << y;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(Bitmap, NotXorSpanInvertsAndIsItsOwnInverse) {
  TBitmap b(100, 2, 4, 5);
  b.FillSpan(0, 10, 90, 0, TRop2::NotXor);  // black pen: invert
  EXPECT_EQ(b.PixelValue(10, 0), 10u);
  EXPECT_EQ(b.PixelValue(9, 0), 5u);
  EXPECT_EQ(b.PixelValue(90, 0), 5u);
  b.FillSpan(0, 10, 90, 0, TRop2::NotXor);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(b.PixelValue(x, 0), 5u);
}

TEST(Bitmap, ResizeKeepsPixelsAndFillsTheRest) {
  TBitmap b(100, 100, 24, 0x111111);
  b.SetPixelValue(99, 99, 0x222222);
  b.SetSize(130, 70, 0xFFFFFF);
  EXPECT_EQ(b.PixelValue(99, 69), 0x111111u);
  EXPECT_EQ(b.PixelValue(100, 10), 0xFFFFFFu);
  b.SetSize(0, 0);
  EXPECT_TRUE(b.Empty());
}

// A change that fails (here, for passing the storage limits) leaves the
// bitmap's size, format, colour table, tile table and pixels as they were.
TEST(Bitmap, ChangesThatFailLeaveTheBitmapAsItWas) {
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00};
  auto paletted = [&](int width, int height) {
    auto b = std::make_unique<TBitmap>();
    b->SetFormat(8, palette);
    b->SetSize(width, height, 1);
    b->SetPixelValue(10, 20, 2);
    return b;
  };
  auto expectAsBefore = [&](const TBitmap& b, const TBitmap& before) {
    EXPECT_EQ(b.Width(), before.Width());
    EXPECT_EQ(b.Height(), before.Height());
    EXPECT_EQ(tiles::Reader(b).columns(), tiles::Reader(before).columns());
    EXPECT_EQ(b.BitsPerPixel(), 8);
    EXPECT_EQ(b.Palette(), palette);
    EXPECT_TRUE(b.SharesPixelsWith(before));
    EXPECT_EQ(b.PixelValue(10, 20), 2u);
    EXPECT_EQ(b.PixelValue(before.Width() - 1, before.Height() - 1), 1u);
  };

  auto small = paletted(64, 64);
  TBitmap before;
  before.Assign(*small);
  for (const auto& [w, h] : {std::pair{1 << 30, 1 << 30}, {INT_MAX, 64}, {64, INT_MAX}, {1 << 22, 1 << 22}}) {
    EXPECT_THROW(small->SetSize(w, h), EOutOfResources) << w << " x " << h;
    expectAsBefore(*small, before);
  }

  // 32768 × 32768 is the largest square there may be at 8 bits, but not at 16.
  auto big = paletted(32768, 32768);
  TBitmap bigBefore;
  bigBefore.Assign(*big);
  for (const int bpp : {16, 24, 32}) {
    EXPECT_THROW(big->SetFormat(bpp), EOutOfResources) << bpp;
    expectAsBefore(*big, bigBefore);
  }
}

TEST(Bitmap, SizesPastTheLimitsAreRefusedWithoutOverflow) {
  const std::pair<int, int> sizes[] = {{INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}, {(1 << 24) + 1, 1}};
  for (const auto& [w, h] : sizes) {
    EXPECT_THROW(TBitmap(w, h, 1), EOutOfResources) << w << " x " << h;
  }
  // The widest bitmap there may be still works at its right edge.
  TBitmap wide(1 << 24, 1, 1, 0);
  wide.SetPixelValue((1 << 24) - 1, 0, 1);
  EXPECT_EQ(wide.PixelValue((1 << 24) - 1, 0), 1u);
  EXPECT_EQ(wide.PixelValue((1 << 24) - 2, 0), 0u);
}

// The record of written pixels, as the view takes it: each written tile once,
// in the order of the tiles, with the bounds of its writes (cut at the
// bitmap's edge) and the columns written in each of its rows; a take leaves
// nothing behind for the next one.
TEST(WrittenPixels, ReportsEachWrittenTileOnceAndStartsAfresh) {
  TBitmap b(150, 70, 24, 0);  // 3 × 2 tiles; those of the right column and the bottom row cut short
  std::vector<TRect> bounds;
  std::vector<TWrittenPixels::Columns> rows;
  // The written columns of each taken tile's rows, by (tile, row); none elsewhere.
  using Written = std::map<std::pair<int, int>, std::pair<int, int>>;
  auto expectColumns = [&](std::size_t tiles, const Written& written) {
    ASSERT_EQ(rows.size(), tiles * TBitmap::kTile);
    for (int tile = 0; tile < static_cast<int>(tiles); ++tile) {
      for (int row = 0; row < TBitmap::kTile; ++row) {
        const TWrittenPixels::Columns c = rows[static_cast<std::size_t>(tile * TBitmap::kTile + row)];
        const auto at = written.find({tile, row});
        const std::pair<int, int> want = at == written.end() ? std::pair{0, 0} : at->second;
        EXPECT_EQ((std::pair<int, int>{c.x0, c.x1}), want) << "tile " << tile << " row " << row;
      }
    }
  };
  EXPECT_TRUE(b.Written().Take(bounds, &rows)) << "a new bitmap is all written";
  EXPECT_TRUE(bounds.empty());

  b.FillSpan(65, 60, 140, 1, TRop2::Copy);  // across the lower row of tiles
  b.SetPixelValue(3, 2, 1);
  b.SetPixelValue(10, 5, 1);
  b.SetPixelValue(5, 5, 1);  // the same row as the last: one run of columns
  EXPECT_FALSE(b.Written().Take(bounds, &rows));
  EXPECT_EQ(bounds, (std::vector<TRect>{{3, 2, 11, 6}, {60, 65, 64, 66}, {64, 65, 128, 66}, {128, 65, 140, 66}}));
  expectColumns(4, {{{0, 2}, {3, 4}}, {{0, 5}, {5, 11}}, {{1, 1}, {60, 64}}, {{2, 1}, {0, 64}}, {{3, 1}, {0, 12}}});
  EXPECT_FALSE(b.Written().Take(bounds, &rows));
  EXPECT_TRUE(bounds.empty());

  // Whole tile rows, cut at the right edge; of the tiles written before,
  // nothing is left.
  const std::vector<std::uint8_t> row(b.RowBytes(), 7);
  b.WriteRow(69, row.data());
  EXPECT_FALSE(b.Written().Take(bounds, &rows));
  EXPECT_EQ(bounds, (std::vector<TRect>{{0, 69, 64, 70}, {64, 69, 128, 70}, {128, 69, 150, 70}}));
  expectColumns(3, {{{0, 5}, {0, 64}}, {{1, 5}, {0, 64}}, {{2, 5}, {0, 64}}});

  // Going back to a snapshot of one size and format: just the tiles that differ.
  TBitmap snapshot;
  snapshot.Assign(b);
  b.SetPixelValue(140, 10, 2);
  b.Written().Take(bounds);
  b.Assign(snapshot);
  EXPECT_FALSE(b.Written().Take(bounds));
  EXPECT_EQ(bounds, (std::vector<TRect>{{128, 0, 150, 64}}));

  b.Fill(0);
  EXPECT_TRUE(b.Written().Take(bounds));
}
