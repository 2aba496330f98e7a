// Reading PNG files: every colour type and depth into the bitmap it makes,
// transparency over white, interlacing and filters, and the files that are
// cut short, broken or too large.
#include <gtest/gtest.h>

#include <cmath>

#include "PictureFiles.h"
#include "PngFiles.h"
#include "graphics/Errors.h"
#include "picture/PngCodec.h"

using namespace picturetest;

namespace {
// A colour over white, rounded: c·a + 255·(1 − a) with a in [0, 1].
std::uint32_t overWhite(std::uint32_t c, std::uint32_t a) {
  return static_cast<std::uint32_t>(std::lround((c * a + 255.0 * (255 - a)) / 255.0));
}
std::uint32_t from16(std::uint32_t v) { return static_cast<std::uint32_t>(std::lround(v / 257.0)); }
std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }
std::uint32_t grey(std::uint32_t g) { return rgb(g, g, g); }

// Samples that take every value of the depth across a picture of a few rows.
std::function<std::uint32_t(int, int, int)> pattern(int depth) {
  return [depth](int x, int y, int c) {
    const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 13 + c * 5 + x * y * 3);
    return depth == 16 ? (v * 2654435761u >> 16) & 0xFFFF : v % (1u << depth);
  };
}

struct Kind {
  const char* name;
  PngPicture layout;
  int bpp;  // of the bitmap it opens as
  // The colour (0x00RRGGBB) the file gives pixel (x, y), from its samples.
  std::function<std::uint32_t(const PngPicture&, int, int)> colour;
  // For palette and grey pictures: the pixel value is the sample.
  bool valuesAreSamples = false;
};

std::vector<std::uint32_t> somePalette(std::size_t n) {
  std::vector<std::uint32_t> p;
  for (std::size_t i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>((i * 0x3F1A2B + 0x102030) & 0xFFFFFF));
  return p;
}

PngPicture layout(int type, int depth, std::uint32_t w = 13, std::uint32_t h = 11) {
  PngPicture s;
  s.width = w;
  s.height = h;
  s.colourType = type;
  s.depth = depth;
  s.sample = pattern(depth);
  if (type == 3) s.palette = somePalette(std::size_t{1} << depth);
  return s;
}

PngPicture with(PngPicture s, const std::function<void(PngPicture&)>& change) {
  change(s);
  return s;
}

