// Reading BMP files: the public test suite, every header and compression
// form, files cut short and hostile headers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <sstream>

#include "PictureFiles.h"
#include "graphics/TCanvas.h"
#include "picture/BmpReader.h"
#include "graphics/Errors.h"

using namespace picturetest;

namespace {
// The message expected when a picture's dimensions are refused as too large, as opposed to
// kBitmapNotValid for a malformed header and kStreamReadError for bytes that run out.
constexpr const char* kTooBig = kOutOfResources;

// The error message of reading the bytes, or "" when they read.
std::string readError(const Bytes& b, TBitmap* into = nullptr) {
  // The scratch bitmap serves callers that want only the message. A caller that passes its own can
  // inspect what the read left in it, after a failure too. Only EGraphicsError becomes a message;
  // an exception of another type escapes and fails the test.
  TBitmap scratch;
  TBitmap& out = into ? *into : scratch;
  try {
    readBmp(b.data(), b.size(), out);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

// One line of the suite's REFERENCE.tsv: a file and the pictures it may be compared with. The list
// of references can be empty.
struct SuiteFile {
  std::string file;               // e.g. "g/pal8.bmp"
  std::vector<std::string> refs;  // e.g. "ref/pal8.ppm"
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing test would show the struct as raw bytes.
void PrintTo(const SuiteFile& f, std::ostream* os) { *os << f.file; }

// Picks the lines of REFERENCE.tsv whose first character is the folder letter, 'g' or 'b' here.
// Each line is split at white space: the first word is the file, and later words count only if
// they start with "ref/".
std::vector<SuiteFile> suiteFiles(char folder) {
  std::vector<SuiteFile> files;
  std::ifstream in(kSuite / "REFERENCE.tsv");
  for (std::string line; std::getline(in, line);) {
    // The test for an empty line comes first because line[0] is then looked at.
    if (line.empty() || line[0] != folder) continue;
    SuiteFile f;
    std::istringstream ws(line);
    ws >> f.file;
    for (std::string t; ws >> t;) {
      if (t.rfind("ref/", 0) == 0) f.refs.push_back(t);
    }
    files.push_back(f);
  }
  return files;
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "g/rgb16-565.bmp"
// becomes "rgb16_565". Folder and extension are dropped, so two files that differ only in these or
// in punctuation would clash.
std::string testName(const testing::TestParamInfo<SuiteFile>& info) {
  std::string n = std::filesystem::path(info.param.file).stem().string();
  for (char& c : n) {
    // std::isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

// Colours used by the hand-made files below.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = 0x000000, W = 0xFFFFFF;

// Lists the colours as shown, after palette or masks are applied, from the top row down and left
// to right. The expected lists in the tests are therefore top row first, although most of the
// hand-made files store the bottom row first.
std::vector<std::uint32_t> colours(const TBitmap& b) {
  std::vector<std::uint32_t> v;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) v.push_back(rgbOf(b.PixelColor(x, y)));
  }
  return v;
}
}  // namespace

// ---- The public test suite -------------------------------------------------

class GoodSuiteFile : public testing::TestWithParam<SuiteFile> {};

// A file passes as soon as one of its references matches. The differences from the others are
// collected and shown only when none does, so a file without references fails.
TEST_P(GoodSuiteFile, OpensAndEqualsItsReference) {
  const SuiteFile& f = GetParam();
  const Bytes bytes = readFileBytes(kSuite / f.file);
  ASSERT_FALSE(bytes.empty()) << f.file;
  TBitmap bmp;
  ASSERT_NO_THROW(readBmp(bytes.data(), bytes.size(), bmp)) << f.file;
  // The references round 5- and 6-bit channels; we repeat their high bits.
  const int tolerance = bmp.BitsPerPixel() == 16 ? 1 : 0;
  std::string diffs;
  for (const std::string& ref : f.refs) {
    const std::string d = compareColours(bmp, readPnm(kSuite / ref), tolerance);
    if (d.empty()) return;
    diffs += "\n  against " + ref + ": " + d;
  }
  FAIL() << f.file << diffs;
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, GoodSuiteFile, testing::ValuesIn(suiteFiles('g')), testName);

// Checks the stored format and not the colours: uncompressed files keep their depth, table length
// and masks, while run-length files come out as 24 bits with no palette.
TEST(BmpSuite, FilesKeepTheirFormatAndRleBecomes24Bits) {
  struct Case {
    const char* file;
    int bpp;
    std::size_t paletteSize;
    TBitFields masks;
    bool os2;
  };
  // Masks are kept only where the file brings them. The file rgb16.bmp has none, while
  // rgb16bfdef.bmp spells out 5-5-5 masks and keeps them, although pixels without masks are read
  // as 5-5-5 too.
  const Case cases[] = {
      {"pal1.bmp", 1, 2, {}, false},
      {"pal4.bmp", 4, 12, {}, false},
      {"pal4rle.bmp", 24, 0, {}, false},
      {"pal8-0.bmp", 8, 256, {}, false},  // no colour count: the full table
      {"pal8.bmp", 8, 252, {}, false},
      {"pal8os2.bmp", 8, 256, {}, true},
      {"pal8rle.bmp", 24, 0, {}, false},
      {"pal8v5.bmp", 8, 252, {}, false},
      {"rgb16.bmp", 16, 0, {}, false},
      {"rgb16-565.bmp", 16, 0, {0xF800, 0x07E0, 0x001F}, false},
      {"rgb16bfdef.bmp", 16, 0, {0x7C00, 0x03E0, 0x001F}, false},
      {"rgb24pal.bmp", 24, 0, {}, false},
      {"rgb32.bmp", 32, 0, {}, false},
      {"rgb32bf.bmp", 32, 0, {0xFF000000, 0x00000FF0, 0x00FF0000}, false},
  };
  for (const Case& c : cases) {
    const Bytes bytes = readFileBytes(kSuite / "g" / c.file);
    TBitmap bmp;
    readBmp(bytes.data(), bytes.size(), bmp);
    EXPECT_EQ(bmp.BitsPerPixel(), c.bpp) << c.file;
    EXPECT_EQ(bmp.Palette().size(), c.paletteSize) << c.file;
    EXPECT_EQ(bmp.Masks(), c.masks) << c.file;
    EXPECT_EQ(bmp.Os2Header(), c.os2) << c.file;
  }
}

// The table and the folder must match exactly. A file without an entry stops the test, and the
// final count catches an entry whose file is absent.
TEST(BmpSuite, BadFilesGiveAMessageOrAPicture) {
  // The outcome chosen for each; "" means the file opens as a picture.
  const std::map<std::string, std::string> expected = {
      {"badbitcount.bmp", kBitmapNotValid},   {"badbitssize.bmp", ""},   {"baddens1.bmp", ""},
      {"baddens2.bmp", ""},            {"badfilesize.bmp", ""},    {"badheadersize.bmp", kBitmapNotValid},
      {"badpalettesize.bmp", ""},      {"badplanes.bmp", kBitmapNotValid}, {"badrle.bmp", ""},
      {"badrle4.bmp", ""},             {"badrle4bis.bmp", ""},     {"badrle4ter.bmp", ""},
      {"badrlebis.bmp", ""},           {"badrleter.bmp", ""},      {"badwidth.bmp", kBitmapNotValid},
      {"pal8badindex.bmp", ""},        {"reallybig.bmp", kTooBig}, {"rgb16-880.bmp", ""},
      {"rletopdown.bmp", kBitmapNotValid},    {"shortfile.bmp", ""},
  };
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite / "b")) {
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(expected.count(name)) << "no expectation for " << name;
    ++seen;
    TBitmap bmp;
    EXPECT_EQ(readError(readFileBytes(entry.path()), &bmp), expected.at(name)) << name;
    // An empty message alone would not prove that a picture came out, since an empty file also
    // reads without error and gives a bitmap of size 0 × 0.
    if (expected.at(name).empty()) {
      EXPECT_GT(bmp.Width(), 0) << name;
      EXPECT_GT(bmp.Height(), 0) << name;
    }
  }
  EXPECT_EQ(seen, expected.size());
}

// Only the files of the "b" folder that name a reference can be compared by colour; the others are
// skipped.
TEST(BmpSuite, BadFileWithUnusualMasksEqualsItsReference) {
  for (const SuiteFile& f : suiteFiles('b')) {
    if (f.refs.empty()) continue;
    const Bytes bytes = readFileBytes(kSuite / f.file);
    TBitmap bmp;
    readBmp(bytes.data(), bytes.size(), bmp);
    EXPECT_EQ(compareColours(bmp, readPnm(kSuite / f.refs[0])), "") << f.file;
  }
}

TEST(BmpSuite, ShortFileIsReadAsFarAsItGoesAndTheRestIsColourZero) {
  // shortfile.bmp is pal1.bmp cut inside its 14th row from the bottom.
  const Bytes cut = readFileBytes(kSuite / "b/shortfile.bmp");
  const Bytes whole = readFileBytes(kSuite / "g/pal1.bmp");
  // The comparison below makes sense only if the short file is an exact beginning of the whole
  // one, so that is checked first.
  ASSERT_EQ(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut.size())), cut);
  TBitmap a, b;
  readBmp(cut.data(), cut.size(), a);
  readBmp(whole.data(), whole.size(), b);
  // A row of 127 one-bit pixels takes 16 bytes once padded to a multiple of 4. The 62 bytes before
  // the pixels are the 14-byte file header, the 40-byte info header and two table entries of 4
  // bytes.
  const int stride = 16, fullRows = (static_cast<int>(cut.size()) - 62) / stride;  // 13 rows and 3 bytes
  const int partialPixels = 3 * 8;
  for (int y = 0; y < 64; ++y) {
    // Rows are stored from the bottom up, so y = 63 is the first row in the file. Here y = 50 is
    // the row that was cut: its first 24 pixels are there and the remaining 103 must have value 0.
    const int fromBottom = 63 - y;
    for (int x = 0; x < 127; ++x) {
      const bool present = fromBottom < fullRows || (fromBottom == fullRows && x < partialPixels);
      ASSERT_EQ(a.PixelValue(x, y), present ? b.PixelValue(x, y) : 0u) << x << "," << y;
    }
  }
}

