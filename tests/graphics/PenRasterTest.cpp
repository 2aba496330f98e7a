// The building blocks of the figure rasterisers: the row of spans that a
// figure's pieces are merged in before it is written.
#include <gtest/gtest.h>

#include <string>

#include "PixelGrid.h"
#include "graphics/internal/PenRaster.h"
#include "graphics/TBitmap.h"

namespace {
// Row 0 of a bitmap as '.' (white) and '#' (black).
std::string row0(const TBitmap& b) { return pixelgrid::rows(b, 0, 0, b.Width(), 1)[0]; }
}  // namespace

// However many pieces a row gets, every one is written, and with an
// inverting mix each pixel once.
TEST(RowSpans, MergesAndWritesEverySpanAdded) {
  TBitmap b(100, 1, 24, 0xFFFFFF);
  penraster::TRowSpans spans;
  std::string want(100, '.');
  for (int k = 0; k < 30; ++k) {  // 30 pieces two pixels wide, three apart
    spans.add(3 * k, 3 * k + 1);
    want[static_cast<std::size_t>(3 * k)] = want[static_cast<std::size_t>(3 * k + 1)] = '#';
  }
  spans.add(10, 2);  // empty: ignored
  for (int k = 0; k < 30; k += 5) spans.add(3 * k, 3 * k + 1);  // repeats
  spans.fill(b, 0, 0, TRop2::NotXor);  // a black inverting pen: a pixel inverted twice would be white again
  EXPECT_EQ(row0(b), want);

  // Touching pieces merge, and the gaps between them are what fillOutside writes.
  TBitmap g(12, 1, 24, 0xFFFFFF);
  spans.clear();
  spans.add(2, 3);
  spans.add(4, 5);
  spans.add(8, 8);
  spans.merge();
  spans.fillOutside(g, 0, 1, 10, 0, TRop2::Copy);
  EXPECT_EQ(row0(g), ".#....##.##.");
}
