// LineTo and Rectangle: the pixel rules that the conformance corpus shows
// only in passing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "PixelGrid.h"

namespace {

// This colour serves as the brush in most of these tests: grid() prints it as 'o', so brush pixels
// stand apart from the black pen ('#') and the white ground ('.').
constexpr TColor kRed = rgbColor(255, 0, 0);

// The bitmap as rows of '.' (white), '#' (black) and 'o' (any other colour).
std::vector<std::string> grid(const TBitmap& b) { return pixelgrid::rows(b); }

// A white 24-bit bitmap together with its canvas. The canvas member is a reference obtained from
// bitmap, so bitmap has to stay declared first: members are initialised in declaration order.
struct Picture {
  TBitmap bitmap;
  TCanvas& canvas;
  Picture(int w, int h) : bitmap(w, h, 24, 0xFFFFFF), canvas(bitmap.Canvas()) {}
  // Sets the pen position and draws from there, so each call is an independent line. Tests that
  // need joined lines call LineTo repeatedly on the canvas instead.
  void line(int x0, int y0, int x1, int y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
  }
};

// The line from (1,1) to (7,2) climbs one row in six steps. At x = 4 the exact height is 1.5,
// which goes to row 1, so columns 1 to 4 lie in row 1 and columns 5 and 6 in row 2. Column 7 is
// the end point and stays white.
TEST(Lines, OnePixelLineLeavesOutItsEndPointAndRoundsHalvesTowardsTheSmallerCoordinate) {
  Picture p(8, 4);
  p.line(1, 1, 7, 2);  // passes exactly between rows 1 and 2 at x = 4: row 1 takes it
  EXPECT_EQ(grid(p.bitmap), (std::vector<std::string>{
                                "........",
                                ".####...",
                                ".....##.",
                                "........",
                            }));
  // The pen position moves to the end point although that pixel is not painted. A following LineTo
  // therefore starts with it, and joined lines neither skip a pixel nor paint one twice.
  EXPECT_EQ(p.canvas.PenPos, (TPoint{7, 2}));

  Picture back(8, 4);
  back.line(7, 2, 1, 1);  // the same pixels in either direction, the other end point left out
  EXPECT_EQ(grid(back.bitmap), (std::vector<std::string>{
                                   "........",
                                   "..###...",
                                   ".....###",
                                   "........",
                               }));

  // With start and end equal, leaving out the end point leaves nothing to paint, so the picture
  // must equal an untouched one.
  Picture none(4, 4);
  none.line(2, 2, 2, 2);
  EXPECT_EQ(grid(none.bitmap), grid(Picture(4, 4).bitmap));
}

TEST(Lines, WidePenDrawsItsRoundDotEvenForAZeroLengthLine) {
  struct Case {
    int width;
    std::vector<std::string> rows;
  };
  // Dots of even width have no centre pixel and reach one pixel further up and left than down and
  // right. Around (3,3), width 2 covers columns 2 to 3 and width 6 covers columns 0 to 5, while
  // width 3 is symmetric with columns 2 to 4.
  const Case cases[] = {
      {2, {".......", ".......", "..##...", "..##...", ".......", ".......", "......."}},
      {3, {".......", ".......", "...#...", "..###..", "...#...", ".......", "......."}},
      {6, {"..##...", ".####..", "######.", "######.", ".####..", "..##...", "......."}},
  };
  for (const Case& c : cases) {
    Picture p(7, 7);
    p.canvas.Pen.Width = c.width;
    p.line(3, 3, 3, 3);
    EXPECT_EQ(grid(p.bitmap), c.rows) << "width " << c.width;
  }
}

// Unlike a one-pixel line, a wide one includes its end point, because the round dot is stamped at
// both ends. Pixel (1,2) comes from the dot at (2,2), and pixels (10,4) and (9,5) come from the
// dot at (9,4); the band between the dots supplies the rest.
TEST(Lines, WideSegmentKeepsItsEndCapsAndCoversTheBand) {
  Picture p(12, 7);
  p.canvas.Pen.Width = 3;
  p.line(2, 2, 9, 4);
  EXPECT_EQ(grid(p.bitmap), (std::vector<std::string>{
                                "............",
                                "..#####.....",
                                ".#########..",
                                "..########..",
                                "......#####.",
                                ".........#..",
                                "............",
                            }));
}

// A dash is 18 pixels on and 6 off, with one step for each column here. The second call paints the
// 29 pixels from x = 30 to 58 as 18 on, 6 off and 5 on. Had the pattern carried on from the first
// call, it would have begun in the middle of a dash.
TEST(Lines, DashPatternCountsAlongTheMajorAxisAndRestartsAtEveryLineTo) {
  Picture p(60, 3);
  p.canvas.Pen.Style = psDash;
  p.canvas.Brush.SetColor(kRed);
  p.canvas.MoveTo(0, 0);
  p.canvas.LineTo(30, 1);  // 30 steps, 16 in the first row: 18 on, 6 gap, 6 on
  p.canvas.LineTo(59, 1);  // starts a new pattern at x = 30
  const auto rows = grid(p.bitmap);
  // The first line changes rows after column 15, where its height is exactly one half and the
  // upper row wins. Joining the first 16 characters of row 0 to the rest of row 1 gives the pixels
  // in drawing order.
  const std::string drawn = rows[0].substr(0, 16) + rows[1].substr(16);
  EXPECT_EQ(drawn, std::string(18, '#') + std::string(6, 'o') + std::string(6, '#') +  // first call
                       std::string(18, '#') + std::string(6, 'o') + std::string(5, '#') + ".");
}

// Dots are 3 pixels on and 3 off. With pmNotXor the black pen turns green 0x00FF00 into its
// complement 0xFF00FF. Under a solid brush the gaps are mixed in the same mode: 0x00FF00 ^
// 0xFF0000 is 0xFFFF00, whose complement is the blue 0x0000FF. Under a clear brush the gaps keep
// the ground colour.
TEST(Lines, DotGapsAreTransparentUnderAClearBrushAndInvertedWithThePen) {
  TBitmap b(12, 2, 24, 0x00FF00);
  TCanvas& c = b.Canvas();
  c.Pen.Style = psDot;
  c.Pen.Mode = pmNotXor;
  c.Brush.SetColor(kRed);
  c.MoveTo(0, 0);
  c.LineTo(12, 0);
  c.Brush.SetStyle(bsClear);
  c.MoveTo(0, 1);
  c.LineTo(12, 1);
  const TColor green = rgbColor(0, 255, 0), inverted = rgbColor(255, 0, 255), gap = rgbColor(0, 0, 255);
  for (int x = 0; x < 12; ++x) {
    const bool on = x % 6 < 3;
    EXPECT_EQ(b.PixelColor(x, 0), on ? inverted : gap) << x;  // ~(green ^ red) in the gaps
    EXPECT_EQ(b.PixelColor(x, 1), on ? inverted : green) << x;
  }
}

// Clipping must not move the line's rounding or restart its pattern at the edge. The dashed line
// from x = -45 is 45 steps along when it reaches column 0, and 45 % 24 = 21 lies in a gap. A
// pattern restarted at the edge would show a dash there.
TEST(Lines, ClippingFarOutsideKeepsThePixelsAndThePatternInside) {
  // The same lines on a large bitmap and, shifted, on a small window into it.
  struct Case {
    TPenStyle style;
    int width;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {psDash, 1, -45, 19, 110, 37},      {psDot, 1, 96, 48, 110, -8},    {psDash, 0, -900, -700, 80, 61},
      {psSolid, 1, 13, -5000, 41, 9000}, {psSolid, 7, -45, 19, 110, 37}, {psSolid, 15, -300, 200, 400, -150},
  };
  for (const Case& c : cases) {
    // The small bitmap is a window whose corner lies at (1000, 1000) in the large one. Both get
    // the same line, shifted by that offset, so much of what is clipped from the small picture is
    // really drawn in the large one.
    const int off = 1000;
    TBitmap large(2200, 2200, 24, 0xFFFFFF), small(97, 61, 24, 0xFFFFFF);
    for (TBitmap* b : {&large, &small}) {
      const int d = b == &large ? off : 0;
      TCanvas& canvas = b->Canvas();
      canvas.Pen.Style = c.style;
      canvas.Pen.Width = c.width;
      canvas.MoveTo(c.x0 + d, c.y0 + d);
      canvas.LineTo(c.x1 + d, c.y1 + d);
    }
    int drawn = 0;
    for (int y = 0; y < small.Height(); ++y) {
      for (int x = 0; x < small.Width(); ++x) {
        ASSERT_EQ(small.PixelValue(x, y), large.PixelValue(x + off, y + off))
            << "line from (" << c.x0 << "," << c.y0 << ") at " << x << "," << y;
        drawn += small.PixelValue(x, y) == 0;
      }
    }
    // Two blank pictures would also agree, so each case must leave some black pixels in the
    // window.
    EXPECT_GT(drawn, 0);
  }
}

// pmNotXor undoes itself, since ~(~(d ^ p) ^ p) is d. Figures may overlap within a pass, because
// the second pass repeats the same mixes. It fails only if a figure covers different pixels or
// colours the second time.
TEST(Lines, InvertingTwiceRestoresThePicture) {
  struct Case {
    TPenStyle style;
    int width;
    bool rectangle;
    bool solidBrush;
  };
  const Case cases[] = {
      {psSolid, 1, false, false}, {psDash, 1, false, true}, {psDot, 0, false, false}, {psSolid, 9, false, false},
      {psDot, 1, true, false},    {psDash, 1, true, true},  {psSolid, 4, true, true}, {psSolid, 1, true, true},
  };
  for (const Case& c : cases) {
    TBitmap b(50, 40, 24, 0xFFFFFF);
    TCanvas& canvas = b.Canvas();
    canvas.Pen.Color = 0x00FF00;
    canvas.Brush.SetColor(0x123456);
    canvas.Rectangle(5, 5, 30, 30);  // something to invert other than white
    TBitmap before;
    // The snapshot has to be taken after the coloured rectangle is drawn and before the pen starts
    // inverting, as both passes are compared with it.
    before.Assign(b);
    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = c.style;
    canvas.Pen.Width = c.width;
    canvas.Pen.Mode = pmNotXor;
    if (!c.solidBrush) canvas.Brush.SetStyle(bsClear);
    for (int pass = 0; pass < 2; ++pass) {
      if (c.rectangle) {
        canvas.Rectangle(44, 3, 10, 37);
        canvas.Rectangle(20, 20, 21, 35);  // one pixel wide
      } else {
        canvas.MoveTo(-7, 3);
        canvas.LineTo(40, 31);
        canvas.LineTo(12, 12);
        canvas.LineTo(12, 12);
      }
      int changed = 0;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) changed += b.PixelValue(x, y) != before.PixelValue(x, y);
      if (pass == 0) EXPECT_GT(changed, 10) << "the first pass drew next to nothing";
      else EXPECT_EQ(changed, 0) << "style " << c.style << " width " << c.width;
    }
  }
}

