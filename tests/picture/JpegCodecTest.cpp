// The JPEG reader against libjpeg-turbo's own tools (cjpeg makes each kind
// of file, djpeg decodes it for the expected pixels), and the writer's
// files read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "PictureFiles.h"
#include "graphics/Errors.h"
#include "picture/CodecSupport.h"
#include "picture/JpegCodec.h"

using namespace picturetest;

namespace {
bool haveJpegTools() { return haveTools("cjpeg djpeg"); }

// A 130 × 75 picture: more than one tile each way, and neither side a
// multiple of the 8- or 16-pixel blocks.
const RgbImage& picture() {
  static const RgbImage img = gradientImage(130, 75);
  return img;
}

// The picture compressed by cjpeg with `options`.
Bytes cjpeg(const TempDir& dir, const RgbImage& img, const std::string& options) {
  writePpm(dir / "in.ppm", img);
  run("cjpeg " + options + " -outfile '" + dir / "out.jpg" + "' '" + dir / "in.ppm" + "'");
  return readFileBytes(dir / "out.jpg");
}

// djpeg's decode of a file.
RgbImage djpeg(const TempDir& dir, const Bytes& jpeg) {
  writeFileBytes(dir / "ref.jpg", jpeg);
  run("djpeg -pnm -outfile '" + dir / "ref.pnm" + "' '" + dir / "ref.jpg" + "'");
  return readPnm(dir / "ref.pnm");
}


// Where the headers end: after the first scan's header.
std::size_t headerEnd(const Bytes& f) {
  std::size_t p = 2;
  while (p + 4 <= f.size()) {
    const std::uint8_t marker = f[p + 1];
    const std::size_t length = (f[p + 2] << 8) | f[p + 3];
    p += 2 + length;
    if (marker == 0xDA) return p;
  }
  return f.size();
}

// The position of the first marker `code` (its 0xFF).
std::size_t markerAt(const Bytes& f, std::uint8_t code) {
  for (std::size_t p = 2; p + 4 <= f.size();) {
    if (f[p + 1] == code) return p;
    p += 2 + ((f[p + 2] << 8) | f[p + 3]);
  }
  return 0;
}

// An EXIF APP1 segment holding only the orientation tag, put after SOI.
Bytes withOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
  Bytes tiff;
  auto p16 = [&](std::uint32_t v) {
    if (bigEndian) {
      tiff.push_back(static_cast<std::uint8_t>(v >> 8));
      tiff.push_back(static_cast<std::uint8_t>(v));
    } else {
      tiff.push_back(static_cast<std::uint8_t>(v));
      tiff.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  };
  auto p32 = [&](std::uint32_t v) {
    if (bigEndian) {
      p16(v >> 16);
      p16(v & 0xFFFF);
    } else {
      p16(v & 0xFFFF);
      p16(v >> 16);
    }
  };
  tiff.push_back(bigEndian ? 'M' : 'I');
  tiff.push_back(bigEndian ? 'M' : 'I');
  p16(42);
  p32(8);       // IFD0 right after the header
  p16(1);       // one entry
  p16(0x0112);  // Orientation
  p16(3);       // SHORT
  p32(1);
  p16(static_cast<std::uint32_t>(orientation));
  p16(0);
  p32(0);  // no next IFD
  Bytes seg = {0xFF, 0xE1};
  const std::size_t length = 2 + 6 + tiff.size();
  seg.push_back(static_cast<std::uint8_t>(length >> 8));
  seg.push_back(static_cast<std::uint8_t>(length));
  for (char c : std::string("Exif\0\0", 6)) seg.push_back(static_cast<std::uint8_t>(c));
  seg.insert(seg.end(), tiff.begin(), tiff.end());
  Bytes out = {jpeg.at(0), jpeg.at(1)};
  out.reserve(jpeg.size() + seg.size());
  out.insert(out.end(), seg.begin(), seg.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// The image as the orientation shows it, by the tag's definition: where
// the stored picture's first row and first column are shown.
RgbImage oriented(const RgbImage& in, int o) {
  const bool turned = o >= 5 && o <= 8;
  RgbImage out{turned ? in.height : in.width, turned ? in.width : in.height, {}};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int sx = x, sy = y;
      switch (o) {
        case 2: sx = in.width - 1 - x; break;
        case 3: sx = in.width - 1 - x; sy = in.height - 1 - y; break;
        case 4: sy = in.height - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = in.height - 1 - x; break;
        case 7: sx = in.width - 1 - y; sy = in.height - 1 - x; break;
        case 8: sx = in.width - 1 - y; sy = x; break;
        default: break;
      }
      out.pixels.push_back(in.at(sx, sy));
    }
  }
  return out;
}

Bytes encoded(const TBitmap& bmp) {
  Bytes file;
  writeJpeg(bmp, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  return file;
}

// A four-component file written by libjpeg itself from ink values (C, M, Y,
// K, 0 = no ink), in `space` (CMYK or YCCK), with or without Adobe's marker.
// Adobe's files store the inks inverted; the others as they are.
Bytes inkJpeg(const std::vector<std::array<std::uint8_t, 4>>& inks, int width, int height, J_COLOR_SPACE space,
              bool adobe) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&c, &mem, &memSize);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, space);
  c.write_Adobe_marker = adobe ? TRUE : FALSE;
  jpeg_set_quality(&c, 100, TRUE);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int k = 0; k < 4; ++k) {
        const std::uint8_t ink = inks[static_cast<std::size_t>(y * width + x)][static_cast<std::size_t>(k)];
        row[4 * static_cast<std::size_t>(x) + k] = adobe ? static_cast<std::uint8_t>(255 - ink) : ink;
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + memSize);
  std::free(mem);
  return out;
}