Bytes be16(std::uint32_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

// The colours each kind gives, as PNG defines them.
std::uint32_t paletteColour(const PngPicture& s, int x, int y) {
  const std::uint32_t i = s.sample(x, y, 0), e = s.palette[i];
  const std::uint32_t a = i < s.trns.size() ? s.trns[i] : 255u;
  return rgb(overWhite(e >> 16, a), overWhite((e >> 8) & 0xFF, a), overWhite(e & 0xFF, a));
}
std::uint32_t greyColour(const PngPicture& s, int x, int y) {
  const std::uint32_t v = s.sample(x, y, 0);
  if (s.trns.size() == 2 && v == ((std::uint32_t{s.trns[0]} << 8) | s.trns[1])) return grey(255);
  return grey(s.depth == 16 ? from16(v) : v * 255 / ((1u << s.depth) - 1));
}
std::uint32_t greyAlphaColour(const PngPicture& s, int x, int y) {
  const auto ch = [&](int c) { return s.depth == 16 ? from16(s.sample(x, y, c)) : s.sample(x, y, c); };
  return grey(overWhite(ch(0), ch(1)));
}
std::uint32_t rgbColour(const PngPicture& s, int x, int y) {
  const std::uint32_t r = s.sample(x, y, 0), g = s.sample(x, y, 1), b = s.sample(x, y, 2);
  if (s.trns.size() == 6 && Bytes{be16(r)[0], be16(r)[1], be16(g)[0], be16(g)[1], be16(b)[0], be16(b)[1]} == s.trns) {
    return grey(255);
  }
  if (s.depth == 16) return rgb(from16(r), from16(g), from16(b));
  return rgb(r, g, b);
}
std::uint32_t rgbaColour(const PngPicture& s, int x, int y) {
  const auto ch = [&](int c) { return s.depth == 16 ? from16(s.sample(x, y, c)) : s.sample(x, y, c); };
  const std::uint32_t a = ch(3);
  return rgb(overWhite(ch(0), a), overWhite(ch(1), a), overWhite(ch(2), a));
}

// The first pixel's samples made transparent.
PngPicture keyed(PngPicture s) {
  Bytes key;
  for (int c = 0; c < pngChannels(s.colourType); ++c) {
    const Bytes v = be16(s.sample(0, 0, c));
    key.insert(key.end(), v.begin(), v.end());
  }
  s.trns = key;
  return s;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"palette1", layout(3, 1), 1, paletteColour, true},
      {"palette2", layout(3, 2), 4, paletteColour, true},
      {"palette4", layout(3, 4), 4, paletteColour, true},
      {"palette8", layout(3, 8), 8, paletteColour, true},
      // Fewer entries than the depth has, the first few of them see-through.
      {"palette8trns", with(layout(3, 8), [](PngPicture& s) {
         s.palette = somePalette(200);
         s.sample = [](int x, int y, int) { return static_cast<std::uint32_t>((x * 11 + y * 17) % 200); };
         s.trns = {0, 64, 128, 255, 10};
       }), 8, paletteColour, true},
      {"grey1", layout(0, 1), 1, greyColour, true},
      {"grey2", layout(0, 2), 4, greyColour, true},
      {"grey4", layout(0, 4), 4, greyColour, true},
      {"grey8", layout(0, 8), 8, greyColour, true},
      {"grey8trns", keyed(layout(0, 8)), 8, greyColour, true},
      {"grey4trns", keyed(layout(0, 4)), 4, greyColour, true},
      {"grey16", layout(0, 16), 8, greyColour},
      {"grey16trns", keyed(layout(0, 16)), 8, greyColour},
      {"greyalpha8", layout(4, 8), 8, greyAlphaColour},
      {"greyalpha16", layout(4, 16), 8, greyAlphaColour},
      {"rgb8", layout(2, 8), 24, rgbColour},
      {"rgb8trns", keyed(layout(2, 8)), 24, rgbColour},
      {"rgb16", layout(2, 16), 24, rgbColour},
      {"rgb16trns", keyed(layout(2, 16)), 24, rgbColour},
      {"rgba8", layout(6, 8), 24, rgbaColour},
      {"rgba16", layout(6, 16), 24, rgbaColour},
      // Every filter, on pixels of 1, 2, 3, 4, 6 and 8 bytes.
      {"grey8filters", with(layout(0, 8), [](PngPicture& s) { s.filter = -1; }), 8, greyColour, true},
      {"greyalpha8filters", with(layout(4, 8), [](PngPicture& s) { s.filter = -1; }), 8, greyAlphaColour},
      {"rgb8sub", with(layout(2, 8), [](PngPicture& s) { s.filter = 1; }), 24, rgbColour},
      {"rgb8up", with(layout(2, 8), [](PngPicture& s) { s.filter = 2; }), 24, rgbColour},
      {"rgb8average", with(layout(2, 8), [](PngPicture& s) { s.filter = 3; }), 24, rgbColour},
      {"rgb8paeth", with(layout(2, 8), [](PngPicture& s) { s.filter = 4; }), 24, rgbColour},
      {"rgba8filters", with(layout(6, 8), [](PngPicture& s) { s.filter = -1; }), 24, rgbaColour},
      {"rgb16filters", with(layout(2, 16), [](PngPicture& s) { s.filter = -1; }), 24, rgbColour},
      {"rgba16filters", with(layout(6, 16), [](PngPicture& s) { s.filter = -1; }), 24, rgbaColour},
      {"palette4filters", with(layout(3, 4), [](PngPicture& s) { s.filter = -1; }), 4, paletteColour, true},
      // Interlaced, in sizes that leave some passes empty or narrow.
      {"rgb8interlaced", with(layout(2, 8), [](PngPicture& s) { s.interlaced = true; s.filter = -1; }), 24, rgbColour},
      {"palette2interlaced", with(layout(3, 2), [](PngPicture& s) { s.interlaced = true; }), 4, paletteColour, true},
      {"grey1interlaced", with(layout(0, 1, 3, 2), [](PngPicture& s) { s.interlaced = true; }), 1, greyColour, true},
      {"rgba16interlaced", with(layout(6, 16, 9, 9), [](PngPicture& s) { s.interlaced = true; }), 24, rgbaColour},
      {"onepixel", layout(2, 8, 1, 1), 24, rgbColour},
      // Wider than a tile, and the stream spread over many chunks.
      {"wide", with(layout(2, 8, 150, 70), [](PngPicture& s) { s.filter = -1; s.idatChunks = 9; }), 24, rgbColour},
  };
  return all;
}

