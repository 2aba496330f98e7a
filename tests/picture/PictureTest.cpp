// The picture object: the loading rules (extension, opening, formats, an
// untouched picture on failure) and the saving rules (BMP whatever the name,
// replacing files safely, the failure messages).
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AddressSpace.h"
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
// Turns the outcome of a load into a string a test can compare: the text of the EGraphicsError, or
// "" when nothing was thrown. An exception of another type is not caught here and fails the
// calling test.
std::string loadError(TPicture& picture, const std::string& path) {
  try {
    picture.LoadFromFile(path);
  } catch (const EGraphicsError& e) {
    return e.what();
  }
  return "";
}

// Same contract for saving. Since "" stands for success, tests assert on it before they look at
// the written file.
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
    // The remainder keeps each value inside the four-entry colour table: pixel (3, 2) gets (3 + 4)
    // % 4 = 3. The shift by two per row makes neighbouring rows differ, so rows in the wrong order
    // show up.
    for (int x = 0; x < w; ++x) b->SetPixelValue(x, y, static_cast<std::uint32_t>((x + 2 * y) % 4));
  }
  return b;
}

// Each resize pads with zeros to an absolute offset, so the signature lands at byte 40 and the
// total is 88 bytes, the size that the second field states.
Bytes emfHeader() {
  Bytes b;
  put32(b, 1);   // header record
  put32(b, 88);  // its size
  b.resize(40, 0);
  put32(b, 0x464D4520);  // " EMF"
  b.resize(88, 0);
  return b;
}

// Without the leading 22-byte block the result is 18 bytes long, with it 40.
Bytes wmfHeader(bool placeable) {
  Bytes b;
  if (placeable) {
    put32(b, 0x9AC6CDD7);
    b.resize(22, 0);
  }
  put16(b, 1);
  put16(b, 9);
  put16(b, 0x300);
  // This padding is relative, unlike the one above, because the three words before it start at
  // byte 0 or at byte 22: 6 bytes plus 12 make the 18 of the header in both cases.
  b.resize(b.size() + 12, 0);
  return b;
}

std::vector<std::string> folderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Saves under a file size limit, which makes the write fail part-way as a
// full disk would: with the limit's signal ignored, the write is refused;
// with its default action, the program is killed in the middle of it.
std::string saveWithSizeLimit(const TPicture& picture, const std::string& path, bool killed = false) {
  struct rlimit was {};
  getrlimit(RLIMIT_FSIZE, &was);
  const auto oldHandler = signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = saveError(picture, path);
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, oldHandler);
  return error;
}

// The superuser may write into any folder and read any file. While this
// lives, this thread is refused as everybody else is (a process without the
// privilege keeps running as it is).
class WithoutSuperuserAccess {
 public:
  WithoutSuperuserAccess() {
    if (syscall(SYS_capget, &header_, was_) != 0) return;
    __user_cap_data_struct now[2] = {was_[0], was_[1]};
    now[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, now) == 0;
  }
  ~WithoutSuperuserAccess() {
    if (dropped_) syscall(SYS_capset, &header_, was_);
  }
  WithoutSuperuserAccess(const WithoutSuperuserAccess&) = delete;
  WithoutSuperuserAccess& operator=(const WithoutSuperuserAccess&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct was_[2] = {};
  bool dropped_ = false;
};

// A folder that takes no new files, around a file that may be written.
struct LockedFolder {
  TempDir dir;
  std::string file = dir / "locked/old.bmp";
  explicit LockedFolder(const Bytes& content) {
    fs::create_directory(dir.path / "locked");
    writeFileBytes(file, content);
    fs::permissions(dir.path / "locked", fs::perms(0555));
  }
  // Opened again first, so that the folder can go.
  ~LockedFolder() { fs::permissions(dir.path / "locked", fs::perms(0755)); }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  std::vector<std::string> entries() const { return folderEntries(dir.path / "locked"); }
};
}  // namespace

// Slash, backslash and colon all end the name part: "D:name.x:stream" has no extension because its
// dot stands before the last colon. A leading dot counts like any other, so "/home/a/.bmp" gives
// "bmp", and the letters keep their case.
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
      {dir / "big.bmp", cannotMakeBitmapMessage()},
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

