// Building blocks shared by the figure rasterisers: the round dot of a wide
// pen, the dash patterns of one-pixel pens, and a row of spans that is merged
// before it is written, so that an inverting pen touches every pixel of one
// figure exactly once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/TBitmap.h"
#include "graphics/Types.h"

namespace penraster {

// The round dot a pen of `width` (2 or more) leaves around a pixel p: rows
// p.y + dotTop(width) + k for k in [0, width), row k covering p.x + left to
// p.x + right inclusive. Even widths reach one pixel further up and left
// than down and right. Widths up to 15 are the platform's shapes; wider pens
// (the editor has none) get the disc those shapes approximate.
inline int dotTop(int width) { return -(width / 2); }
void dotRow(int width, int k, int& left, int& right);

// The pattern of a one-pixel pen: `on` pixels drawn, then period - on pixels
// of gap, counted along the line's major axis. Solid pens have period 0.
struct TDashPattern {
  int period = 0;
  int on = 0;
};
TDashPattern dashPattern(TPenStyle style);

// Closed intervals [x0, x1] of one pixel row, at most kMax of them. fill()
// merges overlapping and touching intervals and writes each pixel once.
class TRowSpans {
 public:
  static constexpr int kMax = 16;

  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  void add(int x0, int x1) {
    if (x0 > x1 || count_ == kMax) return;
    spans_[static_cast<std::size_t>(count_++)] = {x0, x1};
  }
  // Sorts and merges the intervals in place.
  void merge();
  // Merges, then applies value with rop to every covered pixel of row y.
  void fill(TBitmap& bitmap, int y, std::uint32_t value, TRop2 rop);
  // Applies value to the pixels of [x0, x1] that no interval covers; call
  // after merge().
  void fillOutside(TBitmap& bitmap, int y, int x0, int x1, std::uint32_t value, TRop2 rop) const;

 private:
  struct Span {
    int x0, x1;
  };
  std::array<Span, kMax> spans_{};
  int count_ = 0;
};

inline TRop2 rop2(TPenMode mode) { return mode == pmNotXor ? TRop2::NotXor : TRop2::Copy; }

}  // namespace penraster
