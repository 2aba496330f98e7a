#include "picture/CodecSupport.h"

#include <algorithm>
#include <cmath>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "graphics/Types.h"

namespace codec {

bool GuardedSink::put(const std::uint8_t* data, std::size_t size) noexcept {
  if (failure_) return false;
  try {
    sink_(data, size);
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
  return true;
}

void GuardedSink::fail() const {
  if (failure_) std::rethrow_exception(failure_);
  throw EGraphicsError(kStreamWriteError);
}

void checkSignature(const std::uint8_t* data, std::size_t size, std::string_view signature, const char* notValid) {
  const std::size_t n = std::min(size, signature.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (signature[i] != '?' && data[i] != static_cast<std::uint8_t>(signature[i])) throw EGraphicsError(notValid);
  }
  if (size < signature.size()) throw EGraphicsError(kStreamReadError);
}

Size fitWithin(int width, int height, int maxWidth, int maxHeight) {
  maxWidth = std::max(1, maxWidth);
  maxHeight = std::max(1, maxHeight);
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  const double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  const auto scaled = [scale](int n, int most) {
    return std::clamp(static_cast<int>(std::lround(n * scale)), 1, most);
  };
  return {scaled(width, maxWidth), scaled(height, maxHeight)};
}

std::vector<std::uint32_t> greyTable() {
  std::vector<std::uint32_t> table(256);
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = (i << 16) | (i << 8) | i;
  return table;
}

bool greyPaletteOnly(const TBitmap& bitmap) {
  if (bitmap.BitsPerPixel() > 8 || bitmap.Palette().empty()) return false;
  return std::all_of(bitmap.Palette().begin(), bitmap.Palette().end(), [](std::uint32_t e) {
    return ((e >> 16) & 0xFF) == (e & 0xFF) && ((e >> 8) & 0xFF) == (e & 0xFF);
  });
}

namespace {
// Which of `to` parts each of `from` items falls on, and how many items each part gets.
void spread(int from, int to, std::vector<int>& partOf, std::vector<std::uint32_t>& span) {
  partOf.resize(static_cast<std::size_t>(from));
  span.assign(static_cast<std::size_t>(to), 0);
  for (int i = 0; i < from; ++i) {
    const int p = static_cast<int>(static_cast<std::int64_t>(i) * to / from);
    partOf[static_cast<std::size_t>(i)] = p;
    ++span[static_cast<std::size_t>(p)];
  }
}
}  // namespace

PreviewReduction::PreviewReduction(int sourceWidth, int sourceHeight, int width, int height)
    : width_(std::clamp(width, 1, std::max(1, sourceWidth))), height_(std::clamp(height, 1, std::max(1, sourceHeight))) {
  spread(std::max(1, sourceWidth), width_, columnOf_, columnSpan_);
  spread(std::max(1, sourceHeight), height_, rowOf_, rowSpan_);
  const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
  sums_.assign(3 * pixels, 0);
  counts_.assign(pixels, 0);
}

void PreviewReduction::add(int y, int x, const std::uint8_t* bgr, int count) {
  if (y < 0 || y >= static_cast<int>(rowOf_.size())) return;
  if (x < 0) {
    bgr -= 3 * x;
    count += x;
    x = 0;
  }
  count = std::min(count, static_cast<int>(columnOf_.size()) - x);
  const std::size_t base = static_cast<std::size_t>(rowOf_[static_cast<std::size_t>(y)]) * width_;
  std::uint64_t* sums = sums_.data() + 3 * base;
  std::uint32_t* counts = counts_.data() + base;
  const int* columnOf = columnOf_.data() + x;
  for (int i = 0; i < count; ++i, bgr += 3) {
    const int c = columnOf[i];
    sums[3 * c] += bgr[0];
    sums[3 * c + 1] += bgr[1];
    sums[3 * c + 2] += bgr[2];
    ++counts[c];
  }
}

void PreviewReduction::finish(const std::function<void(int y, const std::uint8_t* bgr)>& row) const {
  std::vector<std::uint8_t> out(3 * static_cast<std::size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    const std::size_t base = static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      const std::uint64_t expected = std::uint64_t{columnSpan_[static_cast<std::size_t>(x)]} * rowSpan_[static_cast<std::size_t>(y)];
      const std::uint64_t white = (expected - counts_[base + x]) * 255;
      for (int c = 0; c < 3; ++c) {
        out[3 * x + c] = static_cast<std::uint8_t>((sums_[3 * (base + x) + c] + white + expected / 2) / expected);
      }
    }
    row(y, out.data());
  }
}

void PreviewReduction::finish(TBitmap& out) const {
  TBitmap bmp(width_, height_, 24);
  bmp.SeparateTiles();
  finish([&bmp](int y, const std::uint8_t* bgr) { bmp.WriteRow(y, bgr); });
  out.Assign(bmp);
}

}  // namespace codec
