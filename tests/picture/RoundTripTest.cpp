// Writing and reading back: every format survives a round trip, and the files
// we write show the same pixels in an independent reader (ImageMagick).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "PictureFiles.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/PngCodec.h"
#include "picture/TPicture.h"

using namespace picturetest;

namespace {
[[maybe_unused]] void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

std::string formatName(const testing::TestParamInfo<Format>& info) { return info.param.name; }

// What `convert … rgb:-` writes, as an image.
RgbImage rgbImage(const std::string& raw, int width, int height) {
  RgbImage image{width, height, {}};
  for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
    image.pixels.push_back((static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i])) << 16) |
                           (static_cast<std::uint8_t>(raw[i + 1]) << 8) | static_cast<std::uint8_t>(raw[i + 2]));
  }
  return image;
}

bool haveImageMagick() { return run("command -v convert identify >/dev/null 2>&1 && echo yes") == "yes\n"; }
}  // namespace

class RoundTrip : public testing::TestWithParam<Format> {};

TEST_P(RoundTrip, ReadsBackTheSamePixelsAndFormat) {
  const auto original = sample(GetParam());
  const Bytes file = encodeBmp(*original);
  TBitmap back;
  ASSERT_NO_THROW(readBmp(file.data(), file.size(), back));
  EXPECT_EQ(back.Width(), original->Width());
  EXPECT_EQ(back.Height(), original->Height());
  EXPECT_EQ(back.BitsPerPixel(), original->BitsPerPixel());
  EXPECT_EQ(back.Palette(), original->Palette());
  EXPECT_EQ(back.Masks(), original->Masks());
  EXPECT_EQ(back.Os2Header(), original->Os2Header());
  EXPECT_EQ(pixelValues(back), pixelValues(*original));
  // And the second generation is the same file.
  EXPECT_EQ(encodeBmp(back), file);
}

TEST_P(RoundTrip, ImageMagickSeesTheSamePicture) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const auto original = sample(GetParam());
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(sample(GetParam()));
  const std::string path = dir / "picture.bmp";
  picture.SaveToFile(path);
  EXPECT_EQ(run("identify -format '%w %h' '" + path + "'"), "67 33");
  const std::string raw = run("convert '" + path + "' -alpha off -depth 8 rgb:-");
  ASSERT_EQ(raw.size(), 67u * 33u * 3u) << "convert could not read the file";
  const RgbImage seen = rgbImage(raw, 67, 33);
  // 5- and 6-bit channels are widened by rounding there, by repeating bits here.
  EXPECT_EQ(compareColours(*original, seen, GetParam().bpp == 16 ? 1 : 0), "");
}

// PNG keeps the depths it has and the colours of the others: palettes stay
// palettes with their entries, 16 and 32 bits come back as 24.
TEST_P(RoundTrip, PngKeepsEveryPixel) {
  const auto original = sample(GetParam());
  Bytes file;
  writePng(*original, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  TBitmap back;
  ASSERT_NO_THROW(readPng(file.data(), file.size(), back));
  const int bpp = GetParam().bpp;
  EXPECT_EQ(back.BitsPerPixel(), bpp <= 8 ? bpp : 24);
  if (bpp <= 8) {
    EXPECT_EQ(back.Palette(), original->Palette());
    EXPECT_EQ(pixelValues(back), pixelValues(*original));
  }
  RgbImage colours{original->Width(), original->Height(), {}};
  for (int y = 0; y < original->Height(); ++y) {
    for (int x = 0; x < original->Width(); ++x) colours.pixels.push_back(rgbOf(original->PixelColor(x, y)));
  }
  EXPECT_EQ(compareColours(back, colours), "");
}

TEST_P(RoundTrip, ImageMagickSeesTheSamePng) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const auto original = sample(GetParam());
  TempDir dir;
  const std::string path = dir / "picture.png";
  savePictureFile(*original, path);
  const std::string raw = run("convert 'png:" + path + "' -depth 8 rgb:-");
  ASSERT_EQ(raw.size(), 67u * 33u * 3u) << "convert could not read the file";
  const RgbImage seen = rgbImage(raw, 67, 33);
  EXPECT_EQ(compareColours(*original, seen), "");
}

// The format names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::ValuesIn(formats()), formatName);

// Pictures of every kind made by another program (ImageMagick) open with
// the colours it sees in them over white.
TEST(PngFromAnotherProgram, OpensWithTheColoursItSees) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  // What convert makes of a 37 × 23 picture of gradients, in each kind.
  const std::pair<const char*, const char*> kinds[] = {
      {"rgb8", "-type TrueColor -depth 8"},
      {"rgb16", "-type TrueColor -depth 16"},
      {"rgba8", "-alpha set -channel A -fx 'i/w' +channel -type TrueColorAlpha -depth 8"},
      {"rgba16", "-alpha set -channel A -fx 'j/h' +channel -type TrueColorAlpha -depth 16"},
      {"grey8", "-colorspace Gray -depth 8"},
      {"grey16", "-colorspace Gray -depth 16"},
      {"greyalpha", "-colorspace Gray -alpha set -channel A -fx 'i/w' +channel -type GrayscaleAlpha -depth 8"},
      {"palette", "-colors 50 -type Palette -define png:color-type=3"},
      {"interlaced", "-type TrueColor -depth 8 -interlace PNG"},
  };
  for (const auto& [name, options] : kinds) {
    const std::string path = dir / (std::string(name) + ".png");
    run("convert -size 37x23 gradient:'#ff8000-#0040c0' -swirl 90 " + std::string(options) + " 'png:" + path + "'");
    const std::string raw = run("convert 'png:" + path + "' -background white -alpha remove -depth 8 rgb:-");
    ASSERT_EQ(raw.size(), 37u * 23u * 3u) << name;
    const RgbImage seen = rgbImage(raw, 37, 23);
    const Bytes file = readFileBytes(path);
    TBitmap b;
    ASSERT_NO_THROW(readPng(file.data(), file.size(), b)) << name;
    // It takes 16-bit channels to 8 by dropping the fraction, where they are
    // rounded here, and blends over white in 16 bits: a step, or two for a
    // blend of 16-bit channels, either way.
    const std::string kind = name;
    const bool alpha = kind.find("alpha") != std::string::npos || kind.find("rgba") == 0;
    const bool wide = kind.find("16") != std::string::npos;
    EXPECT_EQ(compareColours(b, seen, alpha && wide ? 2 : alpha || wide ? 1 : 0), "") << name;
  }
}

// Compares the two readings and not the file bytes, since the writer may store the same picture
// differently from the suite's file.
TEST(RoundTripSuite, EveryGoodSuiteFileSurvivesWritingAndReading) {
  for (const auto& entry : std::filesystem::directory_iterator(kSuite / "g")) {
    const Bytes bytes = readFileBytes(entry.path());
    TBitmap first, second;
    readBmp(bytes.data(), bytes.size(), first);
    const Bytes written = encodeBmp(first);
    readBmp(written.data(), written.size(), second);
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(second.BitsPerPixel(), first.BitsPerPixel()) << name;
    EXPECT_EQ(second.Palette(), first.Palette()) << name;
    EXPECT_EQ(second.Masks(), first.Masks()) << name;
    EXPECT_EQ(second.Os2Header(), first.Os2Header()) << name;
    EXPECT_EQ(pixelValues(second), pixelValues(first)) << name;
  }
}
