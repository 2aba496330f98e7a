// The error box every handler reports through, and a handler that runs out of
// memory in the middle of a stroke or of a copy.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <fstream>
#include <new>
#include <stdexcept>

#include "AddressSpace.h"
#include "ClipboardTestSupport.h"
#include "WindowFixture.h"
#include "graphics/Errors.h"
#include "picture/TPicture.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"
#include "ui/QtPlatform.h"

TEST(ErrorBoxText, FullStopUnlessEmptyOrEndingInACharacterNotAboveTheFullStop) {
  const std::pair<const char*, const char*> cases[] = {
      {"Stream read error", "Stream read error."},
      {"", ""},
      {"Unknown picture file extension (.%s)", "Unknown picture file extension (.%s)"},
      {"Done.", "Done."},
      {"a-", "a-"},
      {"a!", "a!"},
      {"a/", "a/."},
      {"Soubor nelze uložit: ž", "Soubor nelze uložit: ž."},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(errorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
  }
}

TEST(ErrorGuard, ReportsWhatLeavesTheHandlerAndReturns) {
  QStringList shown;
  setErrorBoxHook([&](const QString& t) { shown.push_back(t); });
  guarded([] { throw EGraphicsError("Cannot create file /x/a.bmp"); });
  guarded([] { throw std::bad_alloc(); });
  guarded([] { throw EOutOfResources(); });
  guarded([] { throw std::runtime_error(""); });
  int ran = 0;
  guarded([&] { ++ran; });
  setErrorBoxHook({});
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(shown, (QStringList{"Cannot create file /x/a.bmp.", QString::fromLatin1(kOutOfMemory) + ".", QString::fromLatin1(kOutOfResources) + ".", ""}));
}

class ErrorGuardWindow : public WindowTest {};

// A fill of a large picture whose tiles the memory left cannot hold, run in
// a child process; its exit code tells which check failed.
TEST_F(ErrorGuardWindow, OutOfMemoryInAStrokeIsReportedAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto fillWithoutMemory = [this]() -> int {
    // A speck in every tile: no tile is one colour, so the fill has to copy
    // each tile it paints.
    auto speckled = whiteBitmap(4000, 3000);
    for (int y = 5; y < 3000; y += TBitmap::kTile) {
      for (int x = 5; x < 4000; x += TBitmap::kTile) speckled->SetPixelValue(x, y, 0);
    }
    w->imgkresleni->setBitmap(std::move(speckled));
    w->editor().barvapera = rgbColor(255, 0, 0);
    command(&Editor::menuvyplnClick);
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + 8 * 1024 * 1024);
    press(100, 100);
    // The release goes straight to the surface: no repaint may run before
    // the memory is given back.
    if (setrlimit(RLIMIT_AS, &tight) != 0) return 10;
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(100, 100), w->imgkresleni->mapToGlobal(QPointF(100, 100)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->imgkresleni, &up);
    setrlimit(RLIMIT_AS, &old);
    if (errors.size() != 1) return 11;
    // The memory runs out where the fill makes the picture's tiles its own
    // to paint them: the bitmap's own failure, "Out of system resources".
    // (A failed allocation anywhere else is "Out of memory": see
    // ReportsWhatLeavesTheHandlerAndReturns.)
    if (errors[0] != QString::fromLatin1(kOutOfResources) + ".") return 12;
    // The program goes on: the snapshot taken before the fill brings the
    // white picture back.
    if (w->editor().pocetzaloh() != 1 || !w->menuzpet->isEnabled()) return 13;
    w->menuzpet->trigger();
    if (picture().PixelColor(100, 100) != clWhite || picture().PixelColor(3999, 2999) != clWhite ||
        picture().PixelColor(5, 5) != clBlack) {
      return 14;
    }
    return 0;
  };
  // _exit: the window and the application object are still alive here.
  EXPECT_EXIT(_exit(fillWithoutMemory()), ::testing::ExitedWithCode(0), "");
}

