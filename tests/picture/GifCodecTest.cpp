// The GIF reader on files ImageMagick makes (its own decode, flattened on
// white, gives the expected colours) and on files built here through giflib
// to the byte where the structure matters; the writer's files read back.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "PictureFiles.h"
#include "graphics/Errors.h"
#include "picture/CodecSupport.h"
#include "picture/GifCodec.h"

using namespace picturetest;

namespace {
// A GIF as its fields say: the logical screen, its table, and one image
// (or more) with its own table, place and transparent index.
struct GifImage {
  // The image may reach past the logical screen or leave part of it bare. `pixels` must hold width
  // * height indices, because makeGif and expectedScreen address it by row without checking.
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::uint32_t> table;  // a table of its own, when not empty
  // -1 means no index is transparent: makeGif then writes no graphics control extension, and no
  // pixel in expectedScreen can equal it.
  int transparent = -1;
  std::vector<std::uint8_t> pixels;  // indices, row by row in picture order
};
struct GifFields {
  int width = 0, height = 0;
  std::vector<std::uint32_t> table;
  std::vector<GifImage> images;
};

// An empty table gives null, which giflib takes as no table in that place. GifMakeMapObject also
// returns null unless the count is a power of two, so tables need 2, 4, 8 and so on up to 256
// entries. The caller frees the result with GifFreeMapObject.
ColorMapObject* mapOf(const std::vector<std::uint32_t>& table) {
  std::vector<GifColorType> colours;
  for (std::uint32_t c : table) {
    // The casts keep the low byte of each shift, so 0x123456 becomes 0x12, 0x34, 0x56.
    colours.push_back({static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
  }
  return table.empty() ? nullptr : GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// Giflib emits bytes as its calls are made, so the calls follow the file's layout: version, screen
// with its table, then for each image its extension, descriptor and rows, and last the close.
Bytes makeGif(const GifFields& s) {
  Bytes out;
  int error = 0;
  // Giflib takes a plain function pointer, so the lambda captures nothing and finds `out` through
  // UserData, which is the first argument here.
  GifFileType* gif = EGifOpen(&out,
                              [](GifFileType* g, const GifByteType* d, int n) {
                                auto* o = static_cast<Bytes*>(g->UserData);
                                o->insert(o->end(), d, d + n);
                                // Giflib compares this count with the length it asked for;
                                // anything else counts as a failed write.
                                return n;
                              },
                              &error);
  ColorMapObject* screen = mapOf(s.table);
  // Must come before the screen descriptor, as that call writes the signature. True selects
  // GIF89a, the version that defines the graphics control extension used for transparency.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.width, s.height, 8, 0, screen);
  for (const GifImage& img : s.images) {
    if (img.transparent >= 0) {
      GraphicsControlBlock gcb{};
      gcb.TransparentColor = img.transparent;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      // The extension applies to the image that follows it, so it has to go out before that
      // image's descriptor.
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    ColorMapObject* own = mapOf(img.table);
    // Giflib copies the map it is handed, so `own` stays this function's to free. The interlace
    // flag only marks the file; giflib does not reorder the rows.
    EGifPutImageDesc(gif, img.left, img.top, img.width, img.height, img.interlaced, own);
    // Interlaced rows go in the passes' order.
    std::vector<int> order;
    if (img.interlaced) {
      // For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so
      // every row comes once.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < img.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < img.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      // EGifPutLine wants a writable row and masks the indices in place, so it gets a copy.
      std::vector<GifPixelType> row(img.pixels.begin() + y * img.width, img.pixels.begin() + (y + 1) * img.width);
      EGifPutLine(gif, row.data(), img.width);
    }
    GifFreeMapObject(own);
  }
  // Closing writes the trailer and frees `gif`; `out` is a complete file only after this.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(screen);
  return out;
}

// Index pixels of a w × h image: a pattern over `colours` indices.
std::vector<std::uint8_t> pattern(int w, int h, int colours) {
  std::vector<std::uint8_t> p;
  for (int y = 0; y < h; ++y) {
    // Runs of three equal pixels, shifted by 7 indices from row to row, so neighbouring rows
    // differ for the counts used here. With 4 colours, x = 4, y = 1 gives (1 + 7) % 4 = 0. At 70 x
    // 40 the sums run from 0 to 296 without a gap, so even 256 colours are all used.
    for (int x = 0; x < w; ++x) p.push_back(static_cast<std::uint8_t>((x / 3 + y * 7) % colours));
  }
  return p;
}

// The expected screen: white, with the image's colours (white where
// transparent, black past its table) in its place.
RgbImage expectedScreen(const GifFields& s, int width, int height) {
  RgbImage img{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFFFFFF)};
  const GifImage& first = s.images.at(0);
  const auto& table = first.table.empty() ? s.table : first.table;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      const int i = first.pixels[static_cast<std::size_t>(y * first.width + x)];
      // Transparency is tested before the table, so a transparent index is white whatever its
      // entry holds.
      const std::uint32_t c = i == first.transparent ? 0xFFFFFF : i < static_cast<int>(table.size()) ? table[i] : 0;
      img.pixels[static_cast<std::size_t>((first.top + y) * width + first.left + x)] = c;
    }
  }
  return img;
}

std::vector<std::uint32_t> colours(int n) {
  std::vector<std::uint32_t> t;
  // Clearing the lowest bit of each channel keeps white out of the table: no entry can exceed
  // 0xFEFEFE. Tests rely on this when they count white as an extra colour or tell blank rows from
  // image rows. Entry 1 is 0x3F7B6D before the mask and 0x3E7A6C after it.
  for (int i = 0; i < n; ++i) t.push_back(static_cast<std::uint32_t>((i * 0x2F4B1D + 0x103050) & 0xFFFFFF) & ~0x010101u);
  return t;
}

// Where the first image's pixel data begins: after its LZW code size.
std::size_t pixelDataStart(const Bytes& f) {
  // Six bytes of signature and seven of screen descriptor. Byte 10 holds the flags: the top bit
  // announces a table, and the low three bits n give it 2 << n entries of 3 bytes. For 32 colours
  // n is 4, the table takes 96 bytes, and the blocks start at 109.
  std::size_t p = 13;
  if (f[10] & 0x80) p += 3u << ((f[10] & 7) + 1);
  while (p < f.size()) {
    if (f[p] == '!') {
      // Past the '!' and the label come sub-blocks, each a length byte and that many bytes, until
      // a length of 0.
      p += 2;
      while (f[p] != 0) p += 1 + f[p];
      ++p;
    } else if (f[p] == ',') {
      // The descriptor is ten bytes with its ',', flags last; a table of the image's own follows
      // it, sized like the screen's.
      const std::uint8_t flags = f[p + 9];
      p += 10;
      if (flags & 0x80) p += 3u << ((flags & 7) + 1);
      return p + 1;
    } else {
      break;
    }
  }
  return f.size();
}

Bytes encoded(const TBitmap& bmp) {
  Bytes file;
  // The sink may be called any number of times, so the pieces are appended in order.
  writeGif(bmp, [&file](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
  return file;
}
}  // namespace

TEST(GifRead, ImagesAreReadAtTheDepthTheirTableNeeds) {
  const std::vector<std::uint32_t> bw = {0x000000, 0xFFFFFF};
  struct Case {
    const char* name;
    GifFields fields;
    // What the reader should give, which can differ from the file's own screen, as can the width
    // and height below.
    int bpp;
    int width, height;
  };
  // Bitmaps come at 1, 4, 8 or 24 bits, so 4 colours already take 4. Where the image leaves screen
  // bare, white needs an entry too: 2 + 1 colours take 4 bits, 16 + 1 take 8, and 256 + 1 no
  // longer fit a table and take 24. An image past its screen widens the bitmap to its far edge: 10
  // + 70 = 80 by 5 + 40 = 45. The interlaced height of 41 makes the passes end unevenly.
  const std::vector<Case> cases = {
      {"2 colours", {70, 40, bw, {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 2)}}}, 1, 70, 40},
      {"16 colours", {70, 40, colours(16), {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 16)}}}, 4, 70, 40},
      {"4 colours", {70, 40, colours(4), {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 4)}}}, 4, 70, 40},
      {"256 colours", {70, 40, colours(256), {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 256)}}}, 8, 70, 40},
      {"interlaced", {70, 41, colours(32), {{0, 0, 70, 41, true, {}, -1, pattern(70, 41, 32)}}}, 8, 70, 41},
      {"its own table", {70, 40, bw, {{0, 0, 70, 40, false, colours(16), -1, pattern(70, 40, 16)}}}, 4, 70, 40},
      {"transparent", {70, 40, colours(16), {{0, 0, 70, 40, false, {}, 5, pattern(70, 40, 16)}}}, 4, 70, 40},
      {"on a larger screen", {90, 60, colours(8), {{10, 5, 70, 40, false, {}, -1, pattern(70, 40, 8)}}}, 4, 90, 60},
      {"on a larger screen, 2 colours", {90, 60, {0, 0xFF0000}, {{10, 5, 70, 40, false, {}, -1, pattern(70, 40, 2)}}},
       4, 90, 60},
      {"on a larger screen, 16 colours", {90, 60, colours(16), {{10, 5, 70, 40, false, {}, -1, pattern(70, 40, 16)}}},
       8, 90, 60},
      {"on a larger screen, 256 colours", {90, 60, colours(256), {{10, 5, 70, 40, false, {}, -1, pattern(70, 40, 256)}}},
       24, 90, 60},
      {"past the screen", {50, 30, colours(8), {{10, 5, 70, 40, false, {}, -1, pattern(70, 40, 8)}}}, 4, 80, 45},
      {"first of two", {70, 40, colours(4), {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 4)},
                                            {0, 0, 70, 40, false, colours(64), -1, pattern(70, 40, 64)}}}, 4, 70, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = makeGif(c.fields);
    TBitmap bmp;
    ASSERT_NO_THROW(readGif(file.data(), file.size(), bmp));
    EXPECT_EQ(bmp.BitsPerPixel(), c.bpp);
    EXPECT_EQ(compareColours(bmp, expectedScreen(c.fields, c.width, c.height)), "");
  }
  // An index past the table shows black: the file's table cut from 16
  // entries to 8 while its pixels keep their 4-bit codes.
  const GifFields wide{70, 40, colours(16), {{0, 0, 70, 40, false, {}, -1, pattern(70, 40, 16)}}};
  Bytes file = makeGif(wide);
  // The low three bits go from 3 to 2, which declares 8 entries instead of 16. The next line
  // removes entries 8 to 15, bytes 37 to 60, so that the image descriptor again follows the table
  // directly.
  file[10] = static_cast<std::uint8_t>((file[10] & ~7) | 2);
  file.erase(file.begin() + 13 + 8 * 3, file.begin() + 13 + 16 * 3);
  GifFields shown = wide;
  // Shortening the table makes expectedScreen give black for indices 8 to 15.
  shown.table.resize(8);
  TBitmap bmp;
  ASSERT_NO_THROW(readGif(file.data(), file.size(), bmp));
  EXPECT_EQ(bmp.BitsPerPixel(), 4);
  EXPECT_EQ(compareColours(bmp, expectedScreen(shown, 70, 40)), "");
}