// ---- Header forms ------------------------------------------------------------

TEST(BmpReader, EveryInfoHeaderLengthGivesThePicture) {
  // A 3 × 2 picture with a 4-colour table, bottom row first.
  const std::vector<std::uint32_t> table = {K, R, G, B};
  // Each row is three index bytes and one byte of padding. The first four bytes are the bottom
  // row, so R, G, B end the expected list.
  const Bytes pixels = {1, 2, 3, 0, /**/ 0, 3, 1, 0};
  for (std::uint32_t size : {12u, 16u, 20u, 36u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    BmpPicture s;
    s.headerSize = size;
    s.width = 3;
    s.height = 2;
    s.bpp = 8;
    // The colour count ends at byte 36 of the info header, so shorter headers cannot hold it and
    // the reader has to assume all 256 entries.
    s.colorsUsed = size >= 36 ? 4 : 0;
    s.table = table;
    if (size < 36) s.table.resize(256, W);  // no colour count: a full table
    s.pixels = pixels;
    TBitmap bmp;
    ASSERT_EQ(readError(makeBmp(s), &bmp), "") << size;
    EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{K, B, R, R, G, B})) << size;
    // Only the 12-byte header marks the bitmap as OS/2; the 64-byte one does not.
    EXPECT_EQ(bmp.Os2Header(), size == 12) << size;
    EXPECT_EQ(bmp.BitsPerPixel(), 8);
  }
}

