// The WebP reader on files libwebp's tools make (cwebp, img2webp, webpmux;
// dwebp decodes the lossy ones for the expected pixels), and the writer's
// lossless files read back exactly.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "graphics/Errors.h"
#include "picture/WebpCodec.h"

using namespace picturetest;

namespace {
// Both WebpRead tests that start from files made by the tools skip without them; the refusal test
// merely goes without its lossy case.
bool haveWebpTools() { return haveTools("cwebp dwebp img2webp webpmux"); }

// An RGBA image for the tools (PAM), and what it shows over white.
struct RgbaImage {
  int width = 0, height = 0;
  // Four bytes a pixel, rows from the top, the colours not multiplied by alpha: overWhite does
  // that multiplication itself.
  std::vector<std::uint8_t> rgba;
};
// Width and height must be at least 2, since the gradients divide by one less. At 90 × 50 the
// alpha is 255 for x below 30, 128 from there on, and 0 where x is over 45 and y over 25; the
// clear corner keeps its gradient colours.
RgbaImage translucent(int width, int height) {
  RgbaImage img{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool hole = x > width / 2 && y > height / 2;
      img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x * 255 / (width - 1)),
                                       static_cast<std::uint8_t>(y * 255 / (height - 1)), 90,
                                       static_cast<std::uint8_t>(hole ? 0 : x < width / 3 ? 255 : 128)});
    }
  }
  return img;
}
void writePam(const std::string& path, const RgbaImage& img) {
  const std::string head = "P7\nWIDTH " + std::to_string(img.width) + "\nHEIGHT " + std::to_string(img.height) +
                           "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  // The text header ends in a newline and the samples follow at once, one byte each as MAXVAL 255
  // implies, so the RGBA bytes can be appended as they are.
  Bytes b(head.begin(), head.end());
  b.insert(b.end(), img.rgba.begin(), img.rgba.end());
  writeFileBytes(path, b);
}
RgbImage overWhite(const RgbaImage& img) {
  RgbImage out{img.width, img.height, {}};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    const unsigned a = img.rgba[i + 3];
    std::uint32_t v = 0;
    // Adding 127 before the division rounds to the nearest value instead of down. A channel of 90
    // at alpha 128 gives (11520 + 32385 + 127) / 255 = 172. Red goes in first and is shifted up
    // twice, which leaves 0xRRGGBB.
    for (int c = 0; c < 3; ++c) v = (v << 8) | ((img.rgba[i + c] * a + 255 * (255 - a) + 127) / 255);
    out.pixels.push_back(v);
  }
  return out;
}
// dwebp's decode with its transparency, as RGBA.
RgbaImage dwebpRgba(const TempDir& dir, const std::string& webp) {
  run("dwebp '" + webp + "' -pam -o '" + dir / "ref.pam" + "' 2>/dev/null");
  const Bytes b = readFileBytes(dir / "ref.pam");
  const std::string text(b.begin(), b.end());
  // The samples start right after the seven characters of ENDHDR and its newline. The header is
  // searched by field name, and stoi stops at the newline behind each number.
  const std::size_t end = text.find("ENDHDR\n") + 7;
  RgbaImage img;
  img.width = std::stoi(text.substr(text.find("WIDTH ") + 6));
  img.height = std::stoi(text.substr(text.find("HEIGHT ") + 7));
  img.rgba.assign(b.begin() + static_cast<std::ptrdiff_t>(end), b.end());
  return img;
}

// Where the image's headers end: its VP8 frame header (10 bytes) or VP8L
// header (5 bytes) whole.
std::size_t headersEnd(const Bytes& f) {
  // The chunks start after the 12 bytes of RIFF, size and WEBP. Each has a tag and a little-endian
  // size, 8 bytes together, before its data. If the image chunk comes first, the result is 12 + 8
  // + 10 = 30 for VP8 and 25 for VP8L.
  for (std::size_t p = 12; p + 8 <= f.size();) {
    const std::string tag(f.begin() + static_cast<std::ptrdiff_t>(p), f.begin() + static_cast<std::ptrdiff_t>(p + 4));
    const std::size_t size = f[p + 4] | (f[p + 5] << 8) | (f[p + 6] << 16) | (std::size_t{f[p + 7]} << 24);
    if (tag == "VP8 ") return p + 8 + 10;
    if (tag == "VP8L") return p + 8 + 5;
    // Chunk data is padded to an even length that the size leaves out: a size of 5 moves on by 8 +
    // 5 + 1 = 14 bytes. Without the padding the next tag would be read one byte early.
    p += 8 + size + (size & 1);
  }
  return f.size();
}

// Joins the pieces the writer passes to its callback, in the order they come. If the callback is
// never called, the result is empty, which the empty bitmap test relies on.
Bytes encoded(const TBitmap& bmp) {
  Bytes file;
  writeWebp(bmp, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  return file;
}
}  // namespace