TEST(GifRead, ImageMagicksFilesShowAsImageMagickShowsThemOnWhite) {
  if (!haveTools("convert")) GTEST_SKIP() << "ImageMagick missing";
  TempDir dir;
  writePpm(dir / "a.ppm", gradientImage(90, 50));
  writePpm(dir / "b.ppm", gradientImage(30, 20));
  const std::string a = "'" + dir / "a.ppm" + "'", b = "'" + dir / "b.ppm" + "'";
  struct Case {
    const char* name;
    std::string command;  // making out.gif
    int bpp;
  };
  // The depths follow the same count as above; 60 colours need 8 bits, since there is no depth
  // between 4 and 8.
  for (const Case& c : {Case{"2 colours", "convert " + a + " -colors 2", 1},
                        Case{"16 colours, interlaced", "convert " + a + " -colors 16 -interlace GIF", 4},
                        Case{"200 colours", "convert " + a + " -colors 200", 8},
                        Case{"transparent", "convert " + a + " -colors 60 -transparent-color white -fuzz 10% -transparent '#0000ff'", 8},
                        // A full table without white: white makes it 24 bits.
                        Case{"animation on a larger screen",
                             "convert -dispose none -page 120x70+10+15 " + b + " -page +0+0 " + a, 24}}) {
    SCOPED_TRACE(c.name);
    const std::string gif = dir / "out.gif";
    run(c.command + " '" + gif + "'");
    const Bytes file = readFileBytes(gif);
    ASSERT_FALSE(file.empty());
    // "[0]" picks the first frame, the one readGif shows. Flattening on white fills both the
    // transparent pixels and the canvas around a smaller frame.
    const std::string raw =
        run("convert '" + gif + "[0]' -background white -flatten -alpha off -depth 8 ppm:'" + dir / "ref.ppm" + "'");
    TBitmap bmp;
    ASSERT_NO_THROW(readGif(file.data(), file.size(), bmp));
    EXPECT_EQ(bmp.BitsPerPixel(), c.bpp);
    EXPECT_EQ(compareColours(bmp, readPnm(dir / "ref.ppm")), "");
  }
}