TEST(BmpReader, TopDownRowsAndEveryDepth) {
  struct Case {
    int bpp;
    std::vector<std::uint32_t> table;
    Bytes rows;  // two rows of 2 pixels, top row first, each padded to 4 bytes
    std::vector<std::uint32_t> want;
  };
  // Values are packed from the high bits down: at 1 bit 0x80 is white then black, at 4 bits 0x12
  // is entry 1 then entry 2. The 16-bit values are little-endian 5-5-5, so 0x00, 0x7C is 0x7C00,
  // pure red. At 24 and 32 bits blue comes first.
  const Case cases[] = {
      {1, {K, W}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}, {W, K, K, W}},
      {4, {K, R, G, B}, {0x12, 0, 0, 0, 0x30, 0, 0, 0}, {R, G, B, K}},
      {8, {K, R, G, B}, {3, 2, 0, 0, 1, 0, 0, 0}, {B, G, R, K}},
      {16, {}, {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0xFF, 0x7F}, {R, B, G, W}},
      {24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}, {R, G, B, W}},
      {32, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}, {R, G, B, K}},
  };
  for (const Case& c : cases) {
    BmpPicture s;
    s.width = 2;
    // A negative height means that the top row is stored first; the picture still has 2 rows.
    s.height = -2;
    s.bpp = c.bpp;
    s.table = c.table;
    s.colorsUsed = static_cast<std::uint32_t>(c.table.size());
    s.pixels = c.rows;
    TBitmap bmp;
    ASSERT_EQ(readError(makeBmp(s), &bmp), "") << c.bpp;
    EXPECT_EQ(colours(bmp), c.want) << c.bpp;
    EXPECT_EQ(bmp.BitsPerPixel(), c.bpp);
  }
}