struct Kind {
  const char* name;
  const char* options;
  bool grey;
};
[[maybe_unused]] void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
}  // namespace

class JpegKinds : public testing::TestWithParam<Kind> {};

TEST_P(JpegKinds, ReadsEveryPixelAsDjpegDoes) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  const Bytes file = cjpeg(dir, picture(), GetParam().options);
  ASSERT_FALSE(file.empty());
  TBitmap bmp;
  ASSERT_NO_THROW(readJpeg(file.data(), file.size(), bmp));
  EXPECT_EQ(bmp.BitsPerPixel(), GetParam().grey ? 8 : 24);
  if (GetParam().grey) {
    EXPECT_EQ(bmp.Palette(), codec::greyTable());
  }
  EXPECT_EQ(compareColours(bmp, djpeg(dir, file)), "");
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds,
                         testing::Values(Kind{"baseline420", "-quality 85", false},
                                         Kind{"baseline444", "-quality 90 -sample 1x1", false},
                                         Kind{"baseline422", "-sample 2x1", false},
                                         Kind{"progressive", "-progressive", false},
                                         Kind{"arithmetic", "-arithmetic", false},
                                         Kind{"arithmeticProgressive", "-arithmetic -progressive", false},
                                         Kind{"restartMarkers", "-restart 1", false},
                                         Kind{"rgbComponents", "-rgb", false},
                                         Kind{"greyscale", "-grayscale", true},
                                         Kind{"greyProgressive", "-grayscale -progressive", true}),
                         [](const testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

TEST(JpegRead, InksOfCmykAndYcckFilesBecomeTheirColours) {
  const int w = 70, h = 20;
  std::vector<std::array<std::uint8_t, 4>> inks;
  RgbImage expected{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<std::uint8_t, 4> ink = {static_cast<std::uint8_t>(x * 255 / (w - 1)),
                                               static_cast<std::uint8_t>(y * 255 / (h - 1)),
                                               static_cast<std::uint8_t>(x < w / 2 ? 40 : 200),
                                               static_cast<std::uint8_t>(y < h / 2 ? 0 : 90)};
      inks.push_back(ink);
      auto channel = [&](int i) { return static_cast<std::uint32_t>((255 - ink[i]) * (255 - ink[3]) / 255); };
      expected.pixels.push_back((channel(0) << 16) | (channel(1) << 8) | channel(2));
    }
  }
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    bool adobe;
  };
  for (const Case c : {Case{"CMYK, Adobe", JCS_CMYK, true}, Case{"YCCK, Adobe", JCS_YCCK, true},
                       Case{"CMYK, no Adobe marker", JCS_CMYK, false}}) {
    SCOPED_TRACE(c.name);
    const Bytes file = inkJpeg(inks, w, h, c.space, c.adobe);
    TBitmap bmp;
    ASSERT_NO_THROW(readJpeg(file.data(), file.size(), bmp));
    EXPECT_EQ(bmp.BitsPerPixel(), 24);
    // Quality 100 leaves each ink within a step or two.
    EXPECT_EQ(compareColours(bmp, expected, 3), "");
  }
}

