// A picture reduced for the preview while it is decoded: each pixel of the
// reduced picture is the average of the block of the picture's pixels it
// stands for, summed as the rows come, so no full-size copy is ever held.
#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

class PreviewRows {
 public:
  // A picture of width × height reduced, its proportions kept, to fit
  // maxWidth × maxHeight (at least 1 pixel each way; never enlarged). Rows
  // come in order, from the top or from the bottom, unless `anyOrder`; then
  // they may come in pieces and in any order, and the reduced picture is
  // kept smaller (at most kMaxScattered pixels each way) to bound the sums.
  PreviewRows(int width, int height, int maxWidth, int maxHeight, bool anyOrder = false);

  static constexpr int kMaxScattered = 512;

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether row y counts: a block of many rows is averaged over a few of
  // them, evenly spread, so a reader that can skip rows need not read them.
  bool wants(int y) const;
  // Pixels x0, x0 + dx, … (count of them) of row y as R, G, B bytes.
  void add(int y, const std::uint8_t* rgb, int x0 = 0, int dx = 1, int count = -1);
  // The reduced picture, 24 bits; blocks no row reached are black.
  void finish(TBitmap& out);

  // A whole bitmap reduced so, for the readers that decode in full.
  static void reduce(const TBitmap& bitmap, int maxWidth, int maxHeight, TBitmap& out);

 private:
  struct Sum {
    std::uint64_t r = 0, g = 0, b = 0;
    std::uint32_t n = 0;
  };
  void flushRow();

  int fullWidth_, fullHeight_;
  int width_ = 1, height_ = 1;
  bool anyOrder_;
  std::vector<int> column_;  // the reduced column of each of the picture's columns
  std::vector<Sum> sums_;    // one reduced row, or all of them when scattered
  std::vector<std::uint8_t> pixels_;  // the reduced picture, blue-green-red rows
  int current_ = -1;  // the reduced row being summed (ordered rows)
};