TEST(BmpReader, BitFieldMasksAfterTheHeaderOrInsideIt) {
  const std::vector<std::uint32_t> m565 = {0xF800, 0x07E0, 0x001F};
  // One row: red, green, blue, white in 5-6-5, padded.
  const Bytes row = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
  struct Case {
    std::uint32_t headerSize;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
  };
  // Compression 3 brings three masks and compression 6 a fourth for alpha. After a 40-byte header
  // they lie between header and pixels, so miscounting them would shift the pixel data by 4 bytes.
  const Case cases[] = {
      {40, 3, m565},                      // three masks after the header
      {40, 6, {0xF800, 0x07E0, 0x001F, 0}},  // and the alpha mask
      {52, 3, m565},                      // inside a 52-byte header
      {56, 6, {0xF800, 0x07E0, 0x001F, 0}},
      {108, 3, m565},
      {124, 3, m565},
  };
  for (const Case& c : cases) {
    BmpPicture s;
    s.headerSize = c.headerSize;
    s.width = 4;
    s.bpp = 16;
    s.compression = c.compression;
    s.masks = c.masks;
    s.pixels = row;
    TBitmap bmp;
    ASSERT_EQ(readError(makeBmp(s), &bmp), "") << c.headerSize;
    EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, G, B, W})) << c.headerSize;
    // Only the three colour masks are compared, so a fourth mask in the file must not change the
    // result.
    EXPECT_EQ(bmp.Masks(), (TBitFields{0xF800, 0x07E0, 0x001F})) << c.headerSize;
  }
  // Masks in a longer header are ignored without bit-field compression.
  BmpPicture plain;
  plain.headerSize = 108;
  plain.width = 1;
  plain.bpp = 16;
  plain.masks = m565;
  // The value 0x7C00 is pure red as 5-5-5. Read with the 5-6-5 masks it would be red 15 of 31 and
  // green 32 of 63, so the colour shows which layout was used.
  plain.pixels = {0x00, 0x7C, 0, 0};
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(plain), &bmp), "");
  EXPECT_FALSE(bmp.Masks().present());
  EXPECT_EQ(rgbOf(bmp.PixelColor(0, 0)), R);
}

TEST(BmpReader, ColourTables) {
  BmpPicture s;
  s.width = 4;
  s.bpp = 8;
  s.pixels = {0, 1, 2, 9};
  // A short table: an index past it shows black.
  s.colorsUsed = 3;
  s.table = {W, R, G};
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{W, R, G, K}));
  EXPECT_EQ(bmp.Palette().size(), 3u);

  // A count larger than the depth allows reads only that many entries.
  BmpPicture big;
  big.width = 2;
  big.bpp = 1;
  // A 1-bit pixel can select only two entries. Trusting this count would put the end of the table
  // far beyond the end of the file.
  big.colorsUsed = 0x12345678;
  big.table = {R, G};
  big.pixels = {0x40, 0, 0, 0};
  ASSERT_EQ(readError(makeBmp(big), &bmp), "");
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, G}));

  // An OS/2 file whose pixels begin before 256 entries: the table is shorter.
  BmpPicture os2;
  // This header has no colour count, and 256 entries of 3 bytes would need 768 bytes. The pixel
  // offset leaves room for three, and the palette has to stop there.
  os2.headerSize = 12;
  os2.width = 2;
  os2.bpp = 8;
  os2.table = {B, G, R};
  os2.pixels = {2, 0, 0, 0};
  ASSERT_EQ(readError(makeBmp(os2), &bmp), "");
  EXPECT_EQ(bmp.Palette().size(), 3u);
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, B}));

  // A pixel offset of 0: the pixels follow the table.
  s.offBits = 0;
  // This is the short-table picture from the top of the test. The same colours come out only if
  // the pixels are looked for after three entries and not after a full table.
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{W, R, G, K}));
}

TEST(BmpReader, PixelDataAtItsOffsetAfterAGap) {
  BmpPicture s;
  s.width = 1;
  // Pixels taken from directly behind the headers, at byte 54, would be the grey 0xAAAAAA instead
  // of red.
  s.pixels = {0xAA, 0xAA, 0xAA, 0xAA, /* pixels at 58: */ 0, 0, 255, 0};
  s.offBits = 54 + 4;
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(rgbOf(bmp.PixelColor(0, 0)), R);
}