// On white, ~(white ^ v) is v: an inverting figure that touches each of its
// pixels once looks exactly like the copying one.
TEST(Lines, InvertingFiguresTouchEachPixelOnce) {
  struct Case {
    const char* what;
    int width;
    TPenStyle style;
    bool filled;
    int x0, y0, x1, y1;
    bool rectangle;
  };
  // A pixel mixed twice with the same colour v ends as ~(v ^ v), which is white, so an overlap
  // shows as a '.' where the copying figure has an 'o'. The cases are picked for places where
  // pieces of a figure meet: end dots, corners and sides that nearly coincide.
  const Case cases[] = {
      {"short wide segment, its dots overlapping", 15, psSolid, false, 8, 6, 11, 5, false},
      {"wide segment", 6, psSolid, false, 3, 20, 30, 4, false},
      {"wide rectangle, corners overlapping", 5, psSolid, false, 4, 4, 30, 20, true},
      {"wide rectangle with brush", 4, psSolid, true, 30, 3, 6, 21, true},
      {"wide rectangle one pixel high", 7, psSolid, true, 5, 10, 28, 11, true},
      {"dotted rectangle with brush", 1, psDot, true, 3, 2, 31, 19, true},
  };
  for (const Case& c : cases) {
    TBitmap copied(36, 24, 24, 0xFFFFFF), inverted(36, 24, 24, 0xFFFFFF);
    for (TBitmap* b : {&copied, &inverted}) {
      TCanvas& canvas = b->Canvas();
      canvas.Pen.Width = c.width;
      canvas.Pen.Style = c.style;
      canvas.Pen.Color = rgbColor(0, 0, 160);
      canvas.Pen.Mode = b == &inverted ? pmNotXor : pmCopy;
      if (c.filled) canvas.Brush.SetColor(kRed);
      else canvas.Brush.SetStyle(bsClear);
      if (c.rectangle) {
        canvas.Rectangle(c.x0, c.y0, c.x1, c.y1);
      } else {
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
      }
    }
    EXPECT_EQ(grid(inverted), grid(copied)) << c.what;
  }
}