[[maybe_unused]] void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// The message of a failed read, "" for none.
std::string readError(const Bytes& file, TBitmap& into) {
  try {
    readPng(file.data(), file.size(), into);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

// Whether a bitmap is still the 3 × 3 one of value 5 the failure tests start with.
bool untouched(const TBitmap& b) {
  return b.Width() == 3 && b.Height() == 3 && b.BitsPerPixel() == 8 && pixelValues(b) == std::vector<std::uint32_t>(9, 5);
}

std::string expectedMismatch(const Kind& k, const TBitmap& b) {
  std::string diff;
  for (int y = 0; y < static_cast<int>(k.layout.height); ++y) {
    for (int x = 0; x < static_cast<int>(k.layout.width); ++x) {
      const std::uint32_t got = rgbOf(b.PixelColor(x, y)), want = k.colour(k.layout, x, y);
      if (got != want && diff.size() < 200) diff += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                                    hex6(colorOf(got)) + " want " + hex6(colorOf(want));
    }
  }
  return diff;
}
}  // namespace

class PngKinds : public testing::TestWithParam<Kind> {};

TEST_P(PngKinds, OpenAsTheirBitmapWithEveryPixel) {
  const Kind& k = GetParam();
  const Bytes file = makePng(k.layout);
  TBitmap b;
  ASSERT_NO_THROW(readPng(file.data(), file.size(), b));
  ASSERT_EQ(b.Width(), static_cast<int>(k.layout.width));
  ASSERT_EQ(b.Height(), static_cast<int>(k.layout.height));
  EXPECT_EQ(b.BitsPerPixel(), k.bpp);
  EXPECT_EQ(expectedMismatch(k, b), "");
  if (k.valuesAreSamples) {
    std::vector<std::uint32_t> samples;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) samples.push_back(k.layout.sample(x, y, 0));
    }
    EXPECT_EQ(pixelValues(b), samples);
    EXPECT_EQ(b.Palette().size(), k.layout.colourType == 3 ? k.layout.palette.size() : std::size_t{1} << k.layout.depth);
  }
}

INSTANTIATE_TEST_SUITE_P(Png, PngKinds, testing::ValuesIn(kinds()),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST(PngReader, CutAtEveryOffsetFailsOrKeepsTheRowsItHas) {
  PngPicture s = layout(2, 8, 40, 30);
  s.filter = -1;
  s.idatChunks = 3;
  const Bytes file = makePng(s);
  TBitmap full;
  readPng(file.data(), file.size(), full);
  // Where the pixel data begins: after the first IDAT chunk's header.
  std::size_t dataStart = 8;
  while (std::string(file.begin() + static_cast<std::ptrdiff_t>(dataStart + 4),
                     file.begin() + static_cast<std::ptrdiff_t>(dataStart + 8)) != "IDAT") {
    dataStart += 12 + ((std::size_t{file[dataStart]} << 24) | (file[dataStart + 1] << 16) |
                       (file[dataStart + 2] << 8) | file[dataStart + 3]);
  }
  int lastRows = -1;
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    TBitmap b(3, 3, 8, 5);
    const std::string message = readError(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)), b);
    if (!message.empty()) {
      EXPECT_EQ(message, kStreamReadError) << "cut at " << cut;
      EXPECT_LE(cut, dataStart + 8) << "cut at " << cut;
      EXPECT_TRUE(untouched(b)) << "cut at " << cut;
      continue;
    }
    ASSERT_GE(cut, dataStart + 8) << "cut at " << cut;
    ASSERT_EQ(b.Width(), 40);
    ASSERT_EQ(b.Height(), 30);
    // The whole rows it had are the picture's, the rest has the value 0;
    // a cut further on never has fewer rows.
    int rows = 0;
    while (rows < 30 && [&] {
      for (int x = 0; x < 40; ++x) if (b.PixelValue(x, rows) != full.PixelValue(x, rows)) return false;
      return true;
    }()) ++rows;
    for (int y = rows + 1; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) ASSERT_EQ(b.PixelValue(x, y), 0u) << "cut at " << cut << " (" << x << "," << y << ")";
    }
    EXPECT_GE(rows, lastRows) << "cut at " << cut;
    lastRows = rows;
  }
  EXPECT_EQ(lastRows, 30);

  // Interlaced, the passes so far stand: the picture opens at its size once
  // its pixel data has begun.
  PngPicture i = layout(6, 16, 20, 9);
  i.interlaced = true;
  const Bytes interlaced = makePng(i);
  for (std::size_t cut = 0; cut < interlaced.size(); ++cut) {
    TBitmap b(3, 3, 8, 5);
    const std::string message =
        readError(Bytes(interlaced.begin(), interlaced.begin() + static_cast<std::ptrdiff_t>(cut)), b);
    if (message.empty()) {
      EXPECT_EQ(b.Width(), 20) << "cut at " << cut;
      EXPECT_GE(cut, dataStart + 8) << "cut at " << cut;
    } else {
      EXPECT_EQ(message, kStreamReadError) << "cut at " << cut;
      EXPECT_TRUE(untouched(b)) << "cut at " << cut;
    }
  }
}

