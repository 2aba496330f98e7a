// What the readers and writers of the compressed picture formats (JPEG,
// WebP, GIF) share: the checks before a picture's memory is taken, and the
// running reduction their previews are made with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <exception>
#include <vector>

#include "picture/BmpWriter.h"

class TBitmap;

namespace codec {

// A sink called back from inside a C library: an exception it throws must
// not unwind through the library's frames, so it is kept and thrown again
// once the library has returned.
class GuardedSink {
 public:
  explicit GuardedSink(const ByteSink& sink) : sink_(sink) {}
  // Whether the bytes went to the sink; false once it has thrown.
  bool put(const std::uint8_t* data, std::size_t size) noexcept;
  // After the library gave up: the sink's exception, else "Stream write error".
  [[noreturn]] void fail() const;

 private:
  const ByteSink& sink_;
  std::exception_ptr failure_;
};

// Checks the start of a file against its format's signature ('?' matches any
// byte). A file that stops before the signature's end but matches as far as
// it goes (an empty one too) ends inside its headers: "Stream read error";
// any other difference is not that format: `notValid`.
void checkSignature(const std::uint8_t* data, std::size_t size, std::string_view signature, const char* notValid);

struct Size {
  int width = 0;
  int height = 0;
};
// The size a width × height picture is shown at within maxWidth × maxHeight:
// its own when it fits, else scaled down with its proportions kept, never
// below 1 × 1.
Size fitWithin(int width, int height, int maxWidth, int maxHeight);

// 256 greys, entry i being (i, i, i): the colour table of greyscale pictures.
std::vector<std::uint32_t> greyTable();

// Whether every entry of a bitmap's colour table is a grey.
bool greyPaletteOnly(const TBitmap& bitmap);

// Shrinks a picture to a preview while its rows come from the decoder, in any
// order and in pieces: each output pixel is the mean of the source pixels
// that fall on it. Memory is that of the output alone, so a preview of a
// picture of any size stays small. Source pixels never added count as white,
// the colour of a picture's missing part everywhere in this program.
class PreviewReduction {
 public:
  PreviewReduction(int sourceWidth, int sourceHeight, int width, int height);
  // Adds `count` pixels (B, G, R bytes each) of source row `y` from column
  // `x` on. Each source pixel is added at most once.
  void add(int y, int x, const std::uint8_t* bgr, int count);
  // The output rows from the top, B, G, R bytes each.
  void finish(const std::function<void(int y, const std::uint8_t* bgr)>& row) const;
  // The output as a new 24-bit bitmap.
  void finish(TBitmap& out) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  std::vector<int> columnOf_;       // output column of each source column
  std::vector<int> rowOf_;          // output row of each source row
  std::vector<std::uint32_t> columnSpan_, rowSpan_;  // source columns/rows per output column/row
  std::vector<std::uint64_t> sums_;  // B, G, R per output pixel
  std::vector<std::uint32_t> counts_;
};

}  // namespace codec
