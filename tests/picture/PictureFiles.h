// Helpers of the picture tests: building BMP files byte by byte, reading and
// writing files, and reference images.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "graphics/Types.h"
#include "picture/CodecSupport.h"
#include "picture/PreviewRows.h"

namespace picturetest {

using Bytes = std::vector<std::uint8_t>;

inline const std::filesystem::path kData = PIKOLOR_TEST_DATA;
inline const std::filesystem::path kSuite = kData / "bmpsuite";

inline Bytes readFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A BMP file as its fields say, without any checking, so that tests can build
// broken ones too. The pixel bytes are stored as given.
struct BmpPicture {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  int planes = 1;
  int bpp = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> table{};  // 0x00RRGGBB, 3 bytes each for a 12-byte header
  std::vector<std::uint32_t> masks{};  // in the header from 52 bytes on, else after it
  Bytes pixels{};
  std::int64_t offBits = -1;  // -1: right after the colour table
};

inline Bytes makeBmp(const BmpPicture& s) {
  Bytes h;
  const bool core = s.headerSize == 12;
  if (core) {
    put32(h, 12);
    put16(h, static_cast<std::uint32_t>(s.width));
    put16(h, static_cast<std::uint32_t>(s.height));
    put16(h, static_cast<std::uint32_t>(s.planes));
    put16(h, static_cast<std::uint32_t>(s.bpp));
  } else {
    put32(h, s.headerSize);
    put32(h, static_cast<std::uint32_t>(s.width));
    put32(h, static_cast<std::uint32_t>(s.height));
    put16(h, static_cast<std::uint32_t>(s.planes));
    put16(h, static_cast<std::uint32_t>(s.bpp));
    put32(h, s.compression);
    put32(h, static_cast<std::uint32_t>(s.pixels.size()));
    put32(h, 2835);
    put32(h, 2835);
    put32(h, s.colorsUsed);
    put32(h, 0);
    std::size_t m = 0;
    while (h.size() + 4 <= s.headerSize) put32(h, s.headerSize >= 52 && m < s.masks.size() ? s.masks[m++] : 0);
    h.resize(s.headerSize, 0);
    if (s.headerSize < 52) {
      for (std::uint32_t v : s.masks) put32(h, v);
    }
  }
  for (std::uint32_t e : s.table) {
    h.push_back(static_cast<std::uint8_t>(e));
    h.push_back(static_cast<std::uint8_t>(e >> 8));
    h.push_back(static_cast<std::uint8_t>(e >> 16));
    if (!core) h.push_back(0);
  }
  Bytes f = {'B', 'M'};
  const std::uint32_t off = s.offBits >= 0 ? static_cast<std::uint32_t>(s.offBits) : static_cast<std::uint32_t>(14 + h.size());
  put32(f, static_cast<std::uint32_t>(14 + h.size() + s.pixels.size()));
  put32(f, 0);
  put32(f, off);
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

// An RGB image, row-major from the top, 0x00RRGGBB per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Binary PPM (P6, maxval 255) or PGM (P5).
inline RgbImage readPnm(const std::filesystem::path& p) {
  const Bytes b = readFileBytes(p);
  RgbImage img;
  std::size_t pos = 0;
  auto token = [&]() {
    while (pos < b.size() && (std::isspace(b[pos]) || b[pos] == '#')) {
      if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') ++pos;
      } else {
        ++pos;
      }
    }
    std::string t;
    while (pos < b.size() && !std::isspace(b[pos])) t += static_cast<char>(b[pos++]);
    return t;
  };
  const std::string magic = token();
  img.width = std::stoi(token());
  img.height = std::stoi(token());
  token();  // maxval
  ++pos;
  const bool grey = magic == "P5";
  for (int i = 0; i < img.width * img.height; ++i) {
    if (grey) {
      const std::uint32_t g = b.at(pos++);
      img.pixels.push_back((g << 16) | (g << 8) | g);
    } else {
      img.pixels.push_back((std::uint32_t{b.at(pos)} << 16) | (b.at(pos + 1) << 8) | b.at(pos + 2));
      pos += 3;
    }
  }
  return img;
}

inline TColor colorOf(std::uint32_t rgb) { return rgbColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

inline std::uint32_t rgbOf(TColor c) {
  return (static_cast<std::uint32_t>(colorRed(c)) << 16) | (colorGreen(c) << 8) | colorBlue(c);
}

// Compares a bitmap's colours with an image, each channel within `tolerance`;
// returns "" when equal, else the size difference or the first few
// differing pixels.
inline std::string compareColours(const TBitmap& bmp, const RgbImage& ref, int tolerance = 0) {
  if (bmp.Width() != ref.width || bmp.Height() != ref.height) {
    return "size " + std::to_string(bmp.Width()) + "x" + std::to_string(bmp.Height()) + ", expected " +
           std::to_string(ref.width) + "x" + std::to_string(ref.height);
  }
  std::string diff;
  int shown = 0, total = 0;
  for (int y = 0; y < ref.height; ++y) {
    for (int x = 0; x < ref.width; ++x) {
      const std::uint32_t got = rgbOf(bmp.PixelColor(x, y)), want = ref.at(x, y);
      bool same = true;
      for (int s = 0; s < 24; s += 8) {
        const int a = static_cast<int>((got >> s) & 0xFF), b = static_cast<int>((want >> s) & 0xFF);
        if (std::abs(a - b) > tolerance) same = false;
      }
      if (same) continue;
      ++total;
      if (shown++ < 8) diff += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + hex6(colorOf(got)) + " want " + hex6(colorOf(want));
    }
  }
  return total ? std::to_string(total) + " pixels differ:" + diff : "";
}

// The pixel values of a bitmap, row by row.
inline std::vector<std::uint32_t> pixelValues(const TBitmap& b) {
  std::vector<std::uint32_t> v;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) v.push_back(b.PixelValue(x, y));
  }
  return v;
}