// ---- Failures ----------------------------------------------------------------

TEST(BmpReader, EmptyFileGivesAnEmptyBitmap) {
  // The target starts with a size and depth of its own, so that the checks show it was reset and
  // not just left alone.
  TBitmap bmp(5, 5, 8, 1);
  const std::uint8_t none = 0;
  readBmp(&none, 0, bmp);
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
}

// The three pictures cover what can lie between the header and the pixels: a colour table, a set
// of masks, and the table of a 12-byte header.
TEST(BmpReader, EveryCutInsideTheHeadersIsAReadErrorAndInsideThePixelsAPicture) {
  BmpPicture pal;
  pal.width = 3;
  pal.height = 2;
  pal.bpp = 8;
  pal.colorsUsed = 2;
  pal.table = {R, G};
  pal.pixels = {1, 1, 1, 0, 0, 1, 0, 0};
  BmpPicture fields;
  fields.width = 2;
  fields.bpp = 32;
  fields.compression = 3;
  fields.masks = {0xFF0000, 0xFF00, 0xFF};
  fields.pixels = Bytes(8, 0x7F);
  BmpPicture core;
  core.headerSize = 12;
  core.width = 2;
  core.height = 2;
  core.bpp = 1;
  core.table = {K, W};
  core.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  for (const BmpPicture& s : {pal, fields, core}) {
    const Bytes whole = makeBmp(s);
    // The first length at which everything before the pixels is present. A file cut exactly here
    // has no pixel at all and must still open, while one byte less is an error.
    const std::size_t dataStart = whole.size() - s.pixels.size();
    // Starts at 1 because a file of length 0 is not an error but gives an empty bitmap.
    for (std::size_t n = 1; n <= whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
      EXPECT_EQ(readError(cut), n < dataStart ? kStreamReadError : "") << "cut at " << n << " of " << whole.size();
    }
  }
}

TEST(BmpReader, RefusedHeaders) {
  // Builds a 2 × 2 picture of 24 bits with all its 16 pixel bytes and lets the caller change it,
  // so that a refusal comes from that change.
  auto with = [](auto change) {
    BmpPicture s;
    s.width = 2;
    s.height = 2;
    s.pixels = Bytes(16, 0);
    change(s);
    return makeBmp(s);
  };
  Bytes wrongSignature = with([](BmpPicture&) {});
  wrongSignature[1] = 'A';
  // Where a change needs more data, the case supplies it, so that running out of bytes cannot hide
  // the reason tested. The 4096-byte header gets 8000 bytes behind it, and the run-length cases
  // get a full table of 16 or 256 entries.
  const std::pair<const char*, Bytes> invalid[] = {
      {"signature", wrongSignature},
      {"header size 13", with([](BmpPicture& s) { s.headerSize = 13; })},
      {"header size 0", with([](BmpPicture& s) { s.headerSize = 0; })},
      {"header size 66", with([](BmpPicture& s) { s.headerSize = 66; })},
      {"header size 4096", with([](BmpPicture& s) { s.headerSize = 4096; s.pixels.resize(8000); })},
      {"planes 0", with([](BmpPicture& s) { s.planes = 0; })},
      {"planes 2", with([](BmpPicture& s) { s.planes = 2; })},
      {"depth 0", with([](BmpPicture& s) { s.bpp = 0; })},
      {"depth 2", with([](BmpPicture& s) { s.bpp = 2; })},
      {"depth 15", with([](BmpPicture& s) { s.bpp = 15; })},
      {"depth 64", with([](BmpPicture& s) { s.bpp = 64; })},
      {"core header at 16 bits", with([](BmpPicture& s) { s.headerSize = 12; s.bpp = 16; })},
      {"core header at 32 bits", with([](BmpPicture& s) { s.headerSize = 12; s.bpp = 32; })},
      {"jpeg", with([](BmpPicture& s) { s.compression = 4; })},
      {"png", with([](BmpPicture& s) { s.compression = 5; })},
      {"compression 7", with([](BmpPicture& s) { s.compression = 7; })},
      {"rle8 at 4 bits", with([](BmpPicture& s) { s.compression = 1; s.bpp = 4; s.table.resize(16); })},
      {"rle4 at 8 bits", with([](BmpPicture& s) { s.compression = 2; s.bpp = 8; s.table.resize(256); })},
      {"bit fields at 24 bits", with([](BmpPicture& s) { s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; })},
      {"bit fields without masks", with([](BmpPicture& s) { s.compression = 3; s.bpp = 16; s.masks = {0, 0, 0}; })},
      {"width 0", with([](BmpPicture& s) { s.width = 0; })},
      {"width -2", with([](BmpPicture& s) { s.width = -2; })},
      {"height 0", with([](BmpPicture& s) { s.height = 0; })},
      {"top-down rle", with([](BmpPicture& s) { s.compression = 1; s.bpp = 8; s.height = -2; s.table.resize(256); })},
  };
  for (const auto& [what, bytes] : invalid) EXPECT_EQ(readError(bytes), kBitmapNotValid) << what;

  // These headers hold acceptable values but point to bytes the file does not have, so the message
  // is the read error and not the one for an invalid bitmap.
  const std::pair<const char*, Bytes> truncated[] = {
      {"masks cut", [] {
         BmpPicture s;
         s.bpp = 16;
         s.compression = 3;
         s.masks = {0xF800, 0x7E0};  // the blue mask is missing, and so is everything after
         return makeBmp(s);
       }()},
      {"pixels start past the end", with([](BmpPicture& s) { s.offBits = 1000; })},
  };
  for (const auto& [what, bytes] : truncated) EXPECT_EQ(readError(bytes), kStreamReadError) << what;
}

