// Writing and reading back: every format survives a round trip, and the files
// we write show the same pixels in an independent reader (ImageMagick).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "PictureFiles.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/TPicture.h"

using namespace picturetest;

namespace {
[[maybe_unused]] void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

std::string formatName(const testing::TestParamInfo<Format>& info) { return info.param.name; }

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
  RgbImage seen{67, 33, {}};
  for (std::size_t i = 0; i < raw.size(); i += 3) {
    seen.pixels.push_back((static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i])) << 16) |
                          (static_cast<std::uint8_t>(raw[i + 1]) << 8) | static_cast<std::uint8_t>(raw[i + 2]));
  }
  // 5- and 6-bit channels are widened by rounding there, by repeating bits here.
  EXPECT_EQ(compareColours(*original, seen, GetParam().bpp == 16 ? 1 : 0), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::ValuesIn(formats()), formatName);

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
