// libFuzzer entry for the picture readers. Every input goes to the BMP, the
// PNG and the icon reader, and to the reduced decodes of the preview.
// Whatever the bytes, a reader must either throw EGraphicsError or give a
// bitmap; a BMP or PNG bitmap must come back unchanged through our writer
// and reader, an icon bitmap is 24-bit and not empty, and a preview is no
// larger than asked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/IconReader.h"
#include "picture/PngCodec.h"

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
void checkPng(const std::uint8_t* data, std::size_t size) {
  TBitmap png;
  try {
    readPng(data, size, png);
  } catch (const EGraphicsError&) {
    return;
  }
  if (static_cast<std::int64_t>(png.Width()) * png.Height() > (1 << 14)) return;
  std::vector<std::uint8_t> file;
  writePng(png, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  TBitmap back;
  try {
    readPng(file.data(), file.size(), back);
  } catch (const EGraphicsError& e) {
    fail(e.what());
  }
  if (back.BitsPerPixel() != png.BitsPerPixel()) fail("depth changed");
  if (!samePixels(png, back)) fail("pixels changed");
}

template <class Preview>
void checkPreview(const std::uint8_t* data, std::size_t size, Preview preview) {
  TBitmap out;
  int width = 0, height = 0;
  try {
    preview(data, size, 37, 23, out, width, height);
  } catch (const EGraphicsError&) {
    return;
  }
  if (out.Width() > 37 || out.Height() > 23) fail("preview larger than asked");
  if (!out.Empty() && out.BitsPerPixel() != 24) fail("preview not 24-bit");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkBmp(data, size);
  checkPng(data, size);
  checkIcon(data, size);
  checkPreview(data, size, readBmpPreview);
  checkPreview(data, size, readPngPreview);
  return 0;
}