TEST(WebpRead, EveryKindShowsItsPixelsOverWhite) {
  if (!haveWebpTools()) GTEST_SKIP() << "the webp tools are missing";
  TempDir dir;
  const RgbImage first = gradientImage(130, 75), second = gradientImage(60, 30);
  const RgbaImage clear = translucent(90, 50);
  writePpm(dir / "a.ppm", first);
  writePpm(dir / "b.ppm", second);
  writePam(dir / "c.pam", clear);
  // img2webp's frames are all of one size.
  RgbImage negative = first;
  // Inverting changes every channel of every pixel, so a reader that showed the second frame
  // instead of the first could not match.
  for (std::uint32_t& v : negative.pixels) v ^= 0xFFFFFF;
  writePpm(dir / "n.ppm", negative);
  const std::string a = "'" + dir / "a.ppm" + "'", b = "'" + dir / "b.ppm" + "'", c = "'" + dir / "c.pam" + "'";
  const std::string n = "'" + dir / "n.ppm" + "'";
  // The first frame placed at (20, 10) on a canvas the second one widens.
  RgbImage placed{150, 75, std::vector<std::uint32_t>(150 * 75, 0xFFFFFF)};
  // The second frame is 130 wide and sits at x = 20, which makes the canvas 150 wide. Whatever the
  // 60 × 30 first frame leaves uncovered is expected white.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) placed.pixels[static_cast<std::size_t>((y + 10) * 150 + x + 20)] = second.at(x, y);
  }
  struct Case {
    const char* name;
    std::string command;  // making out.webp
    RgbImage expected;    // empty: dwebp's decode over white
    int tolerance;
  };
  const std::string out = "'" + dir / "out.webp" + "'";
  // A lossy file no longer has the source's exact pixels, so those cases leave the expected image
  // empty and are measured against dwebp. In webpmux's frame options the numbers are the duration,
  // then the x and y offset.
  const std::vector<Case> cases = {
      {"lossless", "cwebp -quiet -lossless " + a + " -o " + out, first, 0},
      {"lossy", "cwebp -quiet -q 80 " + a + " -o " + out, {}, 0},
      {"lossless, transparent", "cwebp -quiet -lossless -exact " + c + " -o " + out, overWhite(clear), 0},
      {"lossy, transparent", "cwebp -quiet -q 80 -alpha_q 100 " + c + " -o " + out, {}, 1},
      {"animation", "img2webp -lossless " + a + " " + n + " -o " + out + " >/dev/null 2>&1", first, 0},
      {"animation, first frame placed",
       "cwebp -quiet -lossless " + b + " -o '" + dir / "b.webp" + "' && cwebp -quiet -lossless " + a + " -o '" +
           dir / "a.webp" + "' && webpmux -frame '" + dir / "b.webp" + "' +100+20+10 -frame '" + dir / "a.webp" +
           "' +100+20+0 -o " + out + " >/dev/null 2>&1",
       placed, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // All cases write the same name. Removing it first keeps a command that fails from passing on
    // the previous case's file.
    std::filesystem::remove(dir / "out.webp");
    run(k.command);
    const Bytes file = readFileBytes(dir / "out.webp");
    ASSERT_FALSE(file.empty());
    TBitmap bmp;
    ASSERT_NO_THROW(readWebp(file.data(), file.size(), bmp));
    EXPECT_EQ(bmp.BitsPerPixel(), 24);
    // A width of 0 marks the empty expectation; dwebp then decodes the very file that was just
    // read.
    const RgbImage expected = k.expected.width ? k.expected : overWhite(dwebpRgba(dir, dir / "out.webp"));
    EXPECT_EQ(compareColours(bmp, expected, k.tolerance), "");
  }
}

TEST(WebpRead, AFileCutShortReadsAsFarAsItGoesAndTheRestIsWhite) {
  if (!haveWebpTools()) GTEST_SKIP() << "the webp tools are missing";
  TempDir dir;
  const RgbImage img = gradientImage(70, 40);
  writePpm(dir / "a.ppm", img);
  for (const char* options : {"-lossless", "-q 80"}) {
    SCOPED_TRACE(options);
    run("cwebp -quiet " + std::string(options) + " '" + dir / "a.ppm" + "' -o '" + dir / "a.webp" + "'");
    const Bytes file = readFileBytes(dir / "a.webp");
    ASSERT_FALSE(file.empty());
    TBitmap whole;
    readWebp(file.data(), file.size(), whole);
    // Cuts inside the headers are a matter for the refusal test, which expects an error there, so
    // the helper is told where the headers end.
    expectEveryCutReads(readWebp, file, headersEnd(file), 70, 40, [&](std::size_t, const TBitmap& bmp) {
      // Each row is the whole file's or white.
      for (int y = 0; y < 40; ++y) {
        // Both flags start true and fall at the first pixel that disagrees, so a row that is
        // partly decoded and partly white fails. The return after a failure reports one row per
        // cut instead of all that follow.
        bool same = true, white = true;
        for (int x = 0; x < 70; ++x) {
          same = same && bmp.PixelValue(x, y) == whole.PixelValue(x, y);
          white = white && bmp.PixelValue(x, y) == 0xFFFFFF;
        }
        if (!same && !white) {
          ADD_FAILURE() << "row " << y << " is neither";
          return;
        }
      }
    });
  }
}

