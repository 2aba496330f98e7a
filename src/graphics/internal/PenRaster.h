// Building blocks shared by the figure rasterisers: the round dot of a wide
// pen, the dash patterns of one-pixel pens, and a row of spans that is merged
// before it is written, so that an inverting pen touches every pixel of one
// figure exactly once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/Types.h"

namespace penraster {

// The round dot a pen of `width` (2 or more) leaves around a pixel p: rows
// p.y + dotTop(width) + k for k in [0, width), row k covering p.x + left to
// p.x + right inclusive. Even widths reach one pixel further up and left
// than down and right. Widths up to 15 are the platform's shapes; wider pens
// (the editor has none) get the disc those shapes approximate.
inline int dotTop(int width) { return -(width / 2); }

// For widths 2 to 15, the pixels cut off each end of the dot's upper rows
// (the lower rows mirror them), as the platform draws them.
inline constexpr std::uint8_t kDotTrim[14][8] = {
    {0},                       // 2
    {1, 0},                    // 3
    {1, 0},                    // 4
    {1, 0, 0},                 // 5
    {2, 1, 0},                 // 6
    {2, 1, 0, 0},              // 7
    {2, 1, 0, 0},              // 8
    {3, 1, 1, 0, 0},           // 9
    {3, 2, 1, 0, 0},           // 10
    {3, 2, 1, 0, 0, 0},        // 11
    {4, 2, 1, 1, 0, 0},        // 12
    {4, 3, 2, 1, 0, 0, 0},     // 13
    {5, 3, 2, 1, 1, 0, 0},     // 14
    {5, 3, 2, 1, 1, 0, 0, 0},  // 15
};
int dotTrimWide(int width, int k);

inline void dotRow(int width, int k, int& left, int& right) {
  k = std::min(k, width - 1 - k);
  const int trim = width <= 15 ? kDotTrim[width - 2][k] : dotTrimWide(width, k);
  left = dotTop(width) + trim;
  right = left + width - 1 - 2 * trim;
}

// The pattern of a one-pixel pen: `on` pixels drawn, then period - on pixels
// of gap, counted along the line's major axis. Solid pens have period 0.
struct TDashPattern {
  int period = 0;
  int on = 0;
};
TDashPattern dashPattern(TPenStyle style);

// Sorts the closed intervals [first, last) of one row (anything with members
// x0 and x1) by their left ends and merges the overlapping and touching ones
// in place; returns the end of the merged intervals.
template <class Span>
Span* mergeSpans(Span* first, Span* last) {
  if (last - first <= 1) return last;
  if (last - first <= 16) {
    // Insertion sort: a row of a line or a rectangle holds a handful.
    for (Span* i = first + 1; i != last; ++i) {
      const Span s = *i;
      Span* j = i;
      for (; j != first && (j - 1)->x0 > s.x0; --j) *j = *(j - 1);
      *j = s;
    }
  } else {
    std::sort(first, last, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  }
  Span* out = first;
  for (Span* s = first + 1; s != last; ++s) {
    if (s->x0 <= out->x1 + 1)
      out->x1 = std::max(out->x1, s->x1);
    else
      *++out = *s;
  }
  return out + 1;
}

// Closed intervals [x0, x1] of one pixel row, as many as are added (a row
// of a figure has a handful, which live inside the object). fill() merges
// overlapping and touching intervals and writes each pixel once.
class TRowSpans {
 public:
  TRowSpans() = default;
  TRowSpans(const TRowSpans&) = delete;
  TRowSpans& operator=(const TRowSpans&) = delete;

  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  void add(int x0, int x1) {
    if (x0 > x1) return;
    if (count_ == capacity_) [[unlikely]] grow();
    const int at = count_;
    count_ = at + 1;  // before the store, which might alias it for all the compiler knows
    spans_[at] = {x0, x1};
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
  static constexpr int kInline = 16;
  void grow();

  std::array<Span, kInline> inline_{};
  std::vector<Span> more_;  // the spans once they outgrow inline_
  Span* spans_ = inline_.data();
  int capacity_ = kInline;
  int count_ = 0;
};

inline TRop2 rop2(TPenMode mode) { return mode == pmNotXor ? TRop2::NotXor : TRop2::Copy; }

}  // namespace penraster
