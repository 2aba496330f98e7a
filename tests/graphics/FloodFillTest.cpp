// The flood fill: its area, its colour comparison, its mix mode, every pixel
// format, and pictures far larger than any recursion could handle.
#include <gtest/gtest.h>

#include <string>

#include "CanvasScript.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

// Every pixel value of the bitmap, row by row.
std::vector<std::uint32_t> values(const TBitmap& bmp) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) out.push_back(bmp.PixelValue(x, y));
  }
  return out;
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