TEST(GifRead, AFileCutShortReadsAsFarAsItGoesAndTheRestIsWhite) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    const GifFields fields{70, 40, colours(32), {{0, 0, 70, 40, interlaced, {}, -1, pattern(70, 40, 32)}}};
    const Bytes file = makeGif(fields);
    const RgbImage whole = expectedScreen(fields, 70, 40);
    const std::size_t start = pixelDataStart(file);
    // Cuts begin at the pixel data, because a file that ends before it has no image to show and is
    // refused instead.
    expectEveryCutReads(readGif, file, start, 70, 40, [&](std::size_t n, const TBitmap& bmp) {
      // Without its trailer the image is whole.
      if (n == file.size() - 1) {
        EXPECT_EQ(compareColours(bmp, whole), "");
      }
    });
    // Cut halfway: the rows that came are the image's, the others white.
    TBitmap bmp;
    // Half of the bytes after the LZW code size, so the headers and the table are whole and only
    // pixel data is lost.
    readGif(file.data(), start + (file.size() - start) / 2, bmp);
    const RgbImage shown = imageOf(bmp);
    int same = 0, white = 0;
    for (int y = 0; y < 40; ++y) {
      bool rowSame = true, rowWhite = true;
      for (int x = 0; x < 70; ++x) {
        rowSame = rowSame && shown.at(x, y) == whole.at(x, y);
        rowWhite = rowWhite && shown.at(x, y) == 0xFFFFFF;
      }
      // No colour of the table is white, so a row can count as the image's or as white but not as
      // both.
      same += rowSame;
      white += rowWhite;
      // Not interlaced: the top rows came first.
      if (!interlaced && y < 5) {
        EXPECT_TRUE(rowSame) << "row " << y;
      }
    }
    EXPECT_GE(same, 5);
    EXPECT_GE(white, 5);
    // Of 40 rows only the one being decoded at the cut may mix image and white, and it adds to
    // neither count.
    EXPECT_GE(same + white, 39) << "at most one row partly there";
  }
}