// A scratch folder of its own for one test, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "pikolor-test-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The pixel formats a bitmap can have, for tables of round trips.
struct Format {
  const char* name;
  int bpp;
  std::vector<std::uint32_t> palette;
  TBitFields masks;
  bool os2 = false;
};

inline std::vector<std::uint32_t> ramp(std::size_t n) {
  std::vector<std::uint32_t> p(n);
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = static_cast<std::uint32_t>((i * 0x3F1A2B + 0x102030) & 0xFFFFFF);
  }
  return p;
}

inline const std::vector<Format>& formats() {
  static const std::vector<Format> all = {
      {"pal1", 1, {0x102030, 0xF0E0D0}, {}},
      {"pal4", 4, ramp(16), {}},
      {"pal4short", 4, ramp(5), {}},
      {"pal8", 8, ramp(256), {}},
      {"pal8short", 8, ramp(100), {}},
      {"rgb555", 16, {}, {}},
      {"rgb565", 16, {}, {0xF800, 0x07E0, 0x001F}},
      {"rgb24", 24, {}, {}},
      {"rgb32", 32, {}, {}},
      {"rgb32fields", 32, {}, {0xFF0000, 0x00FF00, 0x0000FF}},
      {"rgb32odd", 32, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}},
      {"os2pal1", 1, {0x000000, 0xFFFFFF}, {}, true},
      {"os2pal4", 4, ramp(16), {}, true},
      {"os2pal8", 8, ramp(256), {}, true},
      {"os2rgb24", 24, {}, {}, true},
  };
  return all;
}

// A bitmap of that format, 67 × 33 (more than one tile wide, odd rows),
// with pseudo-random pixel values; indices stay inside the colour table.
inline std::unique_ptr<TBitmap> sample(const Format& f) {
  auto b = std::make_unique<TBitmap>();
  b->SetFormat(f.bpp, f.palette, f.masks);
  b->SetOs2Header(f.os2);
  b->SetSize(67, 33);
  std::mt19937 rng(1234);
  for (int y = 0; y < b->Height(); ++y) {
    for (int x = 0; x < b->Width(); ++x) {
      std::uint32_t v = static_cast<std::uint32_t>(rng());
      if (f.bpp <= 8) v %= static_cast<std::uint32_t>(f.palette.size());
      b->SetPixelValue(x, y, v & b->ValueMask());
    }
  }
  return b;
}


// Runs a shell command and gives what it printed.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// Writes an image as a binary PPM (P6), the input of the format tools.
inline void writePpm(const std::filesystem::path& p, const RgbImage& img) {
  Bytes b;
  const std::string head = "P6\n" + std::to_string(img.width) + " " + std::to_string(img.height) + "\n255\n";
  b.insert(b.end(), head.begin(), head.end());
  for (std::uint32_t v : img.pixels) {
    b.push_back(static_cast<std::uint8_t>(v >> 16));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
  }
  writeFileBytes(p, b);
}

// A photo-like test picture: smooth colour gradients everywhere, with a
// few hard edges (a dark bar and a light square) for the codecs to keep.
inline RgbImage gradientImage(int width, int height) {
  RgbImage img{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t r = static_cast<std::uint32_t>(255 * x / std::max(1, width - 1));
      std::uint32_t g = static_cast<std::uint32_t>(255 * y / std::max(1, height - 1));
      std::uint32_t b = static_cast<std::uint32_t>(128 + 100 * ((x + y) % 40 < 20 ? 1 : -1) * ((x + y) % 20) / 20);
      if (x >= width / 4 && x < width / 4 + 6) r = g = b = 20;
      if (x > width / 2 && y > height / 2 && x < width / 2 + 12 && y < height / 2 + 12) r = g = b = 235;
      img.pixels.push_back((r << 16) | (g << 8) | b);
    }
  }
  return img;
}

