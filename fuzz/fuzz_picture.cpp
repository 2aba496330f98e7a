// libFuzzer entry for the picture readers. Every input goes to every
// reader: BMP, PNG, icon, JPEG, WebP and GIF, and to the previews' reduced
// decodes. Whatever the bytes, a reader must either throw EGraphicsError or
// give a bitmap; a BMP or PNG bitmap must come back unchanged through our
// writer and reader, an icon bitmap is 24-bit and not empty; a WebP or GIF
// bitmap shows the same colours after our writer and reader; a preview fits
// its box (24-bit) and, for JPEG, WebP and GIF, names the size the reader
// gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/GifCodec.h"
#include "picture/IconReader.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "picture/WebpCodec.h"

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

bool sameColours(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelColor(x, y) != b.PixelColor(x, y)) return false;
    }
  }
  return true;
}

using Reader = void (*)(const std::uint8_t*, std::size_t, TBitmap&);
using PreviewReader = void (*)(const std::uint8_t*, std::size_t, int, int, TBitmap&, int&, int&);
using Writer = void (*)(const TBitmap&, const ByteSink&);

// A codec's reader and preview; with a writer, the lossless round trip.
// The preview goes first: it gives the picture's size from a reduced
// decode, and the full read is left out for large pictures (a few bytes may
// claim one), which would take seconds each to fill with white.
void checkCodec(const std::uint8_t* data, std::size_t size, Reader read, PreviewReader preview, Writer write) {
  TBitmap small;
  int w = 0, h = 0;
  bool preview_ok = true;
  try {
    preview(data, size, 40, 30, small, w, h);
  } catch (const EGraphicsError&) {
    preview_ok = false;
  }
  if (preview_ok && (small.Width() > 40 || small.Height() > 30 || small.Empty())) fail("preview larger than its box");
  if (preview_ok && static_cast<std::int64_t>(w) * h > (1 << 22)) return;
  TBitmap bmp;
  bool read_ok = true;
  try {
    read(data, size, bmp);
  } catch (const EGraphicsError&) {
    read_ok = false;
  }
  if (read_ok && preview_ok && (w != bmp.Width() || h != bmp.Height())) fail("preview names another size");
  if (!read_ok || !write || static_cast<std::int64_t>(bmp.Width()) * bmp.Height() > (1 << 14)) return;
  // A GIF with 256 colours and white on its screen opens as 24 bits, which
  // a GIF holds only reduced.
  if (write == writeGif && bmp.BitsPerPixel() > 8) return;
  std::vector<std::uint8_t> file;
  write(bmp, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  TBitmap back;
  try {
    read(file.data(), file.size(), back);
  } catch (const EGraphicsError& e) {
    fail(e.what());
  }
  if (!sameColours(bmp, back)) fail("colours changed through the writer");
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
  checkCodec(data, size, readJpeg, readJpegPreview, nullptr);
  checkCodec(data, size, readWebp, readWebpPreview, writeWebp);
  checkCodec(data, size, readGif, readGifPreview, writeGif);
  checkPreview(data, size, readBmpPreview);
  checkPreview(data, size, readPngPreview);
  return 0;
}