TEST(GifRead, RefusedFilesSayWhyAndLeaveTheBitmap) {
  const Bytes good = makeGif({20, 10, colours(4), {{0, 0, 20, 10, false, {}, -1, pattern(20, 10, 4)}}});
  // The screen's fields, then the header and the screen with nothing after it.
  const Bytes screenOnly(good.begin(), good.begin() + 13 + 12);
  // With a trailer the file ends properly but holds no image, which is an invalid GIF; without
  // one, as in screenOnly, the data just ran out, which is a read error.
  Bytes noImage = screenOnly;
  noImage.push_back(';');
  const Bytes noTable = makeGif({20, 10, {}, {{0, 0, 20, 10, false, {}, -1, pattern(20, 10, 4)}}});
  // The ten descriptor bytes and the code size lie between. This holds only because the image has
  // no table of its own; the check below guards it.
  const std::size_t image = pixelDataStart(good) - 11;  // the image descriptor's ','
  ASSERT_EQ(good[image], ',');
  // Patches go by offset: 4 is the version, 6 the screen's width and height, and from the ',' on,
  // 1 is left and top and 5 the width, all as 16-bit little-endian numbers.
  const std::vector<RefusedFile> cases = {
      {"empty", {}, kStreamReadError},
      {"the signature cut", {'G', 'I', 'F', '8'}, kStreamReadError},
      {"the header without its screen", {'G', 'I', 'F', '8', '9', 'a', 20, 0}, kStreamReadError},
      {"a screen and no image yet", screenOnly, kStreamReadError},
      {"a wrong version", patched(good, 4, {'8', 'b'}), kGifNotValid},
      {"a BMP file", {'B', 'M', 0x36, 0, 0, 0, 0, 0}, kGifNotValid},
      {"no image at all", noImage, kGifNotValid},
      {"no colour table", noTable, kGifNotValid},
      {"an image of width 0", patched(good, image + 5, {0, 0}), kGifNotValid},
      {"a screen of 65535 x 65535", patched(good, 6, {0xFF, 0xFF, 0xFF, 0xFF}), kOutOfResources},
      {"an image far past its screen", patched(good, image + 1, {0xFF, 0xFF, 0xFF, 0xFF}), kOutOfResources},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    expectBothRefuse(readGif, readGifPreview, c.file, c.message);
  }
}

