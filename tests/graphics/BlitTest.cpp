// The stretching copy and Draw: which source pixel lands where (mirrored,
// stretched, cut by the source's edges), clipping, and the colour mapping
// between pixel formats, including the pen and brush rule of two-colour
// bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Palettes.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

// A 24-bit bitmap whose pixel (x, y) has the value x + 256 * y + 1 (never 0,
// so a destination filled with 0 shows which pixels were left alone).
std::unique_ptr<TBitmap> numbered(int w, int h) {
  auto bmp = std::make_unique<TBitmap>(w, h, 24);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) bmp->SetPixelValue(x, y, static_cast<std::uint32_t>(x + 256 * y + 1));
  }
  return bmp;
}

// Row 0 of a copy of one row of a numbered source, as source columns ('.'
// where the destination was left alone).
std::string copiedColumns(int srcWidth, int dstWidth, int x, int sExt) {
  auto src = numbered(srcWidth, 1);
  TBitmap dst(dstWidth, 1, 24, 0);
  dst.Canvas().CopyRect({0, 0, dstWidth, 1}, src->Canvas(), {x, 0, x + sExt, 1});
  std::string out;
  for (int i = 0; i < dstWidth; ++i) {
    const std::uint32_t v = dst.PixelValue(i, 0);
    out += (out.empty() ? "" : " ") + (v == 0 ? std::string(".") : std::to_string(v - 1));
  }
  return out;
}

}  // namespace

// Recorded from the platform: a 20-pixel row copied with a negative source
// extent, and the cases where the source is cut by the row's ends.
TEST(CopyRect, MirroredColumns) {
  struct Case {
    int x, ext, dstWidth;
    const char* want;
  };
  const Case cases[] = {
      {10, -7, 7, "10 9 8 7 6 5 4"},
      {6, -7, 7, "6 5 4 3 2 1 0"},
      {3, -7, 7, ". . . 3 2 1 0"},  // cut below 0: the rest moves to the far end
      {19, -7, 7, "19 18 17 16 15 14 13"},
      {20, -7, 7, ". 19 18 17 16 15 14"},  // the corner just past the end is lost alone
      {21, -7, 7, "19 18 17 16 15 . ."},
      {25, -7, 7, "19 . . . . . ."},
      {26, -7, 7, ". . . . . . ."},
      {20, -22, 22, ". 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0 ."},
      {-4, 10, 10, ". . . . 0 1 2 3 4 5"},
      {15, 10, 10, "15 16 17 18 19 . . . . ."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copiedColumns(20, c.dstWidth, c.x, c.ext), c.want) << "x " << c.x << " extent " << c.ext;
  }
}

TEST(CopyRect, StretchedColumns) {
  struct Case {
    int srcWidth, x, ext, dstWidth;
    const char* want;
  };
  const Case cases[] = {
      {16, 0, 5, 13, "0 0 0 1 1 2 2 2 3 3 4 4 4"},
      {16, 0, 5, 16, "0 0 0 1 1 1 2 2 2 2 3 3 3 4 4 4"},
      {16, 0, 4, 11, "0 0 0 1 1 1 2 2 3 3 3"},
      {16, 15, -7, 10, "15 14 14 13 12 12 11 10 10 9"},
      {16, 5, -10, 20, ". . . . . . . . 5 5 4 4 3 3 2 2 1 1 0 0"},
      {16, -4, 16, 30,
       ". . . . . . . . 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 9 9 10 10 11 11"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copiedColumns(c.srcWidth, c.dstWidth, c.x, c.ext), c.want) << "x " << c.x << " extent " << c.ext;
  }
}

TEST(CopyRect, ShrinkingAndsTheSkippedPixels) {
  // The platform's default stretching mode keeps dark pixels: 10 -> 7 columns
  // take {0} {1 2} {3} {4 5} {6} {7 8} {9}; 13 -> 5 take {0-2} {3 4} {5-7} {8 9} {10-12}.
  struct Case {
    int n, m;
    std::vector<std::vector<int>> groups;
  };
  const Case cases[] = {{10, 7, {{0}, {1, 2}, {3}, {4, 5}, {6}, {7, 8}, {9}}},
                        {13, 5, {{0, 1, 2}, {3, 4}, {5, 6, 7}, {8, 9}, {10, 11, 12}}}};
  for (const Case& c : cases) {
    TBitmap src(c.n, 2, 24);
    for (int x = 0; x < c.n; ++x) {
      src.SetPixelValue(x, 0, 0x010101u * static_cast<std::uint32_t>(x * 8 + 7));
      src.SetPixelValue(x, 1, 0xFFFFFF);
    }
    TBitmap dst(c.m, 1, 24, 0xFFFFFF);
    dst.Canvas().CopyRect({0, 0, c.m, 1}, src.Canvas(), {0, 0, c.n, 1});
    for (int j = 0; j < c.m; ++j) {
      std::uint32_t want = 0xFFFFFF;
      for (int x : c.groups[static_cast<std::size_t>(j)]) want &= src.PixelValue(x, 0);
      EXPECT_EQ(dst.PixelValue(j, 0), want) << c.n << " -> " << c.m << " column " << j;
    }
  }
}

