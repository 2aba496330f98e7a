#include "graphics/PenRaster.h"

namespace penraster {

namespace {
// For widths 2 to 15, the pixels cut off each end of the dot's upper rows
// (the lower rows mirror them), as the platform draws them.
constexpr std::uint8_t kDotTrim[14][8] = {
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

int dotTrim(int width, int k) {
  k = std::min(k, width - 1 - k);
  if (width <= 15) return kDotTrim[width - 2][k];
  // The disc that contains exactly the platform's dots up to 15: pixel
  // offsets (2i+1-w, 2k+1-w) from the centre within w*w - 0.4*w.
  const long long dy = 2LL * k + 1 - width;
  const long long limit = 5LL * width * width - 2LL * width;
  int trim = 0;
  while (trim < width / 2) {
    const long long dx = 2LL * trim + 1 - width;
    if (5 * (dx * dx + dy * dy) <= limit) break;
    ++trim;
  }
  return trim;
}
}  // namespace

void dotRow(int width, int k, int& left, int& right) {
  const int trim = dotTrim(width, k);
  left = dotTop(width) + trim;
  right = left + width - 1 - 2 * trim;
}

TDashPattern dashPattern(TPenStyle style) {
  switch (style) {
    case psDash: return {24, 18};
    case psDot: return {6, 3};
    default: return {};
  }
}

void TRowSpans::merge() {
  if (count_ <= 1) return;
  std::sort(spans_.begin(), spans_.begin() + count_, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  int out = 0;
  for (int i = 1; i < count_; ++i) {
    Span& last = spans_[static_cast<std::size_t>(out)];
    const Span& s = spans_[static_cast<std::size_t>(i)];
    if (s.x0 <= last.x1 + 1) {
      last.x1 = std::max(last.x1, s.x1);
    } else {
      spans_[static_cast<std::size_t>(++out)] = s;
    }
  }
  count_ = out + 1;
}

void TRowSpans::fill(TBitmap& bitmap, int y, std::uint32_t value, TRop2 rop) {
  merge();
  for (int i = 0; i < count_; ++i) {
    const Span& s = spans_[static_cast<std::size_t>(i)];
    bitmap.FillSpan(y, s.x0, s.x1 + 1, value, rop);
  }
}

void TRowSpans::fillOutside(TBitmap& bitmap, int y, int x0, int x1, std::uint32_t value, TRop2 rop) const {
  for (int i = 0; i < count_ && x0 <= x1; ++i) {
    const Span& s = spans_[static_cast<std::size_t>(i)];
    if (s.x1 < x0) continue;
    if (s.x0 > x1) break;
    if (s.x0 > x0) bitmap.FillSpan(y, x0, s.x0, value, rop);
    x0 = std::max(x0, s.x1 + 1);
  }
  if (x0 <= x1) bitmap.FillSpan(y, x0, x1 + 1, value, rop);
}

}  // namespace penraster