// A paste of a picture that the memory left cannot hold says so; it is not
// taken for data that holds no picture ("Unsupported clipboard format"). The
// editor is idle after it, and the same paste succeeds once there is memory.
// Run in a child process; its exit code tells which check failed.
TEST_F(ErrorGuardWindow, OutOfMemoryInAPasteIsReportedAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto pasteWithoutMemory = [this]() -> int {
    // Its bitmap takes 12 MB, its pixels decoded 16 MB.
    constexpr int kSide = 2000;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), largePicturePng(kSide));
    QGuiApplication::clipboard()->setMimeData(data);
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + 8 * 1024 * 1024);
    if (setrlimit(RLIMIT_AS, &tight) != 0) return 10;
    w->menuvloz->trigger();
    setrlimit(RLIMIT_AS, &old);
    if (errors != QStringList{QString::fromLatin1(kOutOfResources) + "."}) return 11;
    if (w->editor().rezim != Mode::Idle || w->editor().tazeni) return 12;
    errors.clear();
    w->menuvloz->trigger();
    move(10, 20);
    press(10, 20);
    release(10, 20);
    if (!errors.isEmpty()) return 13;
    if (!showsLargePictureAt(picture(), 10, 20, kSide)) return 14;
    return 0;
  };
  EXPECT_EXIT(_exit(pasteWithoutMemory()), ::testing::ExitedWithCode(0), "");
}

// A copy whose image the memory left cannot hold fails with the bitmap's
// message and leaves nothing behind: neither the clipboard's new content
// (the clipboard keeps what it had) nor any of the objects made for it. Run
// in a child process; its exit code tells which check failed.
TEST(ClipboardWrite, AnImageThatCannotBeMadeLeavesNothingBehind) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "an address-space limit means nothing to a program with a sanitizer's shadow memory";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto copyWithoutMemory = []() -> int {
    TPicture picture;  // one shared tile, whose image takes 36 MB
    picture.SetBitmap(std::make_unique<TBitmap>(4000, 3000, 24, 0xFFFFFF));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const auto failedCopy = [&] {
      try {
        Clipboard().Assign(picture);
      } catch (const EOutOfResources&) {
        return true;
      }
      return false;
    };
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + 8 * 1024 * 1024);
    if (setrlimit(RLIMIT_AS, &tight) != 0) return 10;
    // The first few also set up what stays for good.
    for (int k = 0; k < 5; ++k) {
      if (!failedCopy()) return 11;
    }
    const std::size_t inUse = mallinfo2().uordblks;
    for (int k = 0; k < 100; ++k) {
      if (!failedCopy()) return 11;
    }
    const std::size_t after = mallinfo2().uordblks;
    setrlimit(RLIMIT_AS, &old);
    // A QMimeData left behind by every failed copy would take some 20 kB.
    if (after > inUse + 1000) return 12;
    if (QGuiApplication::clipboard()->text() != QStringLiteral("before")) return 13;
    return 0;
  };
  EXPECT_EXIT(_exit(copyWithoutMemory()), ::testing::ExitedWithCode(0), "");
}

// A save that passes the file size limit (ulimit -f) is a failed write,
// reported as a full disk is; the program is not ended by the limit's
// signal with its picture unsaved. Run in a child process (the signal's
// handler stays there); its exit code tells which check failed.
TEST(ProgramSignals, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto saveUnderTheLimit = []() -> int {
    endLikeKonecOnSignals();
    char folder[] = "/tmp/pikolor-size-limit-XXXXXX";
    if (!mkdtemp(folder)) return 10;
    const std::string path = std::string(folder) + "/big.bmp";
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 11;
    int result = 12;
    try {
      savePictureFile(TBitmap(300, 200, 24, 0x123456), path);
    } catch (const EGraphicsError& e) {
      result = std::string(e.what()) == kStreamWriteError ? 0 : 13;
    }
    ::unlink(path.c_str());
    ::rmdir(folder);
    return result;
  };
  EXPECT_EXIT(_exit(saveUnderTheLimit()), ::testing::ExitedWithCode(0), "");
}
