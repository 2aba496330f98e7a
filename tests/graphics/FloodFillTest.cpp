// The flood fill: its area, its colour comparison, its mix mode, every pixel
// format, and pictures far larger than any recursion could handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../picture/PictureFiles.h"
#include "Palettes.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "picture/BmpReader.h"

namespace {

// Every pixel value of the bitmap, row by row.
std::vector<std::uint32_t> values(const TBitmap& bmp) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) out.push_back(bmp.PixelValue(x, y));
  }
  return out;
}

// Fills from (sx, sy) with the value `paint` and checks the result against
// the 4-connected area that a breadth-first search over pixel values finds,
// comparing only the bits `colourBits`.
void expectFillMatchesSearch(TBitmap& bmp, int sx, int sy, std::uint32_t paint, std::uint32_t colourBits = ~0u) {
  const int w = bmp.Width(), h = bmp.Height();
  const std::uint32_t start = bmp.PixelValue(sx, sy) & colourBits;
  std::vector<std::uint32_t> want = values(bmp);
  std::vector<int> queue{sy * w + sx};
  want[static_cast<std::size_t>(sy * w + sx)] = paint;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int x = queue[head] % w, y = queue[head] / w;
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int d = 0; d < 4; ++d) {
      if (nx[d] < 0 || ny[d] < 0 || nx[d] >= w || ny[d] >= h) continue;
      const auto i = static_cast<std::size_t>(ny[d] * w + nx[d]);
      if ((want[i] & colourBits) != start) continue;
      want[i] = paint;
      queue.push_back(ny[d] * w + nx[d]);
    }
  }
  TCanvas& canvas = bmp.Canvas();
  canvas.Brush.SetColor(bmp.ValueToColor(paint));
  ASSERT_EQ(bmp.ColorToValue(canvas.Brush.Color()), paint);
  canvas.FloodFill(sx, sy, bmp.ValueToColor(start), fsSurface);
  ASSERT_EQ(values(bmp), want) << "from " << sx << "," << sy;
}

}  // namespace

TEST(FloodFill, AreaIsFourConnected) {
  // A one-pixel diagonal from the top left corner splits the picture in two.
  TBitmap bmp(20, 20, 24, 0xFFFFFF);
  for (int i = 0; i < 20; ++i) bmp.SetPixelValue(i, i, 0);
  bmp.Canvas().Brush.SetColor(rgbColor(255, 0, 0));
  bmp.Canvas().FloodFill(15, 2, clWhite, fsSurface);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const std::uint32_t want = x == y ? 0u : x > y ? 0xFF0000u : 0xFFFFFFu;
      ASSERT_EQ(bmp.PixelValue(x, y), want) << x << "," << y;
    }
  }
}

TEST(FloodFill, StartsThatFillNothing) {
  TBitmap bmp(70, 10, 24, 0xFFFFFF);
  bmp.SetPixelValue(3, 3, 0x123456);
  TCanvas& canvas = bmp.Canvas();
  canvas.Brush.SetColor(rgbColor(255, 0, 0));
  const auto before = values(bmp);
  canvas.FloodFill(-1, 3, clWhite, fsSurface);
  canvas.FloodFill(70, 3, clWhite, fsSurface);
  canvas.FloodFill(5, 10, clWhite, fsSurface);
  // The start pixel is not of the colour asked for.
  canvas.FloodFill(3, 3, clWhite, fsSurface);
  // The brush already has the area's colour.
  canvas.Brush.SetColor(clWhite);
  canvas.FloodFill(0, 0, clWhite, fsSurface);
  // A clear brush paints nothing.
  canvas.Brush.SetColor(rgbColor(0, 0, 255));
  canvas.Brush.SetStyle(bsClear);
  canvas.FloodFill(0, 0, clWhite, fsSurface);
  EXPECT_EQ(values(bmp), before);
}

