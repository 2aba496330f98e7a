// libFuzzer entry for the picture readers. Every input goes to both the BMP
// and the icon reader. Whatever the bytes, a reader must either throw
// EGraphicsError or give a bitmap; a BMP bitmap must come back unchanged
// through our writer and reader, an icon bitmap is 24-bit and not empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/IconReader.h"

namespace {
void fail(const char* what) {
  std::fprintf(stderr, "fuzz_picture: %s\n", what);
  std::abort();
}

bool samePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelValue(x, y) != b.PixelValue(x, y) || a.PixelColor(x, y) != b.PixelColor(x, y)) return false;
    }
  }
  return true;
}

void checkBmp(const std::uint8_t* data, std::size_t size) {
  TBitmap bmp;
  try {
    readBmp(data, size, bmp);
  } catch (const EGraphicsError&) {
    return;
  }
  // Cut-short headers may claim large pictures; write back only small ones.
  if (static_cast<std::int64_t>(bmp.Width()) * bmp.Height() > (1 << 14)) return;
  const std::vector<std::uint8_t> file = encodeBmp(bmp);
  TBitmap back;
  try {
    readBmp(file.data(), file.size(), back);
  } catch (const EGraphicsError& e) {
    fail(e.what());
  }
  if (back.BitsPerPixel() != bmp.BitsPerPixel() || back.Masks() != bmp.Masks() ||
      back.Os2Header() != bmp.Os2Header()) {
    fail("format changed");
  }
  // A file cannot hold an empty colour table, and the OS/2 form always
  // holds a full one: the writer fills those up with black.
  if (!bmp.Palette().empty() && !bmp.Os2Header() && back.Palette() != bmp.Palette()) fail("colour table changed");
  if (!samePixels(bmp, back)) fail("pixels changed");
}

void checkIcon(const std::uint8_t* data, std::size_t size) {
  TBitmap icon;
  try {
    readIcon(data, size, icon);
  } catch (const EGraphicsError&) {
    return;
  }
  if (icon.BitsPerPixel() != 24 || icon.Empty()) fail("icon bitmap not 24-bit or empty");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkBmp(data, size);
  checkIcon(data, size);
  return 0;
}
