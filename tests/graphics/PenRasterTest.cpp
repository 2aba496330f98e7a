// The building blocks of the figure rasterisers: the row of spans that a
// figure's pieces are merged in before it is written.
#include <gtest/gtest.h>

#include <string>

#include "graphics/PenRaster.h"
#include "graphics/TBitmap.h"

namespace {
// Row 0 of a bitmap as '#' (written) and '.' (not).
std::string row0(const TBitmap& b) {
  std::string out;
  for (int x = 0; x < b.Width(); ++x) out += b.PixelValue(x, 0) ? '#' : '.';
  return out;
}
}  // namespace

// However many pieces a row gets, every one is written, and with an
// inverting mix each pixel once.
TEST(RowSpans, MergesAndWritesEverySpanAdded) {
  TBitmap b(100, 1, 8, 0);
  penraster::TRowSpans spans;
  std::string want(100, '.');
  for (int k = 0; k < 30; ++k) {  // 30 pieces two pixels wide, three apart
    spans.add(3 * k, 3 * k + 1);
    want[static_cast<std::size_t>(3 * k)] = want[static_cast<std::size_t>(3 * k + 1)] = '#';
  }
  spans.add(10, 2);  // empty: ignored
  for (int k = 0; k < 30; k += 5) spans.add(3 * k, 3 * k + 1);  // repeats
  spans.fill(b, 0, 0, TRop2::NotXor);  // a black inverting pen: 0 becomes 0xFF
  EXPECT_EQ(row0(b), want);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(b.PixelValue(x, 0), want[static_cast<std::size_t>(x)] == '#' ? 0xFFu : 0u) << x;

  // Touching pieces merge, and the gaps between them are what fillOutside writes.
  TBitmap g(12, 1, 8, 0);
  spans.clear();
  spans.add(2, 3);
  spans.add(4, 5);
  spans.add(8, 8);
  spans.merge();
  spans.fillOutside(g, 0, 1, 10, 1, TRop2::Copy);
  EXPECT_EQ(row0(g), ".#....##.##.");
}