TEST(PngReader, FilesTheFormatRefusesLeaveTheBitmapAsItWas) {
  const Bytes good = makePng(layout(2, 8, 4, 3));
  const auto changed = [&good](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  // An IHDR of its own, CRC and all, with one field changed.
  const auto withIhdr = [&good](std::uint32_t w, std::uint32_t h, int depth, int type) {
    Bytes b = pngSignature();
    const Bytes ihdr = pngIhdr(w, h, depth, type, false);
    b.insert(b.end(), ihdr.begin(), ihdr.end());
    b.insert(b.end(), good.begin() + 33, good.end());
    return b;
  };
  PngPicture noPalette = layout(3, 8, 4, 3);
  noPalette.palette.clear();
  // The picture of `good` with its pixel data compressed into `stream`;
  // the stream's last `tail` bytes each in an IDAT chunk of one byte.
  const auto withStream = [](const Bytes& stream, std::size_t tail = 0) {
    Bytes b = pngSignature();
    const auto split = stream.end() - static_cast<std::ptrdiff_t>(tail);
    std::vector<Bytes> parts = {pngIhdr(4, 3, 8, 2, false), pngChunk("IDAT", Bytes(stream.begin(), split))};
    for (auto at = split; at != stream.end(); ++at) parts.push_back(pngChunk("IDAT", Bytes(at, at + 1)));
    parts.push_back(pngChunk("IEND", {}));
    for (const Bytes& part : parts) b.insert(b.end(), part.begin(), part.end());
    return b;
  };
  const Bytes raw = pngScanlines(layout(2, 8, 4, 3), 0, 1, 0, 1);
  const Bytes stream = zlibCompress(raw);
  // A row whose filter type is 5.
  Bytes badFilter = raw;
  badFilter[0] = 5;
  // The stream's zlib header with other flags and window size (`cmf`), its
  // check bits made right.
  const auto withHeader = [&](std::uint8_t cmf, std::uint8_t flags) {
    Bytes z = stream;
    z[0] = cmf;
    z[1] = flags;
    while ((z[0] * 256 + z[1]) % 31 != 0) ++z[1];
    return withStream(z);
  };
  Bytes badCheck = stream, badData = stream;
  badCheck[1] ^= 1;
  // A wrong checksum after the last row, also where the file gives it a
  // byte at a time after the rows.
  Bytes badAdler = stream;
  badAdler.back() ^= 1;
  // The compressed data's first bytes after the zlib header made nonsense.
  for (std::size_t i = 2; i < 6; ++i) badData[i] = 0xFF;
  const std::pair<std::string, Bytes> cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
      {"wrong signature", changed(1, 'Q')},
      {"BMP data", readFileBytes(kSuite / "g/pal8.bmp")},
      {"IHDR CRC", changed(29, static_cast<std::uint8_t>(good[29] ^ 1))},
      {"zero width", withIhdr(0, 3, 8, 2)},
      {"depth 3", withIhdr(4, 3, 3, 2)},
      {"colour type 5", withIhdr(4, 3, 8, 5)},
      {"palette of 16 bits", withIhdr(4, 3, 16, 3)},
      {"no palette", makePng(noPalette)},
      {"filter 5", withStream(zlibCompress(badFilter))},
      {"broken stream", withStream(badData)},
      {"zlib header check", withStream(badCheck)},
      {"zlib method 7", withHeader(0x77, 0)},
      {"zlib window of 64 KiB", withHeader(0x88, 0)},
      {"zlib preset dictionary", withHeader(0x78, 0x20)},
      {"Adler-32", withStream(badAdler)},
      {"Adler-32 in chunks of a byte", withStream(badAdler, 5)},
  };
  for (const auto& [name, file] : cases) {
    TBitmap b(3, 3, 8, 5);
    EXPECT_EQ(readError(file, b), name == "empty" ? kStreamReadError : kPngNotValid) << name;
    EXPECT_TRUE(untouched(b)) << name;
  }
}