TEST(BmpReader, SizesBeyondMemoryAreRefusedBeforeAnyStorageIsMade) {
  // Several sizes are chosen to overflow careless arithmetic: 1 << 26 times 64 is 2^32 pixels,
  // which is 0 in 32 bits, and INT_MIN has no positive counterpart in an int.
  const std::pair<std::int32_t, std::int32_t> sizes[] = {
      {100000, 100000}, {INT_MAX, 1}, {1, INT_MAX}, {70000, INT_MIN}, {1 << 26, 64}};
  for (auto [w, h] : sizes) {
    BmpPicture s;
    s.width = w;
    s.height = h;
    s.pixels = Bytes(64, 0);
    // The counter is compared before and after the read, so a picture refused only after its tiles
    // were made would be noticed.
    const std::size_t before = TBitmap::TileBytesAllocated();
    EXPECT_EQ(readError(makeBmp(s)), kTooBig) << w << " x " << h;
    EXPECT_EQ(TBitmap::TileBytesAllocated(), before);
  }
  // The largest size allowed in 8 bits, cut short to nothing: a picture made
  // of one shared tile.
  BmpPicture s;
  s.width = 16384;
  s.height = 16384;
  s.bpp = 8;
  // The single entry is green, so that missing pixels, which have value 0, show as green. Black
  // would mean that they had not gone through the table.
  s.table = {G};
  s.colorsUsed = 1;
  TBitmap bmp;
  const std::size_t before = TBitmap::TileBytesAllocated();
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(bmp.Width(), 16384);
  EXPECT_EQ(bmp.DistinctTiles(), 1u);
  // At 8 bits a pixel is one byte, so one tile takes kTile × kTile bytes, against the 268,435,456
  // that the full picture would need.
  EXPECT_LE(TBitmap::TileBytesAllocated() - before, std::size_t{TBitmap::kTile * TBitmap::kTile});
  EXPECT_EQ(rgbOf(bmp.PixelColor(16383, 0)), G);
}

TEST(BmpReader, FailureLeavesTheTargetUntouched) {
  TBitmap bmp;
  bmp.SetFormat(8, {R, G});
  bmp.SetSize(7, 5, 1);
  // Taken before the read, so that the last check can tell that a failed read does not replace the
  // canvas object that a caller may be holding.
  TCanvas* canvas = &bmp.Canvas();
  BmpPicture s;
  s.planes = 3;
  s.pixels = Bytes(4, 0);
  EXPECT_EQ(readError(makeBmp(s), &bmp), kBitmapNotValid);
  EXPECT_EQ(bmp.Width(), 7);
  EXPECT_EQ(bmp.BitsPerPixel(), 8);
  EXPECT_EQ(bmp.Palette(), (std::vector<std::uint32_t>{R, G}));
  EXPECT_EQ(bmp.PixelValue(6, 4), 1u);
  EXPECT_EQ(&bmp.Canvas(), canvas);
}

// ---- Run-length compression --------------------------------------------------