TEST(JpegRead, ImageMagicksCmykFileShowsThePicture) {
  if (!haveTools("convert")) GTEST_SKIP() << "ImageMagick missing";
  TempDir dir;
  writePpm(dir / "in.ppm", picture());
  run("convert '" + dir / "in.ppm" + "' -colorspace CMYK -quality 100 -sampling-factor 1x1 '" + dir / "cmyk.jpg" +
      "'");
  const Bytes file = readFileBytes(dir / "cmyk.jpg");
  ASSERT_NE(markerAt(file, 0xEE), 0u) << "no Adobe marker: not the file this test is about";
  TBitmap bmp;
  ASSERT_NO_THROW(readJpeg(file.data(), file.size(), bmp));
  EXPECT_EQ(compareColours(bmp, picture(), 4), "");
}

TEST(JpegRead, ExifOrientationTurnsAndMirrorsThePicture) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  for (const char* options : {"-sample 1x1", "-grayscale"}) {
    const Bytes plain = cjpeg(dir, picture(), options);
    const RgbImage stored = djpeg(dir, plain);
    struct Case {
      int tag;
      bool bigEndian;
      int shown;  // the orientation the picture is shown in
    };
    for (const Case c : {Case{1, false, 1}, Case{2, false, 2}, Case{3, false, 3}, Case{4, false, 4},
                         Case{5, false, 5}, Case{6, false, 6}, Case{7, false, 7}, Case{8, false, 8},
                         Case{6, true, 6}, Case{8, true, 8}, Case{0, false, 1}, Case{9, false, 1}}) {
      SCOPED_TRACE(std::string(options) + ", tag " + std::to_string(c.tag) + (c.bigEndian ? " big-endian" : ""));
      const Bytes file = withOrientation(plain, c.tag, c.bigEndian);
      TBitmap bmp;
      ASSERT_NO_THROW(readJpeg(file.data(), file.size(), bmp));
      EXPECT_EQ(compareColours(bmp, oriented(stored, c.shown)), "");
    }
  }
}