TEST(GifWrite, BitmapsWithATableKeepTheirValuesDepthAndTable) {
  for (const Format& f : formats()) {
    if (f.bpp > 8) continue;
    SCOPED_TRACE(f.name);
    const auto bmp = sample(f);
    const Bytes file = encoded(*bmp);
    TBitmap back;
    ASSERT_NO_THROW(readGif(file.data(), file.size(), back));
    EXPECT_EQ(back.BitsPerPixel(), f.bpp);
    // Raw indices are compared, not colours, so a writer that merged or reordered equal entries
    // would fail here.
    EXPECT_EQ(pixelValues(back), pixelValues(*bmp));
    // The table filled up with black to the depth's size.
    std::vector<std::uint32_t> table = f.palette;
    // A GIF table's size is a power of two, so a shorter palette cannot come back at its own
    // length.
    table.resize(std::size_t{1} << f.bpp, 0);
    EXPECT_EQ(back.Palette(), table);
  }
}

TEST(GifWrite, OtherBitmapsAreExactUpTo256ColoursAndCloseBeyond) {
  // The fixed seed gives the same pictures on every run.
  std::mt19937 rng(99);
  struct Case {
    const char* name;
    int colours;  // drawn at random from this many; 0: the gradient picture
    int bpp;      // of the bitmap
    int readBpp;
    // Per channel over the picture. The gradient picture's thousands of
    // colours come out at 8.9 by the median cut (ImageMagick's own
    // reduction to 256 colours without dithering: 6.1).
    double meanError;
  };
  for (const Case c : {Case{"2 colours, 24 bits", 2, 24, 1, 0}, Case{"9 colours, 16 bits", 9, 16, 4, 0},
                       Case{"256 colours, 32 bits", 256, 32, 8, 0}, Case{"photo, 24 bits", 0, 24, 8, 10}}) {
    SCOPED_TRACE(c.name);
    TBitmap bmp(150, 70, c.bpp);
    if (c.colours == 0) {
      const RgbImage img = gradientImage(150, 70);
      for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 150; ++x) bmp.SetPixelValue(x, y, bmp.ColorToValue(colorOf(img.at(x, y))));
      }
    } else {
      std::vector<std::uint32_t> set;
      // Going through ColorToValue first rounds each colour to what the bitmap's depth can hold,
      // so at 16 bits the set contains only values that exist there.
      for (int i = 0; i < c.colours; ++i) set.push_back(bmp.ColorToValue(colorOf(rng() & 0xFFFFFF)));
      for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 150; ++x) bmp.SetPixelValue(x, y, set[rng() % set.size()]);
      }
      // Every colour appears once at least.
      for (int i = 0; i < c.colours; ++i) bmp.SetPixelValue(i % 150, i / 150, set[static_cast<std::size_t>(i)]);
    }
    const Bytes file = encoded(bmp);
    TBitmap back;
    ASSERT_NO_THROW(readGif(file.data(), file.size(), back));
    EXPECT_EQ(back.BitsPerPixel(), c.readBpp);
    if (c.meanError == 0) {
      // The reference is read back from the bitmap, so rounding to 16 bits is not charged to the
      // GIF writer.
      EXPECT_EQ(compareColours(back, imageOf(bmp)), "");
      continue;
    }
    double error = 0;
    const RgbImage want = imageOf(bmp), got = imageOf(back);
    for (std::size_t i = 0; i < want.pixels.size(); ++i) {
      for (int s = 0; s < 24; s += 8) {
        error += std::abs(static_cast<int>((want.pixels[i] >> s) & 0xFF) - static_cast<int>((got.pixels[i] >> s) & 0xFF));
      }
    }
    // Three channels for each of 150 x 70 pixels, so the sum is divided by 31500.
    error /= 3.0 * want.pixels.size();
    EXPECT_LE(error, c.meanError);
  }
}