TEST(PngReader, PicturesPastTheBitmapsLimitsAreRefusedBeforeTheirPixels) {
  // A few bytes that claim 100000 × 100000 pixels, and sizes just past the
  // limits of a bitmap's storage: refused on their header alone.
  for (const auto& [w, h, depth, type] : {std::tuple{100000u, 100000u, 8, 2}, std::tuple{70000u, 70000u, 1, 0},
                                          std::tuple{20000u, 20000u, 8, 6}, std::tuple{0x7FFFFFFFu, 1u, 1, 3}}) {
    Bytes file = pngSignature();
    const Bytes ihdr = pngIhdr(w, h, depth, type, false), idat = pngChunk("IDAT", zlibCompress(Bytes(64, 0)));
    file.insert(file.end(), ihdr.begin(), ihdr.end());
    if (type == 3) {
      const Bytes plte = pngChunk("PLTE", {0, 0, 0, 255, 255, 255});
      file.insert(file.end(), plte.begin(), plte.end());
    }
    file.insert(file.end(), idat.begin(), idat.end());
    TBitmap b(3, 3, 8, 5);
    EXPECT_EQ(readError(file, b), kOutOfResources) << w << " x " << h;
    EXPECT_TRUE(untouched(b));
  }
}

TEST(PngReader, DecompressionBombsCostNoMoreThanTheirPicture) {
  // 16 MiB of zeros behind a picture of 4 × 3: the rows are read, the rest
  // of the stream is not.
  PngPicture s = layout(2, 8, 4, 3);
  Bytes raw = pngScanlines(s, 0, 1, 0, 1);
  raw.resize(raw.size() + (std::size_t{16} << 20), 0);
  Bytes file = pngSignature();
  const Bytes ihdr = pngIhdr(4, 3, 8, 2, false), idat = pngChunk("IDAT", zlibCompress(raw)), end = pngChunk("IEND", {});
  for (const Bytes* part : {&ihdr, &idat, &end}) file.insert(file.end(), part->begin(), part->end());
  EXPECT_LT(file.size(), std::size_t{1} << 20);
  TBitmap b;
  ASSERT_NO_THROW(readPng(file.data(), file.size(), b));
  const Kind k{"bomb", s, 24, rgbColour};
  EXPECT_EQ(expectedMismatch(k, b), "");

  // A text chunk that inflates to 16 MiB is no reason to refuse the picture.
  Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const Bytes z = zlibCompress(Bytes(std::size_t{16} << 20, 'x'));
  text.insert(text.end(), z.begin(), z.end());
  PngPicture t = layout(2, 8, 4, 3);
  t.extra = pngChunk("zTXt", text);
  const Bytes withText = makePng(t);
  TBitmap c;
  ASSERT_NO_THROW(readPng(withText.data(), withText.size(), c));
  EXPECT_EQ(pixelValues(c), pixelValues(b));
}

// The preview's picture: each of its pixels the average of the block of the
// picture's pixels it stands for, whether the rows come in order or, from
// an interlaced file, pass by pass.
TEST(PngPreview, EachPixelIsTheAverageOfItsBlock) {
  for (const bool interlaced : {false, true}) {
    PngPicture s = layout(2, 8, 40, 30);
    s.interlaced = interlaced;
    s.filter = -1;
    const Bytes file = makePng(s);
    TBitmap preview;
    int width = 0, height = 0;
    ASSERT_NO_THROW(readPngPreview(file.data(), file.size(), 10, 10, preview, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_EQ(preview.Width(), 10);
    ASSERT_EQ(preview.Height(), 8);
    for (int by = 0; by < 8; ++by) {
      for (int bx = 0; bx < 10; ++bx) {
        std::uint32_t sum[3] = {}, n = 0;
        for (int y = 0; y < 30; ++y) {
          for (int x = 0; x < 40; ++x) {
            if (x * 10 / 40 != bx || y * 8 / 30 != by) continue;
            for (int c = 0; c < 3; ++c) sum[c] += s.sample(x, y, c);
            ++n;
          }
        }
        const auto mean = [&](int c) { return static_cast<std::uint32_t>(std::lround(double(sum[c]) / n)); };
        EXPECT_EQ(rgbOf(preview.PixelColor(bx, by)), rgb(mean(0), mean(1), mean(2)))
            << (interlaced ? "interlaced " : "") << bx << "," << by;
      }
    }
  }
  // A picture smaller than the room keeps its size and pixels.
  const Bytes small = makePng(layout(3, 4, 5, 4));
  TBitmap preview, full;
  int width = 0, height = 0;
  readPngPreview(small.data(), small.size(), 10, 10, preview, width, height);
  readPng(small.data(), small.size(), full);
  ASSERT_EQ(preview.Width(), 5);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(preview.PixelColor(x, y), full.PixelColor(x, y));
  }
}
