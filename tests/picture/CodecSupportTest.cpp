// The pieces the JPEG, WebP and GIF codecs share: rows as RGB from every
// pixel format.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "graphics/Errors.h"
#include "picture/RgbRow.h"

using namespace picturetest;

TEST(RgbRow, GivesTheColoursThePixelsShowInEveryFormat) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.name);
    auto bmp = sample(f);
    // An index past a short colour table shows black.
    if (f.bpp <= 8 && f.palette.size() < (1u << f.bpp)) bmp->SetPixelValue(3, 2, (1u << f.bpp) - 1);
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(bmp->Width()));
    RgbImage seen{bmp->Width(), bmp->Height(), {}};
    for (int y = 0; y < bmp->Height(); ++y) {
      toRgbRow(*bmp, y, rgb.data());
      for (int x = 0; x < bmp->Width(); ++x) {
        seen.pixels.push_back((std::uint32_t{rgb[3 * x]} << 16) | (rgb[3 * x + 1] << 8) | rgb[3 * x + 2]);
      }
    }
    EXPECT_EQ(compareColours(*bmp, seen), "");
  }
}
