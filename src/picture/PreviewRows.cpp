/*
 * Shrinks a picture to a small 24-bit one by averaging blocks of source pixels, without needing
 * the source in memory at once. The constructor fixes the grid of blocks, add() sums source pixels
 * into it, average() turns sums into colours and finish() hands the rows out. A feed in order
 * keeps sums for one reduced row, flushed when the next begins; a feed in any order keeps sums for
 * the whole reduced picture. finish() must come after the last add(), since it flushes the row
 * still open.
 */
#include "picture/PreviewRows.h"

#include <algorithm>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"

namespace {
// A side reduced as the other is, to keep the proportions.
int scaled(std::int64_t side, std::int64_t num, std::int64_t den) {
  // Rounded to nearest and at least 1: a height of 1080 with the width going from 1920 to 200
  // gives (216000 + 960) / 1920 = 113.
  return static_cast<int>(std::max<std::int64_t>(1, (side * num + den / 2) / den));
}

// The first of `from` items that falls on part p of `to`: item i falls on
// part i · to / from.
std::int64_t partStart(std::int64_t p, std::int64_t from, std::int64_t to) { return (p * from + to - 1) / to; }

// At most this many source rows are sampled for a reduced row, evenly spaced, which bounds the
// work for tall pictures.
constexpr std::int64_t kRowsPerBlock = 4;
// Blocks of at most this many pixels have sums below 2^32 (with the half
// added for rounding).
constexpr std::uint64_t kMaxNarrow = 0xFFFFFFFFu / 256;
}  // namespace

// Never enlarges. The cross products compare the proportions without division, in 64 bits so that
// they can't overflow: 4000 × 3000 into 200 × 200 is limited by its width and gives 200 × 150.
PreviewRows::Size PreviewRows::fitWithin(int width, int height, int maxWidth, int maxHeight) {
  maxWidth = std::max(maxWidth, 1);
  maxHeight = std::max(maxHeight, 1);
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  if (std::int64_t{width} * maxHeight >= std::int64_t{height} * maxWidth) {
    return {maxWidth, std::min(maxHeight, scaled(height, maxWidth, width))};
  }
  return {std::min(maxWidth, scaled(width, maxHeight, height)), maxHeight};
}

PreviewRows::PreviewRows(int width, int height, Size reduced, Feed feed)
    : fullWidth_(std::max(width, 1)), fullHeight_(std::max(height, 1)), feed_(feed) {
  // This mode holds a Sum for each reduced pixel, so its size is capped and may come out below
  // what was asked.
  if (feed_.anyOrder) reduced = fitWithin(reduced.width, reduced.height, kMaxScattered, kMaxScattered);
  // No side exceeds the source's, so each block has at least one source pixel and the divisions by
  // block size never meet zero.
  width_ = std::clamp(reduced.width, 1, fullWidth_);
  height_ = std::clamp(reduced.height, 1, fullHeight_);
  const std::uint8_t r = static_cast<std::uint8_t>(feed_.blank >> 16), g = static_cast<std::uint8_t>(feed_.blank >> 8),
                     b = static_cast<std::uint8_t>(feed_.blank);
  // Kept in the feed's channel order, so that average() can add it to the sums index by index.
  blank_[0] = feed_.bgr ? b : r;
  blank_[1] = g;
  blank_[2] = feed_.bgr ? r : b;
  // One entry more than columns: the last is the full width, the end of the last column. 10 pixels
  // on 4 columns start at 0, 3, 5, 8, with 10 as the end.
  columnStart_.resize(static_cast<std::size_t>(width_) + 1);
  for (int c = 0; c <= width_; ++c) {
    columnStart_[static_cast<std::size_t>(c)] = static_cast<int>(partStart(c, fullWidth_, width_));
  }
  if (feed_.anyOrder) {
    sums_.resize(static_cast<std::size_t>(width_) * height_);
  } else {
    sums_.resize(static_cast<std::size_t>(width_));
    // Reduced rows no source row reaches show the blank colour.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 3);
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
      pixels_[i] = b;
      pixels_[i + 1] = g;
      pixels_[i + 2] = r;
    }
  }
}

// Gives the reduced row that y is sampled for, or -1 if y is outside or skipped. With 1000 rows
// reduced to 100, a block has 10 rows and the step is 3: y = 13 gives 1, y = 12 gives -1.
int PreviewRows::blockRow(int y) const {
  if (y < 0 || y >= fullHeight_) return -1;
  const std::int64_t row = std::int64_t{y} * height_ / fullHeight_;
  const std::int64_t first = partStart(row, fullHeight_, height_);
  const std::int64_t rows = partStart(row + 1, fullHeight_, height_) - first;
  const std::int64_t step = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
  return (y - first) % step == 0 ? static_cast<int>(row) : -1;
}

// Must use the same step as blockRow(), or average() would expect the wrong number of pixels. 10
// rows at step 3 count 4: offsets 0, 3, 6 and 9.
std::uint32_t PreviewRows::rowsCounted(int r) const {
  const std::int64_t rows = partStart(r + 1, fullHeight_, height_) - partStart(r, fullHeight_, height_);
  const std::int64_t step = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
  return static_cast<std::uint32_t>((rows + step - 1) / step);
}