TEST(FloodFill, ComparesPixelValuesNotColours) {
  // 16 bits: a colour that truncates to the area's value matches it.
  TBitmap hi(8, 4, 16);
  hi.Fill(hi.ColorToValue(0x563412));
  hi.Canvas().Brush.SetColor(clBlack);
  hi.Canvas().FloodFill(0, 0, 0x563412, fsSurface);
  EXPECT_EQ(hi.PixelValue(7, 3), 0u);

  // A colour table with the same colour twice: index 241 shows the colour of
  // index 1, but a fill of that colour looks for index 1 and finds nothing.
  TBitmap pal;
  pal.SetFormat(8, namedPalette("vga", 8));
  pal.SetSize(8, 8, 1);
  pal.FillSpan(3, 0, 8, 241, TRop2::Copy);
  ASSERT_EQ(pal.PixelColor(0, 3), pal.PixelColor(0, 0));
  TCanvas& canvas = pal.Canvas();
  canvas.Brush.SetColor(rgbColor(0, 0, 255));
  canvas.FloodFill(0, 3, pal.PixelColor(0, 3), fsSurface);
  EXPECT_EQ(pal.PixelValue(0, 3), 241u);
  canvas.FloodFill(0, 0, pal.PixelColor(0, 0), fsSurface);
  EXPECT_EQ(pal.PixelValue(7, 2), pal.ColorToValue(rgbColor(0, 0, 255)));
  EXPECT_EQ(pal.PixelValue(7, 3), 241u) << "the fill crossed into index 241";
  EXPECT_EQ(pal.PixelValue(7, 4), 1u);
}

// Other programs' files may set the bits of a pixel that carry no colour
// (the top bit of 5-5-5 pixels, the top byte of plain 32-bit ones; ours
// never do). A fill takes such a pixel for the colour it shows: the whole
// area of that colour fills from either kind of pixel, and other colours
// stop it whatever their unused bits.
TEST(FloodFill, UnusedBitsOfAPixelDoNotCount) {
  // '.' white, 'o' white with the unused bits set, '#' black, '*' black with
  // the unused bits set; the black column walls off the right part.
  const std::vector<std::string> grid = {
      "o.o.#..o",
      ".o..*o.o",
      "..oo#.o.",
      "oooo*ooo",
  };
  const int w = static_cast<int>(grid[0].size()), h = static_cast<int>(grid.size());
  struct Format {
    int bpp;
    std::uint32_t white, unused, red;
  };
  const Format formats[] = {{16, 0x7FFF, 0x8000, 0x7C00}, {32, 0xFFFFFF, 0xFF000000, 0xFF0000}};
  for (const Format& f : formats) {
    auto value = [&](char c) {
      const std::uint32_t colour = (c == '.' || c == 'o') ? f.white : 0;
      return (c == 'o' || c == '*') ? colour | f.unused : colour;
    };
    picturetest::BmpPicture bmp;
    bmp.bpp = f.bpp;
    bmp.width = w;
    bmp.height = h;
    for (int y = h - 1; y >= 0; --y) {  // bottom-up rows, each a multiple of 4 bytes
      for (const char c : grid[static_cast<std::size_t>(y)]) {
        f.bpp == 16 ? picturetest::put16(bmp.pixels, value(c)) : picturetest::put32(bmp.pixels, value(c));
      }
      while (bmp.pixels.size() % 4 != 0) bmp.pixels.push_back(0);
    }
    const picturetest::Bytes file = picturetest::makeBmp(bmp);
    for (const TPoint start : {TPoint{0, 0}, TPoint{1, 0}}) {  // an 'o' and a '.'
      SCOPED_TRACE(std::to_string(f.bpp) + " bpp from " + grid[0][static_cast<std::size_t>(start.x)]);
      TBitmap bmp;
      readBmp(file.data(), file.size(), bmp);
      ASSERT_EQ(bmp.PixelValue(start.x, start.y), value(grid[0][static_cast<std::size_t>(start.x)]));
      // As the fill tool does: the colour under the pointer, filled with the pen colour.
      TCanvas& canvas = bmp.Canvas();
      canvas.Brush.SetColor(rgbColor(255, 0, 0));
      canvas.FloodFill(start.x, start.y, canvas.Pixel(start.x, start.y), fsSurface);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::uint32_t want = x < 4 ? f.red : value(grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
          EXPECT_EQ(bmp.PixelValue(x, y), want) << x << "," << y;
        }
      }
    }
  }
}

TEST(FloodFill, BrushTakesThePenMixMode) {
  // With pmNotXor the brush inverts pixel values: on a colour table, indices.
  TBitmap pal;
  pal.SetFormat(8, namedPalette("vga", 8));
  pal.SetSize(5, 5, 1);
  TCanvas& canvas = pal.Canvas();
  canvas.Pen.Mode = pmNotXor;
  canvas.Brush.SetColor(rgbColor(0, 255, 0));  // index 10
  canvas.FloodFill(2, 2, pal.PixelColor(2, 2), fsSurface);
  EXPECT_EQ(pal.PixelValue(4, 4), static_cast<std::uint32_t>(~(1u ^ 10u) & 0xFF));
}