TEST(WebpRead, RefusedFilesSayWhyAndLeaveTheBitmap) {
  const Bytes good = encoded(*sample(formats()[7]));
  // A canvas of 30000 × 30000 pixels declared by an extended header, in a
  // file that claims 4000 bytes and holds 30. (libwebp itself refuses
  // canvases of more than 2^32 pixels as not valid.)
  Bytes vast = {'R', 'I', 'F', 'F', 0xA0, 0x0F, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, 0x02, 0, 0, 0};
  for (int i = 0; i < 2; ++i) vast.insert(vast.end(), {0x2F, 0x75, 0x00});  // 29999: less one, as stored
  Bytes lossy;
  if (haveWebpTools()) {
    TempDir dir;
    writePpm(dir / "a.ppm", gradientImage(40, 20));
    run("cwebp -quiet -q 80 '" + dir / "a.ppm" + "' -o '" + dir / "a.webp" + "'");
    lossy = readFileBytes(dir / "a.webp");
  }
  // The image chunk's data starts at byte 20. Keeping 22 bytes thus leaves two of the five VP8L
  // header bytes, offset 8 holds the WEBP tag, and offset 20 the lossless signature byte.
  std::vector<RefusedFile> cases = {
      {"empty", {}, kStreamReadError},
      {"the signature cut", {'R', 'I', 'F', 'F', 0, 0}, kStreamReadError},
      {"the headers cut", Bytes(good.begin(), good.begin() + 22), kStreamReadError},
      {"not WEBP", patched(good, 8, {'W', 'A', 'V', 'E'}), kWebpNotValid},
      {"a BMP file", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kWebpNotValid},
      {"a broken lossless signature", patched(good, 20, {0x00}), kWebpNotValid},
      {"a canvas of 30000 x 30000", vast, kOutOfResources},
  };
  // In a VP8 chunk three bytes of frame tag come first, so the start code is at 20 + 3 = 23.
  if (!lossy.empty()) cases.push_back({"a broken lossy start code", patched(lossy, 23, {0x00, 0x00, 0x00}), kWebpNotValid});
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    expectBothRefuse(readWebp, readWebpPreview, c.file, c.message);
  }
}

TEST(WebpWrite, EveryFormatComesBackWithExactlyItsColours) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.name);
    const auto bmp = sample(f);
    const Bytes file = encoded(*bmp);
    // Checked first because the next line reads bytes 12 to 15; 21 bytes reach just as far as the
    // lossless signature.
    ASSERT_GE(file.size(), 21u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "VP8L") << "not lossless";
    TBitmap back;
    ASSERT_NO_THROW(readWebp(file.data(), file.size(), back));
    EXPECT_EQ(back.BitsPerPixel(), 24);
    // The reader returns 24 bits whatever depth was written, so colours are compared and not raw
    // pixel values.
    EXPECT_EQ(compareColours(back, imageOf(*bmp)), "");
  }
}

TEST(WebpWrite, AnEmptyBitmapWritesNothingAndFailuresPassOn) {
  EXPECT_TRUE(encoded(TBitmap()).empty());
  const auto bmp = sample(formats()[7]);
  try {
    // The callback's own exception must come out of writeWebp with its message; the line after
    // this is reached only if the writer swallowed it.
    writeWebp(*bmp, [](const std::uint8_t*, std::size_t) { throw EGraphicsError(kStreamWriteError); });
    ADD_FAILURE() << "the write went on";
  } catch (const EGraphicsError& e) {
    EXPECT_STREQ(e.what(), kStreamWriteError);
  }
  // Wider than WebP can hold.
  TBitmap wide(16384, 1, 24);
  // WebP's limit is 16383 pixels a side, so 16384 is the first width to be refused.
  EXPECT_THROW(encoded(wide), EGraphicsError);
}

TEST(WebpPreview, IsThePictureScaledDownWithItsFullSize) {
  // A smooth picture, so the library's rescaling and the box reduction agree.
  RgbImage img{400, 300, {}};
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) img.pixels.push_back(static_cast<std::uint32_t>((x * 255 / 399) << 16 | (y * 255 / 299) << 8 | 60));
  }
  const Bytes file = encoded(*bitmapOf(img));
  struct Case {
    int maxW, maxH, w, h;
  };
  // The tighter side sets the scale and nothing is enlarged. 120 / 400 makes 300 into 90, a box of
  // 1000 leaves 400 × 300, and 50 / 400 makes 300 into 37.5, rounded to 38.
  for (const Case c : {Case{120, 120, 120, 90}, Case{1000, 1000, 400, 300}, Case{50, 300, 50, 38}}) {
    SCOPED_TRACE(std::to_string(c.maxW) + "x" + std::to_string(c.maxH));
    TBitmap preview;
    int w = 0, h = 0;
    ASSERT_NO_THROW(readWebpPreview(file.data(), file.size(), c.maxW, c.maxH, preview, w, h));
    // These two report the size of the whole picture, even when the preview itself is smaller.
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(preview.BitsPerPixel(), 24);
    EXPECT_EQ(compareColours(preview, reduced(img, c.w, c.h), 3), "");
  }
}
