#include "picture/PreviewRows.h"

#include <algorithm>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"

namespace {
// A side reduced as the other is, to keep the proportions.
int scaled(std::int64_t side, std::int64_t num, std::int64_t den) {
  return static_cast<int>(std::max<std::int64_t>(1, (side * num + den / 2) / den));
}
}  // namespace

PreviewRows::PreviewRows(int width, int height, int maxWidth, int maxHeight, bool anyOrder)
    : fullWidth_(std::max(width, 1)), fullHeight_(std::max(height, 1)), anyOrder_(anyOrder) {
  if (anyOrder_) {
    maxWidth = std::min(maxWidth, kMaxScattered);
    maxHeight = std::min(maxHeight, kMaxScattered);
  }
  maxWidth = std::max(maxWidth, 1);
  maxHeight = std::max(maxHeight, 1);
  width_ = fullWidth_;
  height_ = fullHeight_;
  if (width_ > maxWidth || height_ > maxHeight) {
    // The side that has to shrink most decides.
    if (std::int64_t{fullWidth_} * maxHeight >= std::int64_t{fullHeight_} * maxWidth) {
      width_ = maxWidth;
      height_ = std::min(maxHeight, scaled(fullHeight_, maxWidth, fullWidth_));
    } else {
      height_ = maxHeight;
      width_ = std::min(maxWidth, scaled(fullWidth_, maxHeight, fullHeight_));
    }
  }
  column_.resize(static_cast<std::size_t>(fullWidth_));
  for (int x = 0; x < fullWidth_; ++x) {
    column_[static_cast<std::size_t>(x)] = static_cast<int>(std::int64_t{x} * width_ / fullWidth_);
  }
  sums_.resize(static_cast<std::size_t>(width_) * (anyOrder_ ? height_ : 1));
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
}

bool PreviewRows::wants(int y) const {
  if (y < 0 || y >= fullHeight_) return false;
  if (anyOrder_) return true;
  const std::int64_t row = std::int64_t{y} * height_ / fullHeight_;
  // The block's rows: first <= y < end.
  const std::int64_t first = (row * fullHeight_ + height_ - 1) / height_;
  const std::int64_t end = ((row + 1) * fullHeight_ + height_ - 1) / height_;
  constexpr std::int64_t kRowsPerBlock = 4;
  const std::int64_t step = std::max<std::int64_t>(1, (end - first + kRowsPerBlock - 1) / kRowsPerBlock);
  return (y - first) % step == 0;
}

void PreviewRows::add(int y, const std::uint8_t* rgb, int x0, int dx, int count) {
  if (y < 0 || y >= fullHeight_) return;
  if (count < 0) count = (fullWidth_ - x0 + dx - 1) / dx;
  const int row = static_cast<int>(std::int64_t{y} * height_ / fullHeight_);
  Sum* line = sums_.data();
  if (anyOrder_) {
    line += static_cast<std::size_t>(row) * width_;
  } else if (row != current_) {
    flushRow();
    current_ = row;
  }
  for (int i = 0, x = x0; i < count && x < fullWidth_; ++i, x += dx, rgb += 3) {
    Sum& s = line[column_[static_cast<std::size_t>(x)]];
    s.r += rgb[0];
    s.g += rgb[1];
    s.b += rgb[2];
    ++s.n;
  }
}

void PreviewRows::flushRow() {
  if (current_ < 0) return;
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(current_) * width_ * 3;
  for (int x = 0; x < width_; ++x, out += 3) {
    Sum& s = sums_[static_cast<std::size_t>(x)];
    if (s.n) {
      out[0] = static_cast<std::uint8_t>((s.b + s.n / 2) / s.n);
      out[1] = static_cast<std::uint8_t>((s.g + s.n / 2) / s.n);
      out[2] = static_cast<std::uint8_t>((s.r + s.n / 2) / s.n);
    }
    s = Sum{};
  }
  current_ = -1;
}

void PreviewRows::finish(TBitmap& out) {
  if (anyOrder_) {
    for (int row = 0; row < height_; ++row) {
      std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(row) * width_ * 3;
      for (int x = 0; x < width_; ++x, p += 3) {
        const Sum& s = sums_[static_cast<std::size_t>(row) * width_ + x];
        if (!s.n) continue;
        p[0] = static_cast<std::uint8_t>((s.b + s.n / 2) / s.n);
        p[1] = static_cast<std::uint8_t>((s.g + s.n / 2) / s.n);
        p[2] = static_cast<std::uint8_t>((s.r + s.n / 2) / s.n);
      }
    }
  } else {
    flushRow();
  }
  TBitmap reduced(width_, height_, 24);
  for (int y = 0; y < height_; ++y) reduced.WriteRow(y, pixels_.data() + static_cast<std::size_t>(y) * width_ * 3);
  out.Assign(reduced);
}

void PreviewRows::reduce(const TBitmap& bitmap, int maxWidth, int maxHeight, TBitmap& out) {
  PreviewRows reduced(bitmap.Width(), bitmap.Height(), maxWidth, maxHeight);
  const RgbRows colours(bitmap);
  std::vector<std::uint8_t> scratch, rgb(static_cast<std::size_t>(bitmap.Width()) * 3);
  for (int y = 0; y < bitmap.Height(); ++y) {
    if (!reduced.wants(y)) continue;
    RgbRows::bitmapRow(bitmap, colours, y, scratch, rgb.data());
    reduced.add(y, rgb.data());
  }
  reduced.finish(out);
}
