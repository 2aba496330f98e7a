// Reading icons: the largest image, drawn on white through its mask or alpha
// channel, and the files that are not icons.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "PngFiles.h"
#include "picture/IconReader.h"
#include "graphics/Errors.h"

using namespace picturetest;

namespace {
// Same 0x00RRGGBB layout that rgbOf returns, so expected lists compare directly. W ^ c is the
// complement of c, the result of inverting white with it: W ^ B is 0xFFFF00.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0x000000, W = 0xFFFFFF;

struct IconImage {
  int w = 2;
  int h = 2;
  int bpp = 8;
  std::vector<std::uint32_t> table;   // 0x00RRGGBB
  std::vector<std::uint32_t> values;  // top row first; 0xAARRGGBB for 32 bits
  std::vector<int> mask;              // top row first; 1 = transparent
  bool png = false;  // only a PNG signature, unless pngData holds a whole file
  Bytes pngData;
};

// The image as an icon stores it: a 40-byte header with the doubled height,
// the colour table, the colour rows and the mask rows, both bottom-up.
Bytes imageBytes(const IconImage& im) {
  if (!im.pngData.empty()) return im.pngData;
  if (im.png) return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  Bytes b;
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(im.w));
  put32(b, static_cast<std::uint32_t>(2 * im.h));
  put16(b, 1);
  put16(b, static_cast<std::uint32_t>(im.bpp));
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(im.table.size()));
  put32(b, 0);
  for (std::uint32_t e : im.table) put32(b, e);
  const std::size_t stride = (static_cast<std::size_t>(im.w) * im.bpp + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(im.w) + 31) / 32 * 4;
  for (int y = im.h - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    for (int x = 0; x < im.w; ++x) {
      const std::uint32_t v = im.values[static_cast<std::size_t>(y) * im.w + x];
      const std::size_t bit = static_cast<std::size_t>(x) * im.bpp;
      if (im.bpp < 8) {
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - im.bpp - bit % 8));
      } else {
        for (int i = 0; i < im.bpp / 8; ++i) row[bit / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (int y = im.h - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < im.w; ++x) {
      if (!im.mask.empty() && im.mask[static_cast<std::size_t>(y) * im.w + x]) row[x / 8] |= 0x80 >> (x % 8);
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// Directory entries all come before the image data, so the encoded images are held back in data
// until every entry has its size and offset. Width and height are cut to one byte, which turns 256
// into 0.
Bytes makeIcon(const std::vector<IconImage>& images) {
  Bytes b;
  put16(b, 0);
  put16(b, 1);
  put16(b, static_cast<std::uint32_t>(images.size()));
  std::vector<Bytes> data;
  // Image data begins after the 6-byte header and one 16-byte entry per image: at 54 for three
  // images.
  std::size_t offset = 6 + 16 * images.size();
  for (const IconImage& im : images) {
    data.push_back(imageBytes(im));
    b.push_back(static_cast<std::uint8_t>(im.w));
    b.push_back(static_cast<std::uint8_t>(im.h));
    b.push_back(0);
    b.push_back(0);
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(im.bpp));
    put32(b, static_cast<std::uint32_t>(data.back().size()));
    put32(b, static_cast<std::uint32_t>(offset));
    offset += data.back().size();
  }
  for (const Bytes& d : data) b.insert(b.end(), d.begin(), d.end());
  return b;
}

// Returns the message of an EGraphicsError, or "" on success. Other exceptions pass through and
// fail the test. Without a target the image goes to a scratch bitmap, for tests that need only the
// message.
std::string iconError(const Bytes& b, TBitmap* into = nullptr) {
  TBitmap scratch;
  try {
    readIcon(b.data(), b.size(), into ? *into : scratch);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

std::vector<std::uint32_t> colours(const TBitmap& b) {
  std::vector<std::uint32_t> v;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) v.push_back(rgbOf(b.PixelColor(x, y)));
  }
  return v;
}

// The mask stays empty, so every pixel is opaque. value is a table index at 8 bits or fewer and a
// colour at 24.
IconImage filled(int w, int h, int bpp, std::uint32_t value, std::vector<std::uint32_t> table = {}) {
  IconImage im;
  im.w = w;
  im.h = h;
  im.bpp = bpp;
  im.table = std::move(table);
  im.values.assign(static_cast<std::size_t>(w) * h, value);
  return im;
}
}  // namespace

TEST(IconReader, TakesTheLargestImageAndDrawsItOnWhite) {
  IconImage big;
  big.w = 3;
  big.h = 2;
  big.bpp = 4;
  big.table = {K, R, G, B};
  // Opaque colours, a transparent pixel (colour 0 under the mask) and an
  // inverting one (a colour under the mask).
  big.values = {1, 2, 3, /**/ 0, 3, 1};
  // In the second row, index 0 is black under the mask and leaves white, while index 3 is blue
  // under the mask and gives W ^ B, 0xFFFF00.
  big.mask = {0, 0, 0, /**/ 1, 1, 0};
  // The largest image stands in the middle, so taking simply the first or the last would fail.
  const Bytes icon = makeIcon({filled(2, 2, 8, 1, {K, G}), big, filled(1, 1, 24, R)});
  TBitmap bmp;
  ASSERT_EQ(iconError(icon, &bmp), "");
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, G, B, /**/ W, W ^ B, R}));
}

TEST(IconReader, OfEqualSizesTheDeepestImage) {
  // Each depth has its own colour, so one pixel tells which image was chosen. The 24-bit one is
  // again neither first nor last.
  const Bytes icon = makeIcon({filled(4, 4, 1, 1, {K, R}), filled(4, 4, 24, G), filled(4, 4, 8, 1, {K, B})});
  TBitmap bmp;
  ASSERT_EQ(iconError(icon, &bmp), "");
  EXPECT_EQ(rgbOf(bmp.PixelColor(3, 3)), G);
}

