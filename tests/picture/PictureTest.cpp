// The picture object: the loading rules (extension, opening, formats, an
// untouched picture on failure) and the saving rules (BMP whatever the name,
// replacing files safely, the failure messages).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CanvasScript.h"
#include "PictureFiles.h"
#include "graphics/TCanvas.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "graphics/Errors.h"
#include "picture/PngCodec.h"
#include "picture/TPicture.h"

using namespace picturetest;
namespace fs = std::filesystem;

namespace {
std::string loadError(TPicture& picture, const std::string& path) {
  try {
    picture.LoadFromFile(path);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

std::string saveError(const TPicture& picture, const std::string& path) {
  try {
    picture.SaveToFile(path);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

// A small 8-bit picture to recognise afterwards.
std::unique_ptr<TBitmap> samplePicture(int w = 9, int h = 7) {
  auto b = std::make_unique<TBitmap>();
  b->SetFormat(8, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b->SetPixelValue(x, y, static_cast<std::uint32_t>((x + 2 * y) % 4));
  }
  return b;
}

Bytes emfHeader() {
  Bytes b;
  put32(b, 1);   // header record
  put32(b, 88);  // its size
  b.resize(40, 0);
  put32(b, 0x464D4520);  // " EMF"
  b.resize(88, 0);
  return b;
}

Bytes wmfHeader(bool placeable) {
  Bytes b;
  if (placeable) {
    put32(b, 0x9AC6CDD7);
    b.resize(22, 0);
  }
  put16(b, 1);
  put16(b, 9);
  put16(b, 0x300);
  b.resize(b.size() + 12, 0);
  return b;
}

std::vector<std::string> folderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(PictureFileName, ExtensionIsTheTextAfterTheLastDotOfTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/picture.bmp", "bmp"}, {"PICTURE.BMP", "BMP"},     {"a.b.Ico", "Ico"},
      {"/dir.x/name", ""},            {"C:\\dir.x\\name", ""},     {"D:name.x:stream", ""},
      {"noext", ""},                  {"ends.", ""},               {"/home/a/.bmp", "bmp"},
      {"c:pic.wmf", "wmf"},           {"", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(pictureFileExtension(path), ext) << path;
}

TEST(PictureLoad, FailuresGiveTheirMessageAndLeaveThePictureUntouched) {
  TempDir dir;
  writeFileBytes(dir / "text.bmp", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'});
  writeFileBytes(dir / "cut.bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0});
  writeFileBytes(dir / "text.ico", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  writeFileBytes(dir / "a.emf", emfHeader());
  writeFileBytes(dir / "b.wmf", wmfHeader(true));
  writeFileBytes(dir / "c.WMF", wmfHeader(false));
  writeFileBytes(dir / "text.emf", Bytes(100, 'x'));
  writeFileBytes(dir / "short.wmf", Bytes(5, 0));
  writeFileBytes(dir / "big.bmp", readFileBytes(kSuite / "b/reallybig.bmp"));
  fs::create_directory(dir / "folder.bmp");
  writeFileBytes(dir / "picture.tif", readFileBytes(kSuite / "g/pal8.bmp"));
  writeFileBytes(dir / "bitmap.png", readFileBytes(kSuite / "g/pal8.bmp"));
  const std::string metafile = kMetafileMessage;
  const std::pair<std::string, std::string> cases[] = {
      {dir / "picture.tif", unknownExtensionMessage("tif")},
      {dir / "missing.TIF", unknownExtensionMessage("TIF")},
      {dir / "missing.PNG", cannotOpenFileMessage(dir / "missing.PNG")},
      {dir / "bitmap.png", kPngNotValid},
      {dir / "missing", unknownExtensionMessage("")},
      {dir / "missing.", unknownExtensionMessage("")},
      {dir / "missing.bmp", cannotOpenFileMessage(dir / "missing.bmp")},
      {dir / "missing.ico", cannotOpenFileMessage(dir / "missing.ico")},
      {dir / "folder.bmp", cannotOpenFileMessage(dir / "folder.bmp")},
      {dir / "text.bmp", kBitmapNotValid},
      {dir / "cut.bmp", kStreamReadError},
      {dir / "big.bmp", kOutOfResources},
      {dir / "text.ico", kIconNotValid},
      {dir / "a.emf", metafile},
      {dir / "b.wmf", metafile},
      {dir / "c.WMF", metafile},
      {dir / "text.emf", kMetafileNotValid},
      {dir / "short.wmf", kStreamReadError},
  };
  TPicture picture;
  picture.SetBitmap(samplePicture());
  TBitmap* before = &picture.Bitmap();
  const std::vector<std::uint32_t> pixels = pixelValues(*before);
  for (const auto& [path, message] : cases) {
    EXPECT_EQ(loadError(picture, path), message) << path;
    EXPECT_EQ(&picture.Bitmap(), before) << path;
    EXPECT_EQ(pixelValues(picture.Bitmap()), pixels) << path;
  }
}

TEST(PictureLoad, CannotOpenNamesTheFullPathOfARelativeName) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  TPicture picture;
  const std::string error = loadError(picture, "sub/none.bmp");
  fs::current_path(was);
  EXPECT_EQ(error, cannotOpenFileMessage(dir / "sub/none.bmp"));
}

TEST(PictureLoad, UnreadableFileCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  TempDir dir;
  writeFileBytes(dir / "secret.bmp", readFileBytes(kSuite / "g/pal8.bmp"));
  fs::permissions(dir / "secret.bmp", fs::perms::none);
  TPicture picture;
  EXPECT_EQ(loadError(picture, dir / "secret.bmp"), cannotOpenFileMessage(dir / "secret.bmp"));
}

TEST(PictureLoad, SuccessInstallsANewBitmapWithAFreshCanvas) {
  TempDir dir;
  writeFileBytes(dir / "PICTURE.BMP", readFileBytes(kSuite / "g/pal8.bmp"));
  TPicture picture;
  picture.SetBitmap(samplePicture());
  picture.Bitmap().Canvas().Pen.Width = 9;
  picture.Bitmap().Canvas().MoveTo(5, 5);
  const TBitmap* old = &picture.Bitmap();
  ASSERT_EQ(loadError(picture, dir / "PICTURE.BMP"), "");
  EXPECT_NE(&picture.Bitmap(), old);
  EXPECT_EQ(picture.Bitmap().Width(), 127);
  EXPECT_EQ(picture.Bitmap().BitsPerPixel(), 8);
  EXPECT_EQ(picture.Bitmap().Canvas().Pen.Width, 1);
  EXPECT_EQ(picture.Bitmap().Canvas().PenPos, (TPoint{0, 0}));
  EXPECT_EQ(picture.Bitmap().Canvas().Brush.Color(), clWhite);
}

TEST(PictureLoad, EmptyBmpFileGivesAnEmptyPictureThatSavesAsAnEmptyFile) {
  TempDir dir;
  writeFileBytes(dir / "empty.bmp", {});
  TPicture picture;
  picture.SetBitmap(samplePicture());
  ASSERT_EQ(loadError(picture, dir / "empty.bmp"), "");
  EXPECT_EQ(picture.Bitmap().Width(), 0);
  EXPECT_EQ(picture.Bitmap().Height(), 0);
  writeFileBytes(dir / "old.bmp", Bytes(100, 7));
  ASSERT_EQ(saveError(picture, dir / "old.bmp"), "");
  EXPECT_EQ(fs::file_size(dir / "old.bmp"), 0u);
}

// A name whose extension is a format the program writes gets that format,
// case ignored; the picture opens from it again with its pixels.
TEST(PictureSave, WritesTheFormatOfItsExtension) {
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(samplePicture());
  Bytes png;
  writePng(picture.Bitmap(), [&png](const std::uint8_t* d, std::size_t n) { png.insert(png.end(), d, d + n); });
  for (const std::string& name : {std::string("a.png"), std::string("b.PNG"), std::string("c.bmp.Png")}) {
    ASSERT_EQ(saveError(picture, dir / name), "") << name;
    EXPECT_EQ(readFileBytes(dir.path / name), png) << name;
    TPicture other;
    EXPECT_EQ(loadError(other, dir / name), "") << name;
    EXPECT_EQ(pixelValues(other.Bitmap()), pixelValues(picture.Bitmap())) << name;
  }
}

TEST(PictureSave, WritesBmpWhateverTheExtension) {
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(samplePicture());
  const Bytes expected = encodeBmp(picture.Bitmap());
  const std::string longest = std::string(251, 'n') + ".bmp";  // as long as a name may be
  for (const std::string& name : {std::string("a.bmp"), std::string("b.ico"), std::string("c.EMF"),
                                  std::string("d.wmf"), std::string("e.txt"), std::string("noext"),
                                  std::string("dot."), std::string("png"), std::string("f.png.tif"), longest}) {
    ASSERT_EQ(saveError(picture, dir / name), "") << name;
    EXPECT_EQ(readFileBytes(dir.path / name), expected) << name;
  }
  // Opening goes by the extension again: only the .bmp name opens.
  TPicture other;
  EXPECT_EQ(loadError(other, dir / "a.bmp"), "");
  EXPECT_EQ(pixelValues(other.Bitmap()), pixelValues(picture.Bitmap()));
  EXPECT_EQ(loadError(other, dir / "b.ico"), kIconNotValid);
  EXPECT_EQ(loadError(other, dir / "e.txt"), unknownExtensionMessage("txt"));
}

TEST(PictureSave, ReplacesAFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(samplePicture());
  for (fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
    writeFileBytes(dir / "pic.bmp", Bytes(50, 1));
    fs::permissions(dir / "pic.bmp", mode);
    ASSERT_EQ(saveError(picture, dir / "pic.bmp"), "");
    EXPECT_EQ(fs::status(dir.path / "pic.bmp").permissions(), mode);
    EXPECT_EQ(readFileBytes(dir.path / "pic.bmp"), encodeBmp(picture.Bitmap()));
  }
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"pic.bmp"}));
}

TEST(PictureSave, NewFileTakesTheUsualPermissions) {
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(samplePicture());
  const mode_t was = umask(022);
  const std::string error = saveError(picture, dir / "new.bmp");
  umask(was);
  ASSERT_EQ(error, "");
  EXPECT_EQ(fs::status(dir.path / "new.bmp").permissions(), fs::perms(0644));
}

TEST(PictureSave, WritesThroughSymbolicLinks) {
  TempDir dir;
  fs::create_directory(dir.path / "real");
  writeFileBytes(dir / "real/target.bmp", Bytes(10, 1));
  fs::create_symlink("real/target.bmp", dir.path / "link.bmp");
  fs::create_symlink("link.bmp", dir.path / "link2.bmp");
  fs::create_symlink(dir.path / "real/new.bmp", dir.path / "dangling.bmp");
  TPicture picture;
  picture.SetBitmap(samplePicture());
  const Bytes expected = encodeBmp(picture.Bitmap());
  for (const char* name : {"link2.bmp", "dangling.bmp"}) {
    ASSERT_EQ(saveError(picture, dir / name), "") << name;
    EXPECT_TRUE(fs::is_symlink(dir.path / name)) << name;
  }
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.bmp"));
  EXPECT_EQ(readFileBytes(dir.path / "real/target.bmp"), expected);
  EXPECT_EQ(readFileBytes(dir.path / "real/new.bmp"), expected);
  EXPECT_EQ(folderEntries(dir.path / "real"), (std::vector<std::string>{"new.bmp", "target.bmp"}));
}

TEST(PictureSave, CannotCreateTouchesNothing) {
  TempDir dir;
  writeFileBytes(dir / "readonly.bmp", Bytes(10, 1));
  fs::permissions(dir / "readonly.bmp", fs::perms(0444));
  fs::create_directory(dir / "folder.bmp");
  TPicture picture;
  picture.SetBitmap(samplePicture());
  for (const std::string& path : {dir / "missing/pic.bmp", dir / "readonly.bmp", dir / "folder.bmp"}) {
    EXPECT_EQ(saveError(picture, path), cannotCreateFileMessage(path));
  }
  EXPECT_EQ(readFileBytes(dir.path / "readonly.bmp"), Bytes(10, 1));
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"folder.bmp", "readonly.bmp"}));
  EXPECT_TRUE(fs::is_empty(dir.path / "folder.bmp"));
}

TEST(PictureSave, FolderWithoutAccessCannotTakeANewFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into every folder";
  TempDir dir;
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms(0555));
  TPicture picture;
  picture.SetBitmap(samplePicture());
  EXPECT_EQ(saveError(picture, dir / "locked/pic.bmp"), cannotCreateFileMessage(dir / "locked/pic.bmp"));
  // A writable file in such a folder cannot be replaced by a new one, so it
  // is written in place.
  fs::permissions(dir / "locked", fs::perms(0755));
  writeFileBytes(dir / "locked/old.bmp", Bytes(10, 1));
  fs::permissions(dir / "locked", fs::perms(0555));
  EXPECT_EQ(saveError(picture, dir / "locked/old.bmp"), "");
  EXPECT_EQ(readFileBytes(dir.path / "locked/old.bmp"), encodeBmp(picture.Bitmap()));
}

TEST(PictureSave, FullDiskIsAStreamWriteError) {
  TPicture picture;
  picture.SetBitmap(samplePicture());
  EXPECT_EQ(saveError(picture, "/dev/full"), kStreamWriteError);
}

TEST(PictureSave, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  writeFileBytes(dir / "keep.bmp", Bytes{'o', 'l', 'd'});
  TPicture picture;
  picture.SetBitmap(std::make_unique<TBitmap>(300, 200, 24, 0x123456));
  // A file size limit makes the write fail part-way, as a full disk would.
  struct rlimit was {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = saveError(picture, dir / "keep.bmp");
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, kStreamWriteError);
  EXPECT_EQ(readFileBytes(dir.path / "keep.bmp"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"keep.bmp"}));
}