TEST(CopyRect, PlainCopyAcrossTilesAndSourceCutOnBothAxes) {
  auto src = numbered(200, 150);
  TBitmap dst(150, 120, 24, 0);
  // Offsets that are not multiples of the tile size, and a source that
  // reaches past the left and the top of the picture.
  dst.Canvas().CopyRect({3, 5, 143, 115}, src->Canvas(), {-7, -2, 133, 108});
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 150; ++x) {
      const int sx = x - 3 - 7, sy = y - 5 - 2;
      const bool copied = x >= 3 && x < 143 && y >= 5 && y < 115 && sx >= 0 && sy >= 0;
      const std::uint32_t want = copied ? static_cast<std::uint32_t>(sx + 256 * sy + 1) : 0u;
      ASSERT_EQ(dst.PixelValue(x, y), want) << x << "," << y;
    }
  }
}

// Same-format copies move whole runs of bytes between tiles: every byte-sized
// depth, offsets that straddle tile columns and bands, upright and flipped.
TEST(CopyRect, SameFormatRunsAcrossTilesForEveryByteDepth) {
  for (const int bpp : {8, 16, 24, 32}) {
    for (const bool flipped : {false, true}) {
      TBitmap src(300, 200, bpp, 0);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
          src.SetPixelValue(x, y, static_cast<std::uint32_t>(x * 7 + y * 131 + 1) & src.ValueMask());
      }
      TBitmap dst(260, 190, bpp, 0);
      // Destination (5, 61)-(250, 180) from source column 70 on, rows 3..122
      // upright or 122..3 flipped.
      const TRect from = flipped ? TRect{70, 122, 315, 2} : TRect{70, 3, 315, 123};
      dst.Canvas().CopyRect({5, 61, 250, 181}, src.Canvas(), from);
      for (int y = 0; y < 190; ++y) {
        for (int x = 0; x < 260; ++x) {
          const bool copied = x >= 5 && x < 250 && y >= 61 && y < 181 && x - 5 + 70 < 300;
          const int sx = x - 5 + 70, sy = flipped ? 122 - (y - 61) : 3 + (y - 61);
          const std::uint32_t want = copied ? src.PixelValue(sx, sy) : 0u;
          ASSERT_EQ(dst.PixelValue(x, y), want) << bpp << " bpp, flipped " << flipped << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(CopyRect, MirroredGridOnBothAxes) {
  // corner (4, 3), extents (-7, -5): pixels 4..-2 by 3..-1, cut at 0 on both
  // axes, the existing part reversed at the far corner of the destination.
  auto src = numbered(20, 12);
  TBitmap dst(7, 5, 24, 0);
  dst.Canvas().CopyRect({0, 0, 7, 5}, src->Canvas(), {4, 3, -3, -2});
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool copied = x >= 2 && y >= 1;
      const std::uint32_t want = copied ? static_cast<std::uint32_t>((6 - x) + 256 * (4 - y) + 1) : 0u;
      ASSERT_EQ(dst.PixelValue(x, y), want) << x << "," << y;
    }
  }
}

TEST(CopyRect, WithinOneBitmapReadsThePixelsAsTheyWere) {
  auto bmp = numbered(100, 4);
  bmp->Canvas().CopyRect({10, 0, 90, 4}, bmp->Canvas(), {0, 0, 80, 4});
  for (int x = 10; x < 90; ++x) ASSERT_EQ(bmp->PixelValue(x, 2), static_cast<std::uint32_t>(x - 10 + 512 + 1));
}

TEST(Draw, ClippedAtTheEdgesAndKeepsTheSize) {
  TBitmap picture(809, 529, 24, 0xFFFFFF);
  TBitmap stamp(100, 50, 24, 0x123456);
  picture.Canvas().Draw(750, 500, stamp);
  EXPECT_EQ(picture.Width(), 809);
  EXPECT_EQ(picture.Height(), 529);
  int painted = 0;
  for (int y = 0; y < 529; ++y) {
    for (int x = 0; x < 809; ++x) painted += picture.PixelValue(x, y) == 0x123456u;
  }
  EXPECT_EQ(painted, 59 * 29);
  EXPECT_EQ(picture.PixelValue(750, 500), 0x123456u);
  EXPECT_EQ(picture.PixelValue(749, 528), 0xFFFFFFu);

  auto src = numbered(10, 10);
  TBitmap small(6, 6, 24, 0);
  small.Canvas().Draw(-3, -2, *src);
  EXPECT_EQ(small.PixelValue(0, 0), static_cast<std::uint32_t>(3 + 256 * 2 + 1));
  EXPECT_EQ(small.PixelValue(5, 5), static_cast<std::uint32_t>(8 + 256 * 7 + 1));
}

TEST(Draw, ConvertsBetweenPixelFormats) {
  TBitmap colours(4, 1, 24);
  const std::uint32_t rgb[4] = {0xFFFFFF, 0x000000, 0x808080, 0xA5CD68};
  for (int x = 0; x < 4; ++x) colours.SetPixelValue(x, 0, rgb[x]);
  // A row of four pixels in the format given, `from` drawn on it.
  auto drawnAs = [](int bpp, std::vector<std::uint32_t> palette, TBitFields masks, const TBitmap& from) {
    auto to = std::make_unique<TBitmap>();
    to->SetFormat(bpp, std::move(palette), masks);
    to->SetSize(4, 1);
    to->Canvas().Draw(0, 0, from);
    return to;
  };

  // Into 256 colours a colour is looked up at the centre of its cell of a
  // 32-level grid: white becomes the grey 252, black 4. Into 16 colours and
  // into two, the nearest entry of the colour itself; the pen and brush rule
  // of two-colour bitmaps does not apply to copies.
  struct Case {
    int bpp;
    const char* palette;
    std::vector<std::pair<int, std::uint32_t>> want;  // (x, value)
  };
  const Case cases[] = {
      {8, "gray", {{0, 252}, {1, 4}, {2, 132}}},
      {4, "gray", {{0, 15}, {2, 8}}},
      {1, "mono", {{0, 1}, {1, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    const auto drawn = drawnAs(c.bpp, namedPalette(c.palette, c.bpp), {}, colours);
    for (const auto& [x, value] : c.want)
      EXPECT_EQ(drawn->PixelValue(x, 0), value) << c.bpp << " bpp " << c.palette << ", pixel " << x;
  }

  // A colour-table source into 256 colours: the nearest entry, no grid.
  const auto mono = drawnAs(1, namedPalette("mono", 1), {}, colours);
  EXPECT_EQ(drawnAs(8, namedPalette("gray", 8), {}, *mono)->PixelValue(0, 0), 255u);

  // 16 bits: channels truncated on the way in, widened by repeating their
  // high bits on the way out.
  const auto hi = drawnAs(16, {}, TBitFields{0xF800, 0x07E0, 0x001F}, colours);
  TBitmap out(4, 1, 24);
  out.Canvas().Draw(0, 0, *hi);
  EXPECT_EQ(out.PixelValue(0, 0), 0xFFFFFFu);
  EXPECT_EQ(out.PixelValue(2, 0), 0x848284u);
}

// Pens and brushes on a two-colour bitmap: a colour of the table is that
// entry; any other colour is told apart by the background colour, which is
// the brush colour, or black under a clear brush.
TEST(ColorMapping, TwoColourBitmapsFollowTheBackgroundColour) {
  struct Case {
    const char* palette;
    TBrushStyle style;
    TColor brush;
    TColor color;
    std::uint32_t want;
  };
  const Case cases[] = {
      {"mono", bsSolid, clWhite, clWhite, 1},
      {"mono", bsSolid, clWhite, 0xFEFEFE, 0},
      {"mono", bsSolid, clWhite, 0xC0C0C0, 0},
      {"vga", bsSolid, clWhite, clWhite, 1},  // 000000 / 800000: white is the background
      {"vga", bsSolid, clWhite, 0x000080, 1},  // a colour of the table
      {"mono", bsSolid, clBlack, 0x00FF00, 1},
      {"mono", bsSolid, 0x00FF00, 0x00FF00, 0},  // the background, nearest to black
      {"mono", bsSolid, 0x00FF00, 0xFF00FF, 1},
      {"mono", bsSolid, 0xFF00FF, 0xFF00FF, 1},  // the background, nearest to white
      {"mono", bsSolid, 0xFF00FF, 0x808080, 0},
      {"vga", bsSolid, 0x808080, clWhite, 0},
      {"mono", bsClear, clWhite, 0x00FF00, 1},
      {"mono", bsClear, clWhite, clBlack, 0},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    bmp.SetFormat(1, namedPalette(c.palette, 1));
    bmp.SetSize(2, 2);
    bmp.Canvas().Brush.SetColor(c.brush);
    bmp.Canvas().Brush.SetStyle(c.style);
    EXPECT_EQ(bmp.Canvas().ValueOf(c.color), c.want)
        << c.palette << " brush " << std::hex << c.brush << (c.style == bsClear ? " clear" : "") << " colour "
        << c.color;
  }
  // The bitmap on its own takes the background it is given, white unless
  // told otherwise, as a fresh canvas's brush is.
  TBitmap fresh;
  fresh.SetFormat(1, namedPalette("mono", 1));
  EXPECT_EQ(fresh.ColorToValue(0xFEFEFE), 0u);
  EXPECT_EQ(fresh.ColorToValue(0xFEFEFE, 0xFEFEFE), 1u);
  EXPECT_EQ(fresh.ColorToValue(0x00FF00, 0xFEFEFE), 0u);
}

TEST(ColorMapping, OtherFormats) {
  // 256 and 16 colours: the nearest entry, the first of equally near ones.
  TBitmap vga;
  vga.SetFormat(4, namedPalette("vga", 4));
  EXPECT_EQ(vga.ColorToValue(0x000040), 0u);  // as near to black as to 800000
  EXPECT_EQ(vga.ColorToValue(0x00F0F0), 11u);
  TBitmap gray;
  gray.SetFormat(8, namedPalette("gray", 8));
  EXPECT_EQ(gray.ColorToValue(rgbColor(0, 255, 0)), 85u);
  // 16 bits truncate; reading back repeats the high bits.
  TBitmap hi(1, 1, 16);
  const std::uint32_t v = hi.ColorToValue(rgbColor(0x18, 0x34, 0x56));
  EXPECT_EQ(v, (3u << 10) | (6u << 5) | 10u);
  EXPECT_EQ(hi.ValueToColor(v), rgbColor(0x18, 0x31, 0x52));
}

// Rectangles from one end of the coordinates to the other: extents of 2^32 - 1
// and their products are worked out without overflow.
TEST(CopyRect, ExtremeRectangles) {
  constexpr int lo = INT_MIN, hi = INT_MAX;
  auto src = numbered(8, 2);
  struct Case {
    const char* name;
    TRect dest, source;
    std::vector<std::uint32_t> want;  // row 0 of the destination, 0 where left alone
  };
  const Case cases[] = {
      // One source pixel grown over the whole axis.
      {"grown", {lo, 0, hi, 1}, {3, 0, 4, 1}, {4, 4, 4, 4, 4, 4, 4, 4}},
      // The same span on both sides: every pixel lands on its own place.
      {"in step", {lo, 0, hi, 1}, {lo, 0, hi, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
      // Mirrored, the source cut at both ends: the part that exists reversed
      // in the place it takes unmirrored, from x = -1 on.
      {"mirrored", {lo, 0, hi, 1}, {hi, 0, lo, 1}, {7, 6, 5, 4, 3, 2, 1, 0}},
      // The whole axis shrunk onto 4 pixels: only the source's pixels exist.
      {"shrunk", {0, 0, 4, 1}, {lo, 0, hi, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TBitmap dst(8, 2, 24, 0);
    dst.Canvas().CopyRect(c.dest, src->Canvas(), c.source);
    std::vector<std::uint32_t> row;
    for (int x = 0; x < 8; ++x) row.push_back(dst.PixelValue(x, 0));
    EXPECT_EQ(row, c.want) << c.name;
    EXPECT_EQ(dst.PixelValue(0, 1), 0u) << c.name;
  }
  // Drawn at the far ends of the coordinates, the picture is out of sight.
  TBitmap dst(8, 2, 24, 0);
  for (const int at : {hi, hi - 3, lo}) {
    dst.Canvas().Draw(at, 0, *src);
    dst.Canvas().Draw(0, at, *src);
  }
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.PixelValue(x, 0), 0u) << x;
}