// Rows are reported a band at a time while they come from the top as the
// picture is shown, each report's rows already final, until the caller
// wants no more; a picture whose first shown rows come last reports none.
// Either way the picture read is readJpeg's.
TEST(JpegRead, RowsAreReportedFromTheTopAsTheyComplete) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  const Bytes plain = cjpeg(dir, gradientImage(100, 200), "-sample 1x1");
  struct Case {
    int tag;
    std::vector<int> reports;
  };
  // Mirrored (2) keeps each row in its place; upside down (3) and turned
  // (6) put the last stored rows or columns first.
  for (const Case& c : {Case{1, {64, 128}}, Case{2, {64, 128}}, Case{3, {}}, Case{6, {}}}) {
    SCOPED_TRACE("orientation " + std::to_string(c.tag));
    const Bytes file = withOrientation(plain, c.tag, false);
    TBitmap whole;
    ASSERT_NO_THROW(readJpeg(file.data(), file.size(), whole));
    std::vector<int> reports;
    TBitmap out;
    readJpegRows(file.data(), file.size(), out, [&](const TBitmap& partial, int rows) {
      reports.push_back(rows);
      EXPECT_EQ(partial.Width(), whole.Width());
      EXPECT_EQ(partial.Height(), whole.Height());
      EXPECT_EQ(out.Width(), 0) << "the bitmap read into changes only at the end";
      bool same = true;
      for (int y = 0; y < rows && same; ++y) {
        for (int x = 0; x < whole.Width() && same; ++x) same = partial.PixelColor(x, y) == whole.PixelColor(x, y);
      }
      EXPECT_TRUE(same) << "rows above " << rows;
      return rows < 100;
    });
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(compareColours(out, imageOf(whole)), "");
  }
  // What a report throws ends the read, and the bitmap stays as it was.
  TBitmap out(3, 2, 24, 0x123456);
  const RgbImage before = imageOf(out);
  EXPECT_THROW(readJpegRows(plain.data(), plain.size(), out,
                            [](const TBitmap&, int) -> bool { throw EGraphicsError(kStreamReadError); }),
               EGraphicsError);
  EXPECT_EQ(compareColours(out, before), "");
}

TEST(JpegRead, AFileCutShortReadsAsFarAsItGoesAndTheRestIsWhite) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  for (const char* options : {"-quality 90", "-progressive", "-grayscale", "-arithmetic"}) {
    SCOPED_TRACE(options);
    const Bytes file = cjpeg(dir, picture(), options);
    const RgbImage whole = djpeg(dir, file);
    const std::size_t headers = headerEnd(file);
    const std::size_t last = file.size() - 2;  // before the end-of-image marker
    expectEveryCutReads(readJpeg, file, headers, whole.width, whole.height, [&](std::size_t n, const TBitmap& bmp) {
      if (n >= last) {
        EXPECT_EQ(compareColours(bmp, whole), "");
      }
    });
    // A baseline file cut halfway through its pixel data: the top as the
    // whole file shows it, the bottom white.
    if (std::string(options) == "-progressive") continue;
    const std::size_t half = headers + (file.size() - headers) / 2;
    TBitmap bmp;
    readJpeg(file.data(), half, bmp);
    const RgbImage shown = imageOf(bmp);
    int lastGood = -1;
    for (int y = 0; y < shown.height; ++y) {
      bool same = true;
      for (int x = 0; x < shown.width; ++x) same = same && shown.at(x, y) == whole.at(x, y);
      if (!same) break;
      lastGood = y;
    }
    EXPECT_GE(lastGood, 15) << "the first block rows are whole";
    for (int x = 0; x < shown.width; ++x) EXPECT_EQ(shown.at(x, shown.height - 1), 0xFFFFFFu) << "bottom row";
  }
}

