/*
 * Works out the one-row pieces of pen figures: how far a wide dot's row is inset, the dash lengths
 * of a style, and spans that are merged and painted, or painted around.
 */
#include "graphics/internal/PenRaster.h"

namespace penraster {

int dotTrimWide(int width, int k) {
  // The disc that contains exactly the platform's dots up to 15: pixel
  // offsets (2i+1-w, 2k+1-w) from the centre within w*w - 0.4*w.
  const long long dy = 2LL * k + 1 - width;
  // Scaled by 5 to stay in whole numbers: width 16, row 0 has the limit 1248, first met at trim 6.
  const long long limit = 5LL * width * width - 2LL * width;
  int trim = 0;
  while (trim < width / 2) {
    const long long dx = 2LL * trim + 1 - width;
    if (5 * (dx * dx + dy * dy) <= limit) break;
    ++trim;
  }
  return trim;
}

TDashPattern dashPattern(TPenStyle style) {
  switch (style) {
    case psDash: return {24, 18};
    case psDot: return {6, 3};
    default: return {};
  }
}

void TRowSpans::grow() {
  std::vector<Span> bigger(static_cast<std::size_t>(capacity_) * 2);
  // Copied before more_ is replaced, since after an earlier growth spans_ points into it.
  std::copy(spans_, spans_ + count_, bigger.begin());
  more_ = std::move(bigger);
  spans_ = more_.data();
  capacity_ *= 2;
}

void TRowSpans::merge() { count_ = static_cast<int>(mergeSpans(spans_, spans_ + count_) - spans_); }

void TRowSpans::fill(TBitmap& bitmap, int y, std::uint32_t value, TRop2 rop) {
  merge();
  for (int i = 0; i < count_; ++i) {
    const Span& s = spans_[i];
    bitmap.FillSpan(y, s.x0, s.x1 + 1, value, rop);
  }
}

void TRowSpans::fillOutside(TBitmap& bitmap, int y, int x0, int x1, std::uint32_t value, TRop2 rop) const {
  for (int i = 0; i < count_ && x0 <= x1; ++i) {
    const Span& s = spans_[i];
    if (s.x1 < x0) continue;
    if (s.x0 > x1) break;
    if (s.x0 > x0) bitmap.FillSpan(y, x0, s.x0, value, rop);
    // x0 is the first pixel not yet dealt with, which needs the spans sorted.
    x0 = std::max(x0, s.x1 + 1);
  }
  if (x0 <= x1) bitmap.FillSpan(y, x0, x1 + 1, value, rop);
}

}  // namespace penraster