TEST(GifWrite, AnEmptyBitmapWritesNothingAndASinkFailurePassesOn) {
  EXPECT_TRUE(encoded(TBitmap()).empty());
  const auto bmp = sample(formats()[3]);
  try {
    // The sink throws at its first call. Reaching the next line means that writeGif either
    // swallowed the exception or never called the sink.
    writeGif(*bmp, [](const std::uint8_t*, std::size_t) { throw EGraphicsError(kStreamWriteError); });
    ADD_FAILURE() << "the write went on";
  } catch (const EGraphicsError& e) {
    EXPECT_STREQ(e.what(), kStreamWriteError);
  }
}

TEST(GifPreview, IsTheOpenedPictureReduced) {
  for (const GifFields& fields : {GifFields{400, 300, colours(64), {{0, 0, 400, 300, false, {}, 3, pattern(400, 300, 64)}}},
                              GifFields{400, 300, colours(64), {{0, 0, 400, 300, true, {}, -1, pattern(400, 300, 64)}}},
                              GifFields{400, 300, colours(8), {{50, 20, 200, 100, false, {}, -1, pattern(200, 100, 8)}}}}) {
    const Bytes whole = makeGif(fields);
    // Cut short too: what the file does not reach is white in both.
    for (const Bytes& file : {whole, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 5))}) {
      TBitmap preview, full;
      int w = 0, h = 0;
      ASSERT_NO_THROW(readGifPreview(file.data(), file.size(), 120, 120, preview, w, h));
      // The size reported is the whole picture's, not the preview's.
      EXPECT_EQ(w, 400);
      EXPECT_EQ(h, 300);
      readGif(file.data(), file.size(), full);
      EXPECT_EQ(preview.BitsPerPixel(), 24);
      // The box of 120 x 120 keeps the proportions: the width allows 120 / 400 = 0.3, the height
      // 0.4, and the smaller one wins, giving 120 x 90. The full read of the same bytes is the
      // reference, so a cut file is held to the same white rest.
      EXPECT_EQ(compareColours(preview, reduced(imageOf(full), 120, 90)), "") << file.size() << " bytes";
    }
  }
}