TEST(JpegRead, RefusedFilesSayWhyAndLeaveTheBitmap) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  const Bytes good = cjpeg(dir, picture(), "-quality 80");
  const std::size_t sof = markerAt(good, 0xC0);
  ASSERT_NE(sof, 0u);

  // A progressive file whose last scan comes 600 times: a decoding bomb.
  Bytes manyScans = cjpeg(dir, picture(), "-progressive");
  {
    std::size_t lastScan = 0;
    for (std::size_t p = 0; p + 1 < manyScans.size(); ++p) {
      if (manyScans[p] == 0xFF && manyScans[p + 1] == 0xDA) lastScan = p;
    }
    const Bytes scan(manyScans.begin() + static_cast<std::ptrdiff_t>(lastScan), manyScans.end() - 2);
    manyScans.resize(manyScans.size() - 2);
    for (int i = 0; i < 600; ++i) manyScans.insert(manyScans.end(), scan.begin(), scan.end());
    manyScans.push_back(0xFF);
    manyScans.push_back(0xD9);
  }
  const std::vector<RefusedFile> cases = {
      {"empty", {}, kStreamReadError},
      {"the signature only", {0xFF, 0xD8}, kStreamReadError},
      {"a BMP file", {'B', 'M', 0x36, 0, 0, 0, 0, 0}, kJpegNotValid},
      {"a PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, kJpegNotValid},
      {"12-bit samples", patched(good, sof + 4, {12}), kJpegNotValid},
      {"width 0", patched(good, sof + 7, {0, 0}), kJpegNotValid},
      {"no components", patched(good, sof + 9, {0}), kJpegNotValid},
      {"65500 x 65500 pixels", patched(good, sof + 5, {0xFF, 0xDC, 0xFF, 0xDC}), kOutOfResources},
      {"600 scans", manyScans, kJpegNotValid},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    expectBothRefuse(readJpeg, readJpegPreview, c.file, c.message);
  }
  // The same progressive file with its scans as cjpeg wrote them opens.
  TBitmap bmp;
  const Bytes progressive = cjpeg(dir, picture(), "-progressive");
  EXPECT_NO_THROW(readJpeg(progressive.data(), progressive.size(), bmp));
}

TEST(JpegWrite, WritesFullResolutionColourThatReadsBackClose) {
  // A drawing: one-pixel black and coloured lines on white, in 24 bits.
  TBitmap drawing(150, 90, 24, 0xFFFFFF);
  for (int i = 0; i < 90; ++i) {
    drawing.SetPixelValue(i, i, 0x000000);
    drawing.SetPixelValue(149 - i, i, 0xFF0000);
    drawing.SetPixelValue(70, i, 0x0000FF);
  }
  for (int x = 0; x < 150; ++x) drawing.SetPixelValue(x, 40, 0x00A000);
  const Bytes file = encoded(drawing);
  const std::size_t sof = markerAt(file, 0xC0);
  ASSERT_NE(sof, 0u) << "not a baseline file";
  ASSERT_EQ(file[sof + 9], 3) << "three components";
  for (int c = 0; c < 3; ++c) EXPECT_EQ(file[sof + 11 + 3 * c], 0x11) << "component " << c << " subsampled";
  TBitmap back;
  ASSERT_NO_THROW(readJpeg(file.data(), file.size(), back));
  EXPECT_EQ(back.BitsPerPixel(), 24);
  EXPECT_EQ(compareColours(back, imageOf(drawing), 8), "");
  // A photo-like picture keeps its colours as closely.
  const Bytes photo = encoded(*bitmapOf(picture()));
  ASSERT_NO_THROW(readJpeg(photo.data(), photo.size(), back));
  EXPECT_EQ(compareColours(back, picture(), 8), "");
}

TEST(JpegWrite, BitmapsWithOnlyGreysInTheirTableAreWrittenGrey) {
  // 1-bit black and white, 8-bit grey: greyscale files, read back as 8-bit
  // grey; a 4-bit table with a colour in it: a colour file.
  for (const Format& f : {Format{"bw", 1, {0x000000, 0xFFFFFF}, {}}, Format{"grey8", 8, codec::greyTable(), {}},
                          Format{"colour4", 4, {0x000000, 0xFFFFFF, 0x808080, 0xFF0000}, {}}}) {
    SCOPED_TRACE(f.name);
    auto bmp = sample(f);
    for (int x = 0; x < bmp->Width(); ++x) bmp->SetPixelValue(x, 5, f.bpp == 4 ? 3 : 0);
    const Bytes file = encoded(*bmp);
    TBitmap back;
    ASSERT_NO_THROW(readJpeg(file.data(), file.size(), back));
    const bool grey = f.bpp != 4;
    EXPECT_EQ(back.BitsPerPixel(), grey ? 8 : 24);
    // Random pixels are the hardest case for the transform: each is still
    // near its own colour.
    EXPECT_EQ(compareColours(back, imageOf(*bmp), 40), "");
  }
}