TEST(PictureBitmap, SetBitmapInstallsItOrAnEmptyOne) {
  TPicture picture;
  EXPECT_EQ(picture.Bitmap().Width(), 0);
  EXPECT_EQ(picture.Bitmap().BitsPerPixel(), 24);
  auto b = samplePicture();
  TBitmap* raw = b.get();
  picture.SetBitmap(std::move(b));
  EXPECT_EQ(&picture.Bitmap(), raw);
  picture.SetBitmap(nullptr);
  EXPECT_EQ(picture.Bitmap().Width(), 0);
}

TEST(CanvasScriptLoad, LoadsByTheOpeningRulesAndRecordsTheErrorBoxText) {
  TempDir dir;
  writeFileBytes(dir / "pic.bmp", readFileBytes(kSuite / "g/pal8.bmp"));
  writeFileBytes(dir / "bad.bmp", Bytes(20, 'x'));
  const CanvasScriptResult r = runCanvasScript(
      "new 3 3 24\n"
      "pen solid 5 ff0000\n"
      "load pic.bmp\n"         // relative to the script's folder
      "getpixel 0 0\n"
      "load missing.bmp\n"
      "load pic.txt\n"
      "load bad.bmp\n"
      "getpixel 126 63\n"      // still the loaded picture
      "moveto 0 10\n"
      "lineto 5 10\n"          // with a fresh canvas: one pixel wide, black
      "getpixel 2 10\n"
      "getpixel 2 11\n",
      dir.path, pictureFileLoader());
  ASSERT_TRUE(r.ok) << r.error;
  TBitmap reference;
  const Bytes bytes = readFileBytes(kSuite / "g/pal8.bmp");
  readBmp(bytes.data(), bytes.size(), reference);
  EXPECT_EQ(r.pixelLines, (std::vector<std::string>{
                              "pixel 0 0 " + hex6(reference.PixelColor(0, 0)),
                              "error " + cannotOpenFileMessage(dir / "missing.bmp") + ".",
                              "error " + unknownExtensionMessage("txt"),
                              "error " + std::string(kBitmapNotValid) + ".",
                              "pixel 126 63 " + hex6(reference.PixelColor(126, 63)),
                              "pixel 2 10 000000",
                              "pixel 2 11 " + hex6(reference.PixelColor(2, 11)),
                          }));
}