// A header that claims more than a bitmap can hold is refused with the
// platform's error for memory before any of the bitmap's storage is made.
TEST(PictureLoad, BitmapPastTheLimitsIsRefusedAtOnceWithThePlatformsMemoryError) {
  TempDir dir;
  const struct {
    std::uint32_t header;
    std::int32_t width, height;
    int bpp;
  } huge[] = {{40, 1, INT32_MIN, 24}, {40, INT32_MAX, 1, 24}, {40, 46341, 46341, 8}, {12, 65535, 65535, 24}};
  for (const auto& h : huge) {
    BmpPicture s;
    s.headerSize = h.header;
    s.width = h.width;
    s.height = h.height;
    s.bpp = h.bpp;
    if (h.bpp == 8) s.table = {0xFFFFFF};
    s.pixels = Bytes(64, 0);
    writeFileBytes(dir / "huge.bmp", makeBmp(s));
    TPicture picture;
    const std::size_t before = TBitmap::TileBytesAllocated();
    EXPECT_EQ(loadError(picture, dir / "huge.bmp"),
              "Win32 Error.  Code: 8.\nNot enough storage is available to process this command")
        << h.width << " x " << h.height;
    EXPECT_EQ(TBitmap::TileBytesAllocated(), before);
  }
}

// Memory that runs out while the pixels are read is the platform's error
// for memory as well. Run in a child process, with the address space limited
// to a little above what it takes; its exit code tells which check failed.
TEST(PictureLoad, MemoryThatRunsOutWhileReadingIsThePlatformsMemoryError) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "an address-space limit means nothing to a program with a sanitizer's shadow memory";
#endif
  TempDir dir;
  BmpPicture s;
  s.width = 3000;
  s.height = 3000;
  s.pixels = Bytes(std::size_t{3000} * 3000 * 3, 0x5A);  // every tile written
  writeFileBytes(dir / "large.bmp", makeBmp(s));
  s.pixels = {};
  const std::string path = dir / "large.bmp";
  const auto openWithoutMemory = [&path]() -> int {
    rlimit tight{};
    getrlimit(RLIMIT_AS, &tight);
    tight.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + 8 * 1024 * 1024);
    if (setrlimit(RLIMIT_AS, &tight) != 0) return 10;
    TPicture picture;
    return loadError(picture, path) == cannotMakeBitmapMessage() ? 0 : 11;
  };
  EXPECT_EXIT(_exit(openWithoutMemory()), ::testing::ExitedWithCode(0), "");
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
  const WithoutSuperuserAccess asUser;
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
  // Pen width and position are moved away from their defaults on the old canvas. Finding 1 and (0,
  // 0) after the load then proves that the canvas is new and that nothing was carried over.
  picture.Bitmap().Canvas().Pen.Width = 9;
  picture.Bitmap().Canvas().MoveTo(5, 5);
  const TBitmap* old = &picture.Bitmap();
  ASSERT_EQ(loadError(picture, dir / "PICTURE.BMP"), "");
  // The old pointer is compared but not followed, since its bitmap may be gone. The addresses are
  // certain to differ only if the new bitmap is made before the old one is released.
  EXPECT_NE(&picture.Bitmap(), old);
  EXPECT_EQ(picture.Bitmap().Width(), 127);
  EXPECT_EQ(picture.Bitmap().BitsPerPixel(), 8);
  EXPECT_EQ(picture.Bitmap().Canvas().Pen.Width, 1);
  EXPECT_EQ(picture.Bitmap().Canvas().PenPos, (TPoint{0, 0}));
  EXPECT_EQ(picture.Bitmap().Canvas().Brush.Color(), clWhite);
}

// A file of zero bytes is not an error: it replaces the sample with a picture of 0 × 0 pixels.
TEST(PictureLoad, EmptyBmpFileGivesAnEmptyPictureThatSavesAsAnEmptyFile) {
  TempDir dir;
  writeFileBytes(dir / "empty.bmp", {});
  TPicture picture;
  picture.SetBitmap(samplePicture());
  ASSERT_EQ(loadError(picture, dir / "empty.bmp"), "");
  EXPECT_EQ(picture.Bitmap().Width(), 0);
  EXPECT_EQ(picture.Bitmap().Height(), 0);
  // A file of 100 bytes is already there, so a size of 0 afterwards proves that saving an empty
  // picture still replaces the contents and does not just skip the write.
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
  // None of these modes is the 0644 that a new file gets under the common umask 022, so a
  // replacement with default permissions is noticed. The owner can write in all three, which the
  // next round needs to refill the file.
  for (fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
    writeFileBytes(dir / "pic.bmp", Bytes(50, 1));
    fs::permissions(dir / "pic.bmp", mode);
    ASSERT_EQ(saveError(picture, dir / "pic.bmp"), "");
    EXPECT_EQ(fs::status(dir.path / "pic.bmp").permissions(), mode);
    EXPECT_EQ(readFileBytes(dir.path / "pic.bmp"), encodeBmp(picture.Bitmap()));
  }
  // Looked at after all three saves, so a temporary file left behind by one of them appears here
  // as an extra name.
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"pic.bmp"}));
}

