// A picture reduced for the preview while it is decoded: each pixel of the
// reduced picture is the average of the block of the picture's pixels it
// stands for, summed as the rows come, so no full-size copy is ever held.
// Every reader's preview goes through it, whatever order its rows come in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TBitmap;

class PreviewRows {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };
  // The size a width × height picture is shown at within maxWidth ×
  // maxHeight: its own when it fits, else scaled down with its proportions
  // kept (the side that has to shrink most decides), never below 1 × 1.
  static Size fitWithin(int width, int height, int maxWidth, int maxHeight);

  // How the rows come to add().
  struct Feed {
    // Rows in any order and in pieces (interlaced passes). Otherwise the
    // rows of one reduced row come one after another, from the top or from
    // the bottom, and only one reduced row's sums are held.
    bool anyOrder = false;
    // Pixels as B, G, R bytes (a 24-bit bitmap's rows); otherwise R, G, B.
    bool bgr = false;
    // 0xRRGGBB: what the source pixels never added count as, the colour
    // the opened picture shows where its file gave nothing.
    std::uint32_t blank = 0xFFFFFF;
  };

  // A width × height picture reduced to reduced.width × reduced.height (at
  // least 1 pixel each way, never more than the picture). Rows in any
  // order keep every reduced pixel's sums, so their reduced picture is kept
  // within kMaxScattered pixels each way.
  PreviewRows(int width, int height, Size reduced, Feed feed);

  // Every reduced pixel's sums take ten times the reduced picture: at most
  // 512 × 512 keeps them to 8 MiB, whatever the screen the preview is for.
  static constexpr int kMaxScattered = 512;

  int width() const { return width_; }
  int height() const { return height_; }

  // Whether row y counts: a block of many rows is averaged over at most
  // four of them, evenly spread, so a reader that can skip rows need not
  // read them. add() passes over the rest.
  bool wants(int y) const { return blockRow(y) >= 0; }
  // Pixels x0, x0 + dx, … (count of them; all up to the right edge when
  // negative) of row y, 3 bytes each in the feed's order.
  void add(int y, const std::uint8_t* pixels, int x0 = 0, int dx = 1, int count = -1);
  // The reduced rows from the top, B, G, R bytes each.
  void finish(const std::function<void(int y, const std::uint8_t* bgr)>& row);
  // The reduced picture as a new 24-bit bitmap.
  void finish(TBitmap& out);

  // A whole bitmap reduced so, for the readers that decode in full.
  static void reduce(const TBitmap& bitmap, int maxWidth, int maxHeight, TBitmap& out);

 private:
  struct Sum {
    std::uint64_t c[3] = {};  // the channels in the feed's order
    std::uint32_t n = 0;
  };
  // The reduced row source row y counts in; -1 for a row passed over.
  int blockRow(int y) const;
  // How many of the rows of reduced row r count.
  std::uint32_t rowsCounted(int r) const;
  // The first source column of reduced column c (c == width_: the picture's width).
  int columnStart(int c) const { return columnStart_[static_cast<std::size_t>(c)]; }
  // Reduced row r's averages from its sums, as B, G, R bytes.
  void average(int r, const Sum* sums, std::uint8_t* bgr) const;
  void flushRow();

  int fullWidth_, fullHeight_;
  int width_ = 1, height_ = 1;
  Feed feed_;
  std::uint8_t blank_[3];           // the blank colour in the feed's order
  std::vector<int> columnStart_;    // width_ + 1 entries
  std::vector<Sum> sums_;           // one reduced row, or all of them for rows in any order
  std::vector<std::uint8_t> pixels_;  // the finished reduced rows (rows in order), B, G, R
  int current_ = -1;                // the reduced row being summed (rows in order)
};