// The rectangle covers columns 2 to 12 and rows 2 to 9, whichever corner comes first. Its outline
// has 34 pixels, and the 3 on, 3 off pattern runs through the corners without restarting. It goes
// left along the top from (12,2), down, right and up again: the top takes steps 0 to 9, so the
// left side begins at step 10, in a gap.
TEST(Rectangles, DottedOutlineRunsCounterclockwiseFromTheTopRight) {
  Picture p(13, 10);
  p.canvas.Pen.Style = psDot;
  p.canvas.Brush.SetColor(kRed);
  p.canvas.Rectangle(13, 10, 2, 2);  // corners in the other order
  EXPECT_EQ(grid(p.bitmap), (std::vector<std::string>{
                                ".............",
                                ".............",
                                "..oo###ooo###",
                                "..ooooooooooo",
                                "..#ooooooooo#",
                                "..#ooooooooo#",
                                "..#ooooooooo#",
                                "..ooooooooooo",
                                "..ooooooooooo",
                                "..o###ooo###o",
                            }));
}

// Right and bottom coordinates are exclusive, so equal ones enclose no pixels. Nothing is drawn
// then, not even by a pen 5 wide, in contrast to a zero-length LineTo.
TEST(Rectangles, EmptyRectangleDrawsNothingAndThinOnesOverlap) {
  Picture p(10, 6);
  p.canvas.Pen.Width = 5;
  p.canvas.Rectangle(4, 1, 4, 5);
  p.canvas.Pen.Width = 1;
  p.canvas.Rectangle(2, 3, 8, 3);
  EXPECT_EQ(grid(p.bitmap), grid(Picture(10, 6).bitmap));

  // A rectangle one pixel wide: its left and right sides cover the same
  // column, so an inverting pen toggles the middle back.
  TBitmap b(3, 6, 24, 0xFFFFFF);
  b.Canvas().Pen.Mode = pmNotXor;
  b.Canvas().Rectangle(1, 0, 2, 6);
  // The left side runs down over rows 0 to 4 and the right side up over rows 5 to 1, each leaving
  // out its end point. Rows 1 to 4 are inverted twice and become white again, while rows 0 and 5
  // are inverted once.
  for (int y = 0; y < 6; ++y) EXPECT_EQ(b.PixelColor(1, y), y == 0 || y == 5 ? clBlack : clWhite) << y;
}