// A closed outline that crosses tile boundaries, filled from inside, in every
// pixel format: inside takes the brush, the outline and outside stay.
TEST(FloodFill, EveryPixelFormat) {
  struct Format {
    int bpp;
    const char* palette;
    TBitFields masks;
  };
  const Format formats[] = {{1, "mono", {}},  {4, "vga", {}}, {8, "gray", {}},           {16, "", {}},
                            {16, "", {0xF800, 0x07E0, 0x001F}}, {24, "", {}}, {32, "", {}}};
  for (const Format& f : formats) {
    SCOPED_TRACE(std::to_string(f.bpp) + f.palette + (f.masks.present() ? " masks" : ""));
    TBitmap bmp;
    bmp.SetFormat(f.bpp, f.bpp <= 8 ? namedPalette(f.palette, f.bpp) : std::vector<std::uint32_t>{}, f.masks);
    bmp.SetSize(150, 90, bmp.ColorToValue(clWhite));
    const std::uint32_t wall = bmp.ColorToValue(clBlack);
    bmp.FillSpan(10, 60, 131, wall, TRop2::Copy);
    bmp.FillSpan(80, 60, 131, wall, TRop2::Copy);
    for (int y = 10; y <= 80; ++y) {
      bmp.SetPixelValue(60, y, wall);
      bmp.SetPixelValue(130, y, wall);
    }
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush.SetColor(f.bpp == 1 ? clBlack : rgbColor(0, 0, 255));
    const std::uint32_t paint = bmp.ColorToValue(canvas.Brush.Color());
    canvas.FloodFill(100, 40, clWhite, fsSurface);
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 150; ++x) {
        const bool onWall = (y == 10 || y == 80) ? (x >= 60 && x <= 130) : ((x == 60 || x == 130) && y > 10 && y < 80);
        const bool inside = x > 60 && x < 130 && y > 10 && y < 80;
        const std::uint32_t want = onWall ? wall : inside ? paint : bmp.ColorToValue(clWhite);
        ASSERT_EQ(bmp.PixelValue(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(FloodFill, BorderFillPaintsUpToTheBorderColour) {
  TBitmap bmp(30, 30, 24, 0xFFFFFF);
  for (int i = 5; i <= 25; ++i) {
    bmp.SetPixelValue(i, 5, 0);
    bmp.SetPixelValue(i, 25, 0);
    bmp.SetPixelValue(5, i, 0);
    bmp.SetPixelValue(25, i, 0);
  }
  bmp.SetPixelValue(12, 12, 0x00FF00);  // another colour inside is painted over
  bmp.Canvas().Brush.SetColor(rgbColor(255, 0, 0));
  bmp.Canvas().FloodFill(15, 15, clBlack, fsBorder);
  EXPECT_EQ(bmp.PixelValue(12, 12), 0xFF0000u);
  EXPECT_EQ(bmp.PixelValue(24, 24), 0xFF0000u);
  EXPECT_EQ(bmp.PixelValue(25, 24), 0u);
  EXPECT_EQ(bmp.PixelValue(26, 24), 0xFFFFFFu);
  EXPECT_EQ(bmp.PixelValue(0, 0), 0xFFFFFFu);
}

TEST(FloodFill, LongWindingAreaInAHugePicture) {
  // Walls on every odd column, open alternately at the top and the bottom:
  // one corridor millions of pixels long, which would overflow any recursion.
  const int w = 2001, h = 2000;
  TBitmap bmp(w, h, 24, 0xFFFFFF);
  for (int x = 1; x < w; x += 2) {
    const int gap = (x / 2) % 2 == 0 ? h - 1 : 0;
    for (int y = 0; y < h; ++y) {
      if (y != gap) bmp.SetPixelValue(x, y, 0);
    }
  }
  bmp.Canvas().Brush.SetColor(rgbColor(255, 0, 0));
  bmp.Canvas().FloodFill(0, 0, clWhite, fsSurface);
  for (int y = 0; y < h; y += 7) {
    for (int x = 0; x < w; ++x) {
      const bool wall = x % 2 == 1 && y != ((x / 2) % 2 == 0 ? h - 1 : 0);
      ASSERT_EQ(bmp.PixelValue(x, y), wall ? 0u : 0xFF0000u) << x << "," << y;
    }
  }
  EXPECT_EQ(bmp.PixelValue(w - 1, h - 1), 0xFF0000u);
}

// Pictures of mostly one colour, with walls and specks that leave some tiles
// whole and cut others, filled at every byte-sized depth.
TEST(FloodFill, WholeTilesAgreeWithAPixelSearch) {
  std::uint32_t seed = 12345;
  auto random = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (const int bpp : {8, 16, 24}) {
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(std::to_string(bpp) + " bpp, round " + std::to_string(round));
      const int w = 200 + random(200), h = 150 + random(150);
      TBitmap bmp;
      bmp.SetFormat(bpp, bpp == 8 ? namedPalette("gray", 8) : std::vector<std::uint32_t>{});
      bmp.SetSize(w, h, 7);
      for (int k = 0; k < 6; ++k) {  // walls across the picture, some with a gap
        const bool across = random(2) == 0;
        const int at = random(across ? h : w), gap = random(across ? w : h);
        for (int i = 0; i < (across ? w : h); ++i) {
          if (i < gap || i > gap + 3 || k % 2 == 0) bmp.SetPixelValue(across ? i : at, across ? at : i, 1);
        }
      }
      for (int k = 0; k < 10; ++k) bmp.SetPixelValue(random(w), random(h), 1 + random(3));
      if (bpp == 16) {
        // Blocks, some of them whole tiles, whose pixels have the unused top bit set.
        for (int k = 0; k < 4; ++k) {
          const int x0 = random(w), y0 = random(h), bw = 1 + random(140), bh = 1 + random(140);
          for (int y = y0; y < std::min(h, y0 + bh); ++y) {
            for (int x = x0; x < std::min(w, x0 + bw); ++x) bmp.SetPixelValue(x, y, bmp.PixelValue(x, y) | 0x8000);
          }
        }
      }
      expectFillMatchesSearch(bmp, random(w), random(h), 200, bpp == 16 ? 0x7FFF : ~0u);
    }
  }
}

// One whole tile ringed by one-pixel pockets, each reachable only from the
// tile's row or column beside it: every row of the tile must reach out to
// both sides, from whichever pixel the fill starts.
TEST(FloodFill, EveryRowOfAWholeTileReachesItsNeighbours) {
  constexpr int kT = TBitmap::kTile;
  std::vector<TPoint> starts;
  for (int k = 0; k < kT; k += 9) starts.push_back({kT + k, kT + (k * 5) % kT});
  starts.push_back({kT, 2 * kT - 1});
  starts.push_back({kT - 1, kT + 2});  // a pocket
  for (const TPoint s : starts) {
    TBitmap bmp(3 * kT, 3 * kT, 24, 0);
    for (int y = kT; y < 2 * kT; ++y) bmp.FillSpan(y, kT, 2 * kT, 0xFFFFFF, TRop2::Copy);
    for (int i = kT; i < 2 * kT; i += 2) {
      bmp.SetPixelValue(kT - 1, i, 0xFFFFFF);
      bmp.SetPixelValue(2 * kT, i, 0xFFFFFF);
      bmp.SetPixelValue(i, kT - 1, 0xFFFFFF);
      bmp.SetPixelValue(i, 2 * kT, 0xFFFFFF);
    }
    expectFillMatchesSearch(bmp, s.x, s.y, 0x0000FF);
  }
}

TEST(FloodFill, WholeTilesOfTheAreaShareOneTile) {
  // 5 × 4 tiles, walled off into a left part of 2 whole tile columns and
  // a right part; filling the left part leaves 8 whole tiles, one storage.
  TBitmap bmp(5 * 64, 4 * 64, 24, 0xFFFFFF);
  for (int y = 0; y < 4 * 64; ++y) bmp.SetPixelValue(2 * 64 + 5, y, 0);
  const std::size_t before = bmp.DistinctTiles();
  bmp.Canvas().Brush.SetColor(rgbColor(0, 0, 255));
  bmp.Canvas().FloodFill(70, 100, clWhite, fsSurface);
  EXPECT_EQ(bmp.DistinctTiles(), before + 1);
  for (int y = 0; y < 4 * 64; y += 9) {
    EXPECT_EQ(bmp.PixelValue(127, y), 0x0000FFu);
    EXPECT_EQ(bmp.PixelValue(2 * 64 + 4, y), 0x0000FFu);  // the wall's tile, left of the wall
    EXPECT_EQ(bmp.PixelValue(2 * 64 + 5, y), 0u);
    EXPECT_EQ(bmp.PixelValue(2 * 64 + 6, y), 0xFFFFFFu);
  }
}