namespace {
// An RLE8 or RLE4 file with the colour table white, red, green, blue.
BmpPicture rleFile(int width, int height, int bpp, Bytes data) {
  // The depth must be 8 or 4, since it also selects the compression: 1 for RLE8 and 2 for RLE4.
  BmpPicture s;
  s.width = width;
  s.height = height;
  s.bpp = bpp;
  s.compression = bpp == 8 ? 1 : 2;
  s.colorsUsed = 4;
  // Entry 0 is white and the table has no black, so black in a result can only be a pixel that the
  // data skipped or an index past the table.
  s.table = {W, R, G, B};
  s.pixels = std::move(data);
  return s;
}
}  // namespace

TEST(BmpReader, Rle8RunsLiteralsEndOfLineDeltaAndEnd) {
  // The delta counts from the current position. After the blue pixel at x = 0 that is x = 1, so 2
  // right and 1 up leads to x = 3 in the third row from the bottom, where the two green pixels
  // fill the row to its end.
  const BmpPicture s = rleFile(5, 4, 8,
                           {
                               2, 1, 0, 3, 2, 3, 2, 0, 0, 0,  // bottom row: a run, a literal of 3 with its pad byte
                               1, 3, 0, 2, 2, 1,              // one pixel, then 2 right and 1 up
                               2, 2, 0, 0,                    // two pixels from x = 3
                               7, 1, 0, 1,                    // a run longer than the row: clipped; the end
                               5, 2,                          // after the end: not read
                           });
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  // The result is 24 bits without a palette, which lets skipped pixels be black even though this
  // table has no such colour.
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
  EXPECT_TRUE(bmp.Palette().empty());
  // Pixels the data skips are black.
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{
                              R, R, R, R, R,  //
                              K, K, K, G, G,  //
                              B, K, K, K, K,  //
                              R, R, G, B, G,
                          }));
}

TEST(BmpReader, Rle4AlternatesNibblesAndPadsLiterals) {
  // A run repeats its two nibbles in turn, so 3, 0x12 gives entries 1, 2, 1. Literals are padded
  // to an even number of bytes: three nibbles fill 2 bytes and need no padding, five take 3 bytes
  // and one more. The last pixel of the top row gets no data and stays black.
  const BmpPicture s = rleFile(6, 2, 4,
                           {
                               3, 0x12, 0, 3, 0x31, 0x20, 0, 0,  // bottom row: R G R, then a literal B R G
                               0, 5, 0x12, 0x31, 0x20, 0,  // top row: a literal of 5 with its pad byte, no end code
                           });
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{R, G, B, R, G, K, /**/ R, G, R, B, R, G}));
}

TEST(BmpReader, HostileRleGivesADefinedPicture) {
  struct Case {
    const char* what;
    int bpp;
    Bytes data;
    std::vector<std::uint32_t> want;  // 4 × 2, top row first
  };
  // Data beyond the right edge is consumed but not drawn, and the row does not wrap: after a delta
  // to x = 200 a run draws nothing, and the next end of line starts the row above at x = 0. A move
  // above the top row ends the picture. Data that stops inside a code keeps what it had already
  // given, so a literal of 5 with two bytes left draws two pixels. The run 4, 0xF1 alternates
  // entry 15, which is black here, with entry 1.
  const Case cases[] = {
      {"index past the table", 8, {1, 1, 2, 9, 1, 2}, {K, K, K, K, R, K, K, G}},
      {"run past the row does not wrap", 8, {6, 1, 1, 2}, {K, K, K, K, R, R, R, R}},
      {"delta past the right edge", 8, {0, 2, 200, 0, 2, 1, 0, 0, 1, 3}, {B, K, K, K, K, K, K, K}},
      {"delta past the top ends", 8, {1, 1, 0, 2, 0, 200, 1, 2}, {K, K, K, K, R, K, K, K}},
      {"literal past the row", 8, {0, 6, 1, 2, 3, 1, 2, 3}, {K, K, K, K, R, G, B, R}},
      {"literal cut short", 8, {0, 5, 1, 2}, {K, K, K, K, R, G, K, K}},
      {"delta cut short", 8, {1, 3, 0, 2, 1}, {K, K, K, K, B, K, K, K}},
      {"odd byte at the end", 8, {1, 2, 3}, {K, K, K, K, G, K, K, K}},
      {"more lines than the picture", 8, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0}, {G, K, K, K, R, K, K, K}},
      {"rle4 literal past the row", 4, {0, 7, 0x12, 0x31, 0x23, 0x10}, {K, K, K, K, R, G, B, R}},
      {"rle4 index past the table", 4, {4, 0xF1}, {K, K, K, K, K, R, K, R}},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    ASSERT_EQ(readError(makeBmp(rleFile(4, 2, c.bpp, c.data)), &bmp), "") << c.what;
    EXPECT_EQ(colours(bmp), c.want) << c.what;
  }
}