// The pixels lie packed, 3 bytes each, but stand for columns x0, x0 + dx and so on; a negative
// count means up to the right edge.
void PreviewRows::add(int y, const std::uint8_t* pixels, int x0, int dx, int count) {
  const int row = blockRow(y);
  if (row < 0 || dx < 1) return;
  if (count < 0) count = static_cast<int>((std::int64_t{fullWidth_} - x0 + dx - 1) / dx);
  if (x0 < 0) {
    // The pixels left of the picture.
    const int skip = (-x0 + dx - 1) / dx;
    pixels += 3 * static_cast<std::ptrdiff_t>(skip);
    count -= skip;
    x0 += skip * dx;
  }
  if (x0 >= fullWidth_) return;
  count = static_cast<int>(std::min<std::int64_t>(count, (std::int64_t{fullWidth_} - x0 + dx - 1) / dx));
  if (count <= 0) return;
  Sum* line = sums_.data();
  if (feed_.anyOrder) {
    line += static_cast<std::size_t>(row) * width_;
  } else if (row != current_) {
    // In order, the rows of one reduced row must come together: going back to a flushed one would
    // overwrite its average.
    flushRow();
    current_ = row;
  }
  // Block by block: the pixels of one reduced column are summed here, and
  // their sums added to the column's once.
  int c = static_cast<int>(std::int64_t{x0} * width_ / fullWidth_);
  int x = x0;
  while (count > 0) {
    // A pass's pixels may step over whole blocks.
    while (columnStart(c + 1) <= x) ++c;
    const int left = columnStart(c + 1) - x;
    // Pixels of this feed inside the column, rounded up: with 5 columns left and dx = 2 they are
    // at x, x + 2 and x + 4, so 3.
    const int n = std::min(count, dx == 1 ? left : (left + dx - 1) / dx);
    std::uint64_t s0 = 0, s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i, pixels += 3) {
      s0 += pixels[0];
      s1 += pixels[1];
      s2 += pixels[2];
    }
    Sum& s = line[c];
    s.c[0] += s0;
    s.c[1] += s1;
    s.c[2] += s2;
    s.n += static_cast<std::uint32_t>(n);
    count -= n;
    x += n * dx;
  }
}

// Pixels expected but never added count as blank. With 12 expected, 9 added summing to 900 and a
// blank of 255, the channel is (900 + 765 + 6) / 12 = 139.
void PreviewRows::average(int r, const Sum* sums, std::uint8_t* bgr) const {
  const std::uint64_t rows = rowsCounted(r);
  // Where the channels of the feed's order go in B, G, R.
  const int to[3] = {feed_.bgr ? 0 : 2, 1, feed_.bgr ? 2 : 0};
  for (int c = 0; c < width_; ++c, bgr += 3) {
    const Sum& s = sums[c];
    // A pixel added twice (which no reader does) still averages within 0-255.
    const std::uint64_t all = std::max<std::uint64_t>(
        s.n, rows * static_cast<std::uint64_t>(columnStart(c + 1) - columnStart(c)));
    const std::uint64_t missing = all - s.n;
    if (all <= kMaxNarrow) {
      // The sums fit 32 bits, whose division is the quicker.
      const auto n = static_cast<std::uint32_t>(all), m = static_cast<std::uint32_t>(missing);
      for (int k = 0; k < 3; ++k) {
        bgr[to[k]] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(s.c[k]) + m * blank_[k] + n / 2) / n);
      }
    } else {
      for (int k = 0; k < 3; ++k) {
        bgr[to[k]] = static_cast<std::uint8_t>((s.c[k] + missing * blank_[k] + all / 2) / all);
      }
    }
  }
}

void PreviewRows::flushRow() {
  if (current_ < 0) return;
  average(current_, sums_.data(), pixels_.data() + static_cast<std::size_t>(current_) * width_ * 3);
  // Cleared for the next reduced row; with current_ at -1 a second flush does nothing.
  std::fill(sums_.begin(), sums_.end(), Sum{});
  current_ = -1;
}

// The row pointer is good only during the callback, as the any-order branch reuses one line
// buffer.
void PreviewRows::finish(const std::function<void(int y, const std::uint8_t* bgr)>& row) {
  if (feed_.anyOrder) {
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width_) * 3);
    for (int r = 0; r < height_; ++r) {
      average(r, sums_.data() + static_cast<std::size_t>(r) * width_, line.data());
      row(r, line.data());
    }
    return;
  }
  flushRow();
  for (int r = 0; r < height_; ++r) row(r, pixels_.data() + static_cast<std::size_t>(r) * width_ * 3);
}

void PreviewRows::finish(TBitmap& out) {
  TBitmap reduced(width_, height_, 24);
  reduced.SeparateTiles();
  finish([&reduced](int y, const std::uint8_t* bgr) { reduced.WriteRow(y, bgr); });
  // Assigned last, so out keeps its content until the reduced picture is complete.
  out.Assign(reduced);
}

void PreviewRows::reduce(const TBitmap& bitmap, int maxWidth, int maxHeight, TBitmap& out) {
  PreviewRows reduced(bitmap.Width(), bitmap.Height(), fitWithin(bitmap.Width(), bitmap.Height(), maxWidth, maxHeight),
                      {});
  const RgbRows colours(bitmap);
  std::vector<std::uint8_t> scratch, rgb(static_cast<std::size_t>(bitmap.Width()) * 3);
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Skipped rows are not even converted to RGB, which saves most of the work on tall pictures.
    if (!reduced.wants(y)) continue;
    RgbRows::bitmapRow(bitmap, colours, y, scratch, rgb.data());
    reduced.add(y, rgb.data());
  }
  reduced.finish(out);
}
