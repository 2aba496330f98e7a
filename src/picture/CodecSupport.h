// What the readers and writers of the compressed picture formats (JPEG,
// WebP, GIF) share: the checks before a picture's memory is taken, the
// handing on of a sink's failure, and the tables of greyscale pictures.
#pragma once

#include <cstddef>
#include <cstdint>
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

// 256 greys, entry i being (i, i, i): the colour table of greyscale pictures.
std::vector<std::uint32_t> greyTable();

// Whether every entry of a bitmap's colour table is a grey.
bool greyPaletteOnly(const TBitmap& bitmap);

}  // namespace codec