// The image as a 24-bit bitmap, and a bitmap's colours as an image.
inline std::unique_ptr<TBitmap> bitmapOf(const RgbImage& img) {
  auto b = std::make_unique<TBitmap>(img.width, img.height, 24);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) b->SetPixelValue(x, y, img.at(x, y));
  }
  return b;
}
inline RgbImage imageOf(const TBitmap& b) {
  RgbImage img{b.Width(), b.Height(), {}};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) img.pixels.push_back(rgbOf(b.PixelColor(x, y)));
  }
  return img;
}

// A small bitmap with known pixels, for checking that a failed read leaves
// its target as it was.
inline std::unique_ptr<TBitmap> sentinelBitmap() {
  auto b = std::make_unique<TBitmap>(3, 2, 24, 0x123456);
  b->SetPixelValue(1, 1, 0xABCDEF);
  return b;
}
inline bool isSentinel(const TBitmap& b) {
  return b.Width() == 3 && b.Height() == 2 && b.BitsPerPixel() == 24 && b.PixelValue(0, 0) == 0x123456 &&
         b.PixelValue(1, 1) == 0xABCDEF;
}

// Expects `read` (a reader's shape: bytes, size, target) to refuse the file
// with `message` and leave its target as it was.
using PictureReader = std::function<void(const std::uint8_t*, std::size_t, TBitmap&)>;
inline void expectRefused(const PictureReader& read, const Bytes& file, std::size_t size, const char* message) {
  auto bmp = sentinelBitmap();
  try {
    read(file.data(), size, *bmp);
    ADD_FAILURE() << "read without an error";
  } catch (const EGraphicsError& e) {
    EXPECT_STREQ(e.what(), message);
  }
  EXPECT_TRUE(isSentinel(*bmp));
}
inline void expectRefused(const PictureReader& read, const Bytes& file, const char* message) {
  expectRefused(read, file, file.size(), message);
}

// Reads the file cut at every length: one that stops inside the headers
// (before `headersEnd`) fails with "Stream read error", the bitmap as it
// was; any longer one reads as a width × height picture, which `check`
// then looks at.
inline void expectEveryCutReads(const PictureReader& read, const Bytes& file, std::size_t headersEnd, int width,
                                int height, const std::function<void(std::size_t n, const TBitmap&)>& check) {
  for (std::size_t n = 0; n < file.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    if (n < headersEnd) {
      expectRefused(read, file, n, kStreamReadError);
      continue;
    }
    TBitmap bmp;
    ASSERT_NO_THROW(read(file.data(), n, bmp));
    ASSERT_EQ(bmp.Width(), width);
    ASSERT_EQ(bmp.Height(), height);
    check(n, bmp);
  }
}

// A file a reader must refuse, and the message it must give.
struct RefusedFile {
  const char* name;
  Bytes file;
  const char* message;
};

// The same for a file's reader and its preview reader.
using PreviewReader = void (*)(const std::uint8_t*, std::size_t, int, int, TBitmap&, int&, int&);
inline void expectBothRefuse(const PictureReader& read, PreviewReader preview, const Bytes& file, const char* message) {
  expectRefused(read, file, message);
  expectRefused(
      [preview](const std::uint8_t* d, std::size_t n, TBitmap& out) {
        int w = 0, h = 0;
        preview(d, n, 100, 100, out, w, h);
      },
      file, message);
}

// A copy of a file with the bytes from `at` on replaced.
inline Bytes patched(const Bytes& file, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  Bytes f = file;
  std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
  return f;
}

// An image reduced by the previews' running reduction, every row given.
inline RgbImage reduced(const RgbImage& img, int width, int height) {
  PreviewRows reduce(img.width, img.height, {width, height}, {.bgr = true});
  std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(img.width));
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t v = img.at(x, y);
      bgr[3 * x] = static_cast<std::uint8_t>(v);
      bgr[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      bgr[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
    }
    reduce.add(y, bgr.data());
  }
  TBitmap out;
  reduce.finish(out);
  return imageOf(out);
}

// Whether every program named (separated by spaces) is on the PATH.
inline bool haveTools(const std::string& names) {
  return run("for t in " + names + "; do command -v $t >/dev/null || exit 1; done && echo yes") == "yes\n";
}

}  // namespace picturetest