// The data is only the end code, so no pixel is drawn. All of them are black and not red, the
// colour of entry 0: run-length pictures differ here from uncompressed ones that are cut short.
TEST(BmpReader, WideRleFileEndingAtOnceSharesOneTile) {
  BmpPicture s;
  s.width = 16000;
  s.height = 16000;
  s.bpp = 8;
  s.compression = 1;
  s.table = {R};
  s.colorsUsed = 1;
  s.pixels = {0, 1};
  TBitmap bmp;
  ASSERT_EQ(readError(makeBmp(s), &bmp), "");
  EXPECT_EQ(bmp.DistinctTiles(), 1u);
  EXPECT_EQ(rgbOf(bmp.PixelColor(15999, 15999)), K);
}

// ---- Reading from a file -----------------------------------------------------

TEST(BmpFileReader, GivesWhatReadingFromMemoryGives) {
  // Every suite file, and a picture of several 1 MiB pieces, whole and cut
  // inside its second piece.
  std::vector<std::pair<std::string, Bytes>> files;
  for (const char* folder : {"g", "b"}) {
    for (const auto& e : std::filesystem::directory_iterator(kSuite / folder)) {
      files.emplace_back(e.path().filename().string(), readFileBytes(e.path()));
    }
  }
  BmpPicture big;
  big.width = 700;
  big.height = 900;
  // A row of 700 pixels is 2100 bytes, already a multiple of 4, so there is no padding.
  big.pixels.resize(static_cast<std::size_t>(2100) * 900);
  // The pattern does not repeat at the piece size: byte 0 is 0 and byte 1048576 is 102. A piece
  // put in the wrong place would therefore change the pixels.
  for (std::size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = static_cast<std::uint8_t>(i * 7 / 5);
  const Bytes whole = makeBmp(big);
  files.emplace_back("big", whole);
  // After the 54 bytes of headers this leaves 714 whole rows and 547 bytes of the next, so the cut
  // falls inside a pixel as well.
  files.emplace_back("big cut", Bytes(whole.begin(), whole.begin() + 1500001));
  files.emplace_back("empty", Bytes{});

  TempDir dir;
  for (const auto& [name, bytes] : files) {
    writeFileBytes(dir / "f.bmp", bytes);
    TBitmap fromMemory, fromFile;
    const std::string memoryError = readError(bytes, &fromMemory);
    std::string fileError;
    const int fd = ::open((dir / "f.bmp").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The error is caught here so that the descriptor is closed in either case; the message is
    // then compared with the one from memory.
    try {
      readBmpFile(fd, bytes.size(), fromFile);
    } catch (const EGraphicsError& e) {
      fileError = e.what();
    }
    ::close(fd);
    EXPECT_EQ(fileError, memoryError) << name;
    EXPECT_EQ(fromFile.BitsPerPixel(), fromMemory.BitsPerPixel()) << name;
    EXPECT_EQ(fromFile.Palette(), fromMemory.Palette()) << name;
    // Compares the stored values. With the depth and palette checked above, this also covers files
    // that fail in both ways, whose two targets must still be alike.
    EXPECT_EQ(pixelValues(fromFile), pixelValues(fromMemory)) << name;
  }
}

TEST(BmpFileReader, FileShorterThanItsSizeSaidIsCutShort) {
  BmpPicture s;
  s.width = 2;
  s.height = 2;
  // The complete picture has two rows of 8 bytes. The bottom row is whole, but the top one stops
  // after its first pixel, 5 bytes early.
  s.pixels = {0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0};
  const Bytes bytes = makeBmp(s);
  TempDir dir;
  writeFileBytes(dir / "f.bmp", bytes);
  const int fd = ::open((dir / "f.bmp").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TBitmap bmp;
  // The size given is that of the complete file, 70 bytes, while the descriptor yields only 65.
  // The end met early counts as a cut inside the pixels, so the second pixel of the top row is
  // black and nothing is thrown.
  EXPECT_NO_THROW(readBmpFile(fd, bytes.size() + 5, bmp));
  ::close(fd);
  EXPECT_EQ(colours(bmp), (std::vector<std::uint32_t>{B, K, R, G}));
}