TEST(JpegWrite, AnEmptyBitmapWritesNothingAndASinkFailurePassesOn) {
  EXPECT_TRUE(encoded(TBitmap()).empty());
  const auto bmp = bitmapOf(picture());
  int calls = 0;
  try {
    writeJpeg(*bmp, [&calls](const std::uint8_t*, std::size_t) {
      ++calls;
      throw EGraphicsError(kStreamWriteError);
    });
    ADD_FAILURE() << "the write went on";
  } catch (const EGraphicsError& e) {
    EXPECT_STREQ(e.what(), kStreamWriteError);
  }
  EXPECT_EQ(calls, 1);
}

TEST(JpegPreview, ShowsTheWholePictureScaledDownWithItsFullSize) {
  if (!haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg missing (libjpeg-turbo-progs)";
  TempDir dir;
  // Smooth colours with one dark bar: what a preview must keep.
  RgbImage big{800, 600, {}};
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      const bool bar = x >= 300 && x < 340;
      big.pixels.push_back(bar ? 0x202020u : static_cast<std::uint32_t>((x * 255 / 799) << 16 | (y * 255 / 599) << 8 | 90));
    }
  }
  // Full-resolution colour: the reduced decode skips smoothing the
  // colour of subsampled files, which moves a colour edge by a pixel.
  const Bytes plain = cjpeg(dir, big, "-quality 90 -sample 1x1");
  struct Case {
    const char* name;
    Bytes file;
    int maxW, maxH;
    int w, h;  // the preview's size
    int fullW, fullH;
    int eighths;  // the smallest scale of the decoder that covers the preview
    int orientation;
  };
  for (const Case& c : {Case{"wide box", plain, 200, 200, 200, 150, 800, 600, 2, 1},
                        Case{"tall box", plain, 400, 90, 120, 90, 800, 600, 2, 1},
                        Case{"odd scale", plain, 350, 350, 350, 263, 800, 600, 4, 1},
                        Case{"fits", plain, 1000, 1000, 800, 600, 800, 600, 8, 1},
                        Case{"turned", withOrientation(plain, 6, false), 200, 200, 150, 200, 600, 800, 2, 6},
                        Case{"greyscale", cjpeg(dir, big, "-grayscale"), 160, 160, 160, 120, 800, 600, 2, 1},
                        // Read only as far as its first scans, which give 1/8.
                        Case{"progressive", cjpeg(dir, big, "-progressive -sample 1x1"), 100, 100, 100, 75, 800, 600, 1,
                             1}}) {
    SCOPED_TRACE(c.name);
    TBitmap preview;
    int fullW = 0, fullH = 0;
    ASSERT_NO_THROW(readJpegPreview(c.file.data(), c.file.size(), c.maxW, c.maxH, preview, fullW, fullH));
    EXPECT_EQ(fullW, c.fullW);
    EXPECT_EQ(fullH, c.fullH);
    EXPECT_EQ(preview.BitsPerPixel(), 24);
    // djpeg's decode at that scale, reduced box by box and then turned.
    writeFileBytes(dir / "p.jpg", c.file);
    run("djpeg -scale " + std::to_string(c.eighths) + "/8 -pnm -outfile '" + dir / "p.pnm" + "' '" + dir / "p.jpg" +
        "'");
    const bool turned = c.orientation >= 5;
    const RgbImage expected = reduced(readPnm(dir / "p.pnm"), turned ? c.h : c.w, turned ? c.w : c.h);
    // The preview's decode is a faster, coarser transform than djpeg's.
    EXPECT_EQ(compareColours(preview, oriented(expected, c.orientation), 6), "");
  }
}