// The corner pixels of this rectangle are at 2 and 7, and a pen 3 wide reaches one pixel to either
// side of that path. The sides cover 1 to 3 and 6 to 8, which leaves columns and rows 4 to 5 to
// the brush. The round dot leaves the outermost corner pixels white.
TEST(Rectangles, WideOutlineStrokesThePathThroughTheCornerPixels) {
  Picture p(9, 9);
  p.canvas.Pen.Width = 3;
  p.canvas.Brush.SetColor(kRed);
  p.canvas.Rectangle(2, 2, 8, 8);
  EXPECT_EQ(grid(p.bitmap), (std::vector<std::string>{
                                ".........",
                                "..######.",
                                ".########",
                                ".########",
                                ".###oo###",  // the brush where no side reaches
                                ".###oo###",
                                ".########",
                                ".########",
                                "..######.",
                            }));
}

// With a table of two colours the gap colour is not found by matching the brush: it is the entry
// that the pen does not use. Matching the dark red brush would give black and make the dotted line
// look solid.
TEST(Rectangles, TwoColourGapsTakeTheOtherEntryThanThePen) {
  // The brush is nearer black, yet the gaps of a black pen are white.
  TBitmap b(12, 3, 1);
  b.SetFormat(1, {0x000000, 0xFFFFFF});
  b.SetSize(12, 3);
  TCanvas& c = b.Canvas();
  c.Pen.Style = psDot;
  c.Brush.SetColor(rgbColor(128, 0, 0));
  c.MoveTo(0, 0);
  c.LineTo(12, 0);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(b.PixelColor(x, 0), x % 6 < 3 ? clBlack : clWhite) << x;
}

}  // namespace