TEST(PictureSave, NewFileTakesTheUsualPermissions) {
  TempDir dir;
  TPicture picture;
  picture.SetBitmap(samplePicture());
  // The mask is fixed so that the result does not depend on who runs the test: 0666 without 022 is
  // 0644. A file created privately as 0600 and then renamed would fail here. The mask is
  // process-wide, so it is restored before the assertion can leave the test.
  const mode_t was = umask(022);
  const std::string error = saveError(picture, dir / "new.bmp");
  umask(was);
  ASSERT_EQ(error, "");
  EXPECT_EQ(fs::status(dir.path / "new.bmp").permissions(), fs::perms(0644));
}

// link2.bmp leads through link.bmp to the target, and the relative target counts from the link's
// own folder, not from the current one. dangling.bmp names a file that does not exist yet, which
// the save has to create.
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
    // Renaming a new file onto the link's own name would turn the link into a plain file, so the
    // links are checked as well as the contents they lead to.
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
  TempDir dir;  // removed once the privilege is back
  const WithoutSuperuserAccess asUser;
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
  fs::permissions(dir / "locked", fs::perms(0755));  // so that it can go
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
  EXPECT_EQ(saveWithSizeLimit(picture, dir / "keep.bmp"), kStreamWriteError);
  EXPECT_EQ(readFileBytes(dir.path / "keep.bmp"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"keep.bmp"}));
}

// Written in place, the file is replaced whole whether the new picture is
// longer or shorter than the old one; a write that fails leaves the old one
// as it was, to the byte.
TEST(PictureSave, FileInAFolderThatTakesNoNewFilesIsReplacedOnlyWhole) {
  const WithoutSuperuserAccess asUser;
  const Bytes old = encodeBmp(*samplePicture(40, 30));
  for (const auto& [w, h] : {std::pair{60, 50}, std::pair{5, 3}}) {
    const LockedFolder folder(old);
    TPicture picture;
    picture.SetBitmap(samplePicture(w, h));
    struct stat was {}, now {};
    ASSERT_EQ(stat(folder.file.c_str(), &was), 0);
    ASSERT_EQ(saveError(picture, folder.file), "") << w;
    EXPECT_EQ(readFileBytes(folder.file), encodeBmp(picture.Bitmap())) << w;
    ASSERT_EQ(stat(folder.file.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "written in place";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"old.bmp"}));
  }
  const LockedFolder folder(old);
  TPicture big;
  big.SetBitmap(std::make_unique<TBitmap>(300, 200, 24, 0x123456));
  EXPECT_EQ(saveWithSizeLimit(big, folder.file), kStreamWriteError);
  EXPECT_EQ(readFileBytes(folder.file), old);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"old.bmp"}));
}

// The program killed in the middle of a save (by the file size limit's
// signal, at the write that passes it): the old picture is still there and
// opens as before, and nothing else is left in the folder.
TEST(PictureSave, KillInTheMiddleLeavesTheOldPictureAndNothingBeside) {
  const WithoutSuperuserAccess asUser;
  const Bytes old = encodeBmp(*samplePicture(40, 30));
  TPicture big;
  big.SetBitmap(std::make_unique<TBitmap>(300, 200, 24, 0x123456));
  TPicture before;
  TempDir dir;
  writeFileBytes(dir / "pic.bmp", old);
  before.LoadFromFile(dir / "pic.bmp");

  EXPECT_EXIT(saveWithSizeLimit(big, dir / "pic.bmp", true), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(readFileBytes(dir.path / "pic.bmp"), old);
  EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"pic.bmp"}));

  // In place the old content is whole, but the new file's end may already
  // stand behind it.
  const LockedFolder folder(old);
  EXPECT_EXIT(saveWithSizeLimit(big, folder.file, true), ::testing::KilledBySignal(SIGXFSZ), "");
  TPicture after;
  ASSERT_EQ(loadError(after, folder.file), "");
  EXPECT_EQ(pixelValues(after.Bitmap()), pixelValues(before.Bitmap()));
  const Bytes now = readFileBytes(folder.file);
  EXPECT_TRUE(now.size() >= old.size() && std::equal(old.begin(), old.end(), now.begin()));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"old.bmp"}));
}

// The bitmap is handed over and not copied, as the equal address shows. A null pointer installs an
// empty bitmap, so Bitmap() has an object to refer to in each of these states.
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
