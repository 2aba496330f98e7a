// TCanvas::Ellipse against pictures recorded from the platform's graphics
// interface, for what the random conformance corpus hardly reaches: the extra
// pixels where the curve turns, cut ends of thin ellipses, the start and
// direction of the dash pattern, single inversion of revisited pixels, wide
// pens, degenerate and huge boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "PixelGrid.h"

namespace {

constexpr TColor kBlue = rgbColor(0, 0, 255);
constexpr TColor kGreen = rgbColor(0, 255, 0);
constexpr TColor kGrey = rgbColor(128, 128, 128);

// The bitmap as text, one character per pixel colour by the legend ('?'
// otherwise).
std::vector<std::string> picture(const TBitmap& b, const pixelgrid::Legend& legend) {
  return pixelgrid::rows(b, legend, '?');
}

using pixelgrid::joined;
using pixelgrid::kInk;

struct Figure {
  const char* what;
  int x1, y1, x2, y2;
  TPenStyle style;
  int width;
  TPenMode mode;
  bool solidBrush;
  TColor background;
  std::map<TColor, char> legend;
  std::vector<std::string> expected;  // the whole bitmap
};

}  // namespace

TEST(Ellipse, DrawsThePlatformsPixels) {
  // Black pen on white, blue on grey; green brush. The legends name the
  // resulting pixel values (inverting on grey: pen only, brush only, both).
  const std::map<TColor, char> brushGaps = {{clWhite, '.'}, {clBlack, '#'}, {kGreen, 'o'}};
  const std::map<TColor, char> invertedOnGrey = {{kGrey, '.'},
                                                 {rgbColor(0x7F, 0x7F, 0x80), '#'},
                                                 {rgbColor(0x7F, 0x80, 0x7F), 'o'},
                                                 {rgbColor(0x80, 0x7F, 0x7F), 'x'}};
  const Figure figures[] = {
      {"one extra pixel per quarter where the step turns", 1, 1, 10, 10, psSolid, 1, pmCopy, false,
       clWhite, kInk,
       {"...........", "....###....", "..##...##..", "..#.....#..", ".#.......#.", ".#.......#.",
        ".#.......#.", "..#.....#..", "..##...##..", "....###....", "..........."}},
      {"tall thin: the ends are cut", 1, 13, 4, 1, psSolid, 1, pmCopy, false, clWhite, kInk,
       {".....", ".....", "..#..", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", ".#.#.",
        "..#..", ".....", "....."}},
      {"4 x 7: an exact tie of the error steps across", 1, 1, 5, 8, psSolid, 1, pmCopy, false, clWhite, kInk,
       {"......", "......", "..##..", ".#..#.", ".#..#.", ".#..#.", "..##..", "......", "......"}},
      {"7 x 4: an exact tie of the error steps down", 1, 1, 8, 5, psSolid, 1, pmCopy, false, clWhite, kInk,
       {".........", "..#####..", ".#.....#.", ".#.....#.", "..#####..", "........."}},
      {"flat: complete, corners in either order", 13, 4, 1, 1, psSolid, 0, pmCopy, false, clWhite, kInk,
       {"..............", "...########...", ".##........##.", "...########...", ".............."}},
      {"dashes start at the right end of the middle row, going up", 1, 1, 31, 24, psDash, 1, pmCopy,
       false, clWhite, kInk,
       {"................................", ".................###............",
        ".........##.........###.........", ".......##..............##.......",
        ".....##..................##.....", "....#......................#....",
        "...#........................#...", "...#........................#...",
        "..#..........................#..", "..#..........................#..",
        ".#............................#.", ".#............................#.",
        ".#............................#.", ".#............................#.",
        ".#............................#.", "..#.............................",
        "..#.............................", "................................",
        "................................", "................................",
        ".........................#......", "........#..............##.......",
        ".........###........###.........", "............########............",
        "................................"}},
      {"dash gaps in the brush colour over the filled interior", 1, 1, 21, 14, psDash, 1, pmCopy, true,
       clWhite, brushGaps,
       {"......................", ".......########.......", ".....##oooooooo##.....",
        "...oooooooooooooo##...", "..ooooooooooooooooo#..", "..ooooooooooooooooo#..",
        ".ooooooooooooooooooo#.", ".ooooooooooooooooooo#.", ".#ooooooooooooooooooo.",
        "..#ooooooooooooooooo..", "..#ooooooooooooooooo..", "...##oooooooooooo#o...",
        ".....##oooooooo##.....", ".......########.......", "......................"}},
      {"a pixel the path passes twice is inverted twice", 1, 1, 13, 4, psSolid, 1, pmNotXor, false,
       clWhite, kInk,
       {"..............", "...########...", ".#..........#.", "...########...", ".............."}},
      {"3 x 3: the quarters meet on the middle row and column once", 1, 1, 4, 4, psSolid, 1, pmNotXor,
       false, clWhite, kInk, {".....", "..#..", ".#.#.", "..#..", "....."}},
      {"a 1-wide box is walked down and back: only its ends invert, no interior", 1, 1, 2, 6, psSolid,
       1, pmNotXor, true, kGrey, invertedOnGrey, {"...", ".#.", "...", "...", "...", ".#.", "..."}},
      {"wide pen: the diagonal steps widen the ring unevenly", 2, 2, 10, 10, psSolid, 3, pmCopy, false,
       clWhite, kInk,
       {"............", "....######..", "..#########.", ".#########..", ".#####.####.", ".####...###.",
        ".####...###.", ".#####.####.", ".#########..", "..#########.", "....######..", "............"}},
      {"wide inverting pen: the brush fills only what the ring leaves", 2, 2, 11, 11, psSolid, 2,
       pmNotXor, true, kGrey, invertedOnGrey,
       {"............", "....####....", "..########..", "..########..", ".###oooo###.", ".###oooo###.",
        ".##oooooo##.", ".###oooo###.", ".####oo####.", "..########..", "...######...", "............"}},
      {"wide pen on a 1 x 1 box: the pen's dot", 3, 3, 4, 4, psSolid, 5, pmCopy, true, clWhite, brushGaps,
       {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
  };
  for (const Figure& f : figures) {
    for (int bpp : {24, 32}) {
      const int w = static_cast<int>(f.expected.front().size());
      const int h = static_cast<int>(f.expected.size());
      TBitmap bitmap(w, h, bpp, 0);
      bitmap.Fill(bitmap.ColorToValue(f.background));
      TCanvas& canvas = bitmap.Canvas();
      canvas.Pen.Color = f.background == kGrey ? kBlue : clBlack;
      canvas.Pen.Width = f.width;
      canvas.Pen.Style = f.style;
      canvas.Pen.Mode = f.mode;
      if (f.solidBrush)
        canvas.Brush.SetColor(kGreen);
      else
        canvas.Brush.SetStyle(bsClear);
      canvas.Ellipse(f.x1, f.y1, f.x2, f.y2);
      EXPECT_EQ(joined(picture(bitmap, f.legend)), joined(f.expected)) << f.what << ", " << bpp << " bits";
    }
  }
}

TEST(Ellipse, InvertingTwiceRestoresThePicture) {
  struct Case {
    int x1, y1, x2, y2;
    TPenStyle style;
    int width;
    bool solidBrush;
  };
  const Case cases[] = {
      {5, 7, 93, 61, psDash, 1, false},   {90, 60, 3, 2, psDot, 1, false},
      {10, 20, 40, 23, psDash, 1, true},  {20, 10, 23, 50, psSolid, 1, true},
      {30, 5, 31, 60, psDash, 1, true},   {-40, -30, 140, 110, psDash, 1, true},
      {10, 10, 60, 50, psSolid, 7, true}, {50, 5, 51, 40, psSolid, 9, false},
      {-5, 30, 105, 34, psSolid, 15, true},
  };
  for (int bpp : {24, 32, 16, 8, 4, 1}) {
    std::vector<std::uint32_t> grey;  // the colour table of up to 8 bits
    for (int i = 0, n = bpp <= 8 ? 1 << bpp : 0; i < n; ++i) grey.push_back(0x010101u * (255u * i / (n - 1)));
    TBitmap original;
    original.SetFormat(bpp, grey);
    original.SetSize(100, 64);
    for (int y = 0; y < original.Height(); ++y)
      for (int x = 0; x < original.Width(); ++x)
        original.SetPixelValue(x, y, static_cast<std::uint32_t>(x * 7 + y * 13) & original.ValueMask());
    for (const Case& c : cases) {
      TBitmap bitmap;
      bitmap.Assign(original);
      TCanvas& canvas = bitmap.Canvas();
      canvas.Pen.Color = clBlack;  // inverting with black changes every format, white changes none
      canvas.Pen.Width = c.width;
      canvas.Pen.Style = c.style;
      canvas.Pen.Mode = pmNotXor;
      if (c.solidBrush)
        canvas.Brush.SetColor(rgbColor(0x12, 0x34, 0x56));
      else
        canvas.Brush.SetStyle(bsClear);
      canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
      int changed = 0;
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) changed += bitmap.PixelValue(x, y) != original.PixelValue(x, y);
      EXPECT_GT(changed, 0) << bpp << " bits, box " << c.x1 << "," << c.y1;
      canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
          ASSERT_EQ(bitmap.PixelValue(x, y), original.PixelValue(x, y))
              << bpp << " bits, box " << c.x1 << "," << c.y1 << " at " << x << "," << y;
    }
  }
}

TEST(Ellipse, DegenerateAndHugeBoxes) {
  TBitmap bitmap(60, 60, 24, 0xFFFFFF);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Width = 9;
  canvas.Brush.SetColor(kGreen);
  const std::vector<std::string> blank(60, std::string(60, '.'));
  // No width or no height, or wholly outside: nothing at all.
  for (const auto& box : {std::vector<int>{20, 20, 20, 40}, {20, 20, 40, 20}, {30, 30, 30, 30},
                          {70, 10, 90, 30}, {-200000, -50, -100000, -12}, {10, 65, 50, 2000000}}) {
    canvas.Ellipse(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(joined(picture(bitmap, kInk)), joined(blank)) << box[0] << "," << box[1];
  }

  // A box far larger than the bitmap around it: all interior.
  canvas.Ellipse(-100000, -100000, 100060, 100060);
  EXPECT_EQ(joined(picture(bitmap, {{kGreen, '.'}})), joined(blank));

  // A 4-million-pixel-wide flat ellipse keeps its dash pattern (recorded).
  bitmap.Fill(0xFFFFFF);
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psDash;
  canvas.Pen.Mode = pmNotXor;
  canvas.Brush.SetStyle(bsClear);
  canvas.Ellipse(-2000000, 10, 2000060, 50);
  std::vector<std::string> expected = blank;
  expected[10] = "..##################......##################......##########";
  expected[49] = "######......##################......##################......";
  EXPECT_EQ(joined(picture(bitmap, kInk)), joined(expected));
}

namespace {
struct Box {
  int x1, y1, x2, y2;
};
// Boxes on a 300 × 200 picture across many tiles: inside it, cut by its
// edges, on tile edges, flat and thin.
const Box kBoxes[] = {{3, 2, 297, 198},    {250, 190, 10, 7}, {-60, 40, 200, 260}, {100, -30, 370, 150},
                      {64, 64, 128, 192}, {5, 90, 290, 93},  {140, 3, 143, 196}};

// The bitmap made a white 300 × 200 picture of that depth, of greys for 8
// bits (a grey table inverts like the channels do).
void makeWhitePicture(TBitmap& bitmap, int bpp) {
  std::vector<std::uint32_t> grey;
  if (bpp == 8) {
    for (std::uint32_t i = 0; i < 256; ++i) grey.push_back(0x010101u * i);
  }
  bitmap.SetFormat(bpp, grey);
  bitmap.SetSize(300, 200, bitmap.ColorToValue(clWhite));
}

// The ellipse in the box with a black pen of that style and mix mode, and a
// grey brush or none.
void drawInBox(TBitmap& bitmap, const Box& b, TPenStyle style, TPenMode mode, bool solidBrush) {
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Pen.Style = style;
  canvas.Pen.Mode = mode;
  if (solidBrush)
    canvas.Brush.SetColor(kGrey);
  else
    canvas.Brush.SetStyle(bsClear);
  canvas.Ellipse(b.x1, b.y1, b.x2, b.y2);
}
}  // namespace

// 24- and 32-bit pixels are written in place along the path, moving from
// tile to tile; other depths go through the general span writer. On a white
// picture with a black pen and a grey brush both give the same colours in
// either mix mode (a grey table inverts like the channels do), so a grey
// 8-bit picture shows what the in-place writers must draw: boxes across many
// tiles, inside the picture and cut by its edges, every pattern.
TEST(Ellipse, InPlaceWritersAgreeWithTheSpanWriter) {
  for (const Box& b : kBoxes) {
    for (const TPenStyle style : {psSolid, psDash, psDot}) {
      for (const TPenMode mode : {pmCopy, pmNotXor}) {
        for (const bool solidBrush : {false, true}) {
          std::vector<std::string> drawn[3];
          const int depths[3] = {8, 24, 32};
          for (int d = 0; d < 3; ++d) {
            TBitmap bitmap;
            makeWhitePicture(bitmap, depths[d]);
            drawInBox(bitmap, b, style, mode, solidBrush);
            drawn[d] = picture(bitmap, {{clWhite, '.'}, {clBlack, '#'}, {kGrey, 'g'}});
          }
          const std::string what = "box " + std::to_string(b.x1) + "," + std::to_string(b.y1) + " style " +
                                   std::to_string(style) + " mode " + std::to_string(mode) + " brush " +
                                   std::to_string(solidBrush);
          ASSERT_EQ(joined(drawn[1]), joined(drawn[0])) << "24 bits, " << what;
          ASSERT_EQ(joined(drawn[2]), joined(drawn[0])) << "32 bits, " << what;
        }
      }
    }
  }
}

// Every pixel an ellipse changes is in the bitmap's record of written
// pixels, which the window repaints from: the in-place writers note what
// they write themselves, a few pixels at a time and at each tile they leave.
TEST(Ellipse, EveryChangedPixelIsNotedAsWritten) {
  for (const Box& b : kBoxes) {
    for (const int bpp : {8, 24, 32}) {
      for (const TPenStyle style : {psSolid, psDash, psDot}) {
        for (const TPenMode mode : {pmCopy, pmNotXor}) {
          for (const bool solidBrush : {false, true}) {
            SCOPED_TRACE(testing::Message() << "box " << b.x1 << "," << b.y1 << " " << bpp << " bits, style " << style
                                            << " mode " << mode << " brush " << solidBrush);
            TBitmap bitmap;
            makeWhitePicture(bitmap, bpp);
            TBitmap before;
            before.Assign(bitmap);
            std::vector<TRect> bounds;
            std::vector<TWrittenPixels::Columns> rows;
            bitmap.Written().Take(bounds);
            drawInBox(bitmap, b, style, mode, solidBrush);
            ASSERT_FALSE(bitmap.Written().Take(bounds, &rows));
            std::vector<bool> noted(300 * 200);
            for (std::size_t t = 0; t < bounds.size(); ++t) {
              const int left = bounds[t].Left / TBitmap::kTile * TBitmap::kTile;
              const int top = bounds[t].Top / TBitmap::kTile * TBitmap::kTile;
              for (int r = 0; r < TBitmap::kTile && top + r < 200; ++r) {
                const TWrittenPixels::Columns c = rows[t * TBitmap::kTile + static_cast<std::size_t>(r)];
                for (int x = left + c.x0; x < left + c.x1 && x < 300; ++x) noted[(top + r) * 300 + x] = true;
              }
            }
            int changed = 0, unnoted = 0;
            for (int y = 0; y < 200; ++y) {
              for (int x = 0; x < 300; ++x) {
                if (bitmap.PixelValue(x, y) == before.PixelValue(x, y)) continue;
                ++changed;
                if (!noted[y * 300 + x] && unnoted++ == 0) ADD_FAILURE() << "not noted: " << x << "," << y;
              }
            }
            EXPECT_EQ(unnoted, 0) << "of " << changed << " changed";
            EXPECT_GT(changed, 0);
          }
        }
      }
    }
  }
}

// A wide pen has one round dot, whatever figure it draws: what a one-pixel
// box leaves is what a line of no length leaves, at every width.
TEST(Ellipse, WidePenLeavesTheDotOfItsLines) {
  for (int width = 2; width <= 24; ++width) {
    TBitmap dot(40, 40, 24, 0xFFFFFF), line(40, 40, 24, 0xFFFFFF);
    dot.Canvas().Pen.Width = width;
    dot.Canvas().Ellipse(20, 20, 21, 21);
    line.Canvas().Pen.Width = width;
    line.Canvas().MoveTo(20, 20);
    line.Canvas().LineTo(20, 20);
    EXPECT_EQ(joined(picture(dot, kInk)), joined(picture(line, kInk))) << "width " << width;
  }
}