TEST(IconReader, AlphaChannelBlendsOverWhiteAndOverridesTheMask) {
  IconImage im;
  im.w = 4;
  im.h = 1;
  im.bpp = 32;
  im.values = {0x00FF0000, 0xFF00FF00, 0x800000FF, 0xFF000000};
  // The second pixel is masked but has alpha 255, and must still come out green.
  im.mask = {1, 1, 0, 0};
  TBitmap bmp;
  ASSERT_EQ(iconError(makeIcon({im}), &bmp), "");
  // 128/255 of blue over white: red and green 127, blue 255.
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{W, G, 0x7F7FFF, K}));

  // Without any alpha the mask decides.
  im.values = {0x00FF0000, 0x0000FF00, 0x00000000, 0x00000000};
  ASSERT_EQ(iconError(makeIcon({im}), &bmp), "");
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{W ^ R, W ^ G, K, K}));
}

// Images stored as PNG count among the others by their size and are
// drawn on white, as their transparency makes them.
TEST(IconReader, PngImagesCountAndAreDrawnOnWhite) {
  PngPicture rgba;
  rgba.width = rgba.height = 4;
  rgba.colourType = 6;
  // Red, green, blue and white in turn, with alpha 255, 128, 0 and 64.
  rgba.sample = [](int x, int y, int c) -> std::uint32_t {
    static const std::uint32_t colours[4] = {R, G, B, W}, alphas[4] = {255, 128, 0, 64};
    if (c == 3) return alphas[y];
    return (colours[x] >> (16 - 8 * c)) & 0xFF;
  };
  IconImage png;
  png.w = png.h = 4;
  png.bpp = 32;
  png.pngData = makePng(rgba);
  TBitmap bmp;
  ASSERT_EQ(iconError(makeIcon({filled(2, 3, 24, B), png}), &bmp), "");
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, G, B, W,                             //
                                                      0xFF7F7F, 0x7FFF7F, 0x7F7FFF, W,        //
                                                      W, W, W, W,                             //
                                                      0xFFBFBF, 0xBFFFBF, 0xBFBFFF, W}));
  // A larger image of the other kind wins over it.
  ASSERT_EQ(iconError(makeIcon({png, filled(5, 5, 24, B)}), &bmp), "");
  EXPECT_EQ(bmp.Width(), 5);

  // A PNG image the format refuses makes the icon one that is not valid;
  // one cut inside its header, one cut short.
  IconImage broken = png;
  broken.pngData[12] = 'X';  // the header chunk's type
  EXPECT_EQ(iconError(makeIcon({broken})), kIconNotValid);
  IconImage signature;
  signature.png = true;
  EXPECT_EQ(iconError(makeIcon({signature})), kStreamReadError);
  // And one larger than any icon, refused on its header.
  PngPicture huge = rgba;
  huge.width = 5000;
  huge.sample = [](int, int, int) { return 0u; };
  IconImage large = png;
  large.pngData = makePng(huge);
  EXPECT_EQ(iconError(makeIcon({large})), kIconNotValid);
}

TEST(IconReader, FilesThatAreNotIconsOrEndEarly) {
  const Bytes good = makeIcon({filled(2, 2, 8, 1, {K, R})});
  auto changed = [&good](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  const std::size_t image = 6 + 16;
  const std::pair<const char*, Bytes> invalid[] = {
      {"reserved", changed(0, 1)},
      {"type 0", changed(2, 0)},
      {"type 3", changed(2, 3)},
      {"no images", changed(4, 0)},
      {"header length", changed(image, 41)},
      {"planes", changed(image + 12, 2)},
      {"depth", changed(image + 14, 7)},
      {"odd height", changed(image + 8, 3)},
      {"rle", changed(image + 16, 1)},
      {"a bitmap file", readFileBytes(kSuite / "g/pal8.bmp")},
  };
  for (const auto& [what, bytes] : invalid) EXPECT_EQ(iconError(bytes), kIconNotValid) << what;

  const std::pair<const char*, Bytes> cut[] = {
      {"empty", {}},
      {"header cut", Bytes(good.begin(), good.begin() + 4)},
      {"directory cut", Bytes(good.begin(), good.begin() + 20)},
      {"image cut", Bytes(good.begin(), good.end() - 1)},
      {"image past the end", changed(6 + 12, 200)},
  };
  for (const auto& [what, bytes] : cut) EXPECT_EQ(iconError(bytes), kStreamReadError) << what;
}

TEST(IconReader, FailureLeavesTheTargetUntouched) {
  TBitmap bmp(5, 4, 8, 3);
  EXPECT_EQ(iconError(Bytes{0, 0, 9, 0, 1, 0}, &bmp), kIconNotValid);
  EXPECT_EQ(bmp.Width(), 5);
  EXPECT_EQ(bmp.BitsPerPixel(), 8);
  EXPECT_EQ(bmp.PixelValue(4, 3), 3u);
}

TEST(IconReader, IconsWrittenByAnotherProgramMatchItsRenderingOnWhite) {
  for (const char* name : {"multi", "pal"}) {
    const Bytes icon = readFileBytes(kData / "icons" / (std::string(name) + ".ico"));
    TBitmap bmp;
    // ASSERT_EQ ends the whole test here, so a bitmap that failed to load is never compared.
    ASSERT_EQ(iconError(icon, &bmp), "") << name;
    // Blending rounds differently by one here and there.
    EXPECT_EQ(compareColours(bmp, readPnm(kData / "icons" / (std::string(name) + ".ppm")), 1), "") << name;
  }
}
