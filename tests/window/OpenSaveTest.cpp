// Opening and saving pictures from the window: real files in a folder of
// each test's own, the file dialogs answered as a user would, every failure
// seen through the error box. The dialogs' preview pane: PicturePreviewTest.cpp.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "../picture/PictureFiles.h"
#include "OpenSaveFixture.h"
#include "picture/BmpWriter.h"
#include "graphics/Errors.h"
#include "picture/TPicture.h"
#include "ui/PictureDialog.h"

namespace fs = std::filesystem;

namespace {

// The messages the error box showed, one a line, readable in a failure.
std::string shown(const QStringList& messages) { return messages.join(u'\n').toStdString(); }

std::vector<std::uint8_t> readBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t{d[at + 3]} << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

// The header fields of a BMP file with the 40-byte info header.
struct BmpHeader {
  bool signature = false;
  std::uint32_t fileSize = 0, dataOffset = 0, infoSize = 0, compression = 0, colorsUsed = 0;
  std::int32_t width = 0, height = 0;
  int bitsPerPixel = 0;
};

BmpHeader headerOf(const std::vector<std::uint8_t>& d) {
  BmpHeader h;
  if (d.size() < 54) return h;
  h.signature = d[0] == 'B' && d[1] == 'M';
  h.fileSize = le32(d, 2);
  h.dataOffset = le32(d, 10);
  h.infoSize = le32(d, 14);
  h.width = static_cast<std::int32_t>(le32(d, 18));
  h.height = static_cast<std::int32_t>(le32(d, 22));
  h.bitsPerPixel = le16(d, 28);
  h.compression = le32(d, 30);
  h.colorsUsed = le32(d, 46);
  return h;
}

void chooseFilter(QFileDialog& d, int index) {
  QComboBox* types = typeBox(d);
  types->setCurrentIndex(index);
  emit types->activated(index);
}

// The file names the dialog's list shows in its folder once it has read it.
QStringList listed(QFileDialog& d, int expected) {
  auto* model = d.findChild<QFileSystemModel*>();
  const QModelIndex root = model->index(d.directory().absolutePath());
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == expected; }, 5000));
  QTest::qWait(50);
  QStringList names;
  for (int r = 0; r < model->rowCount(root); ++r) names << model->index(r, 0, root).data().toString();
  names.sort();
  return names;
}

}  // namespace

// --- Opening ----------------------------------------------------------------

TEST_F(OpenSave, OpenedBitmapReplacesPictureEmptiesHistoryAndSizesTheSurface) {
  const auto file = testPicture(30, 20);
  writePicture(path("a.bmp"), *file);
  // An editor in some state of its own: an ellipse tool, a red pen, a wide
  // pen, two strokes and the pointer position in the status bar.
  stroke(10);
  stroke(12);
  command(&Editor::menuelipsaClick);
  w->editor().barvapera = kRed;
  w->editor().barvapozadi = kBlue;
  w->tbpero->setValue(7);
  move(50, 60);
  const QString x = status(1), y = status(2);
  const QPoint corner = w->imgkresleni->pos();
  const TBitmap* before = &picture();
  ASSERT_EQ(w->editor().pocetzaloh(), 2);

  openFile(path("a.bmp"));

  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(seen.shown, 1);
  EXPECT_TRUE(samePixels(picture(), *file));
  EXPECT_EQ(w->imgkresleni->size(), QSize(30, 20));
  EXPECT_EQ(w->imgkresleni->pos(), corner);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_FALSE(w->menuzpet->isEnabled());
  EXPECT_FALSE(w->tlbzpet->isEnabled());
  // Nothing else of the editor moved.
  EXPECT_EQ(w->editor().rezim, Mode::Ellipse);
  EXPECT_TRUE(w->menuelipsa->isChecked());
  EXPECT_EQ(w->editor().barvapera, kRed);
  EXPECT_EQ(w->editor().barvapozadi, kBlue);
  EXPECT_EQ(w->tbpero->value(), 7);
  EXPECT_EQ(status(1), x);
  EXPECT_EQ(status(2), y);
  // A bitmap of its own, whose canvas starts from the defaults.
  EXPECT_NE(&picture(), before);
  const TCanvas& c = w->editor().canvas();
  EXPECT_EQ(c.Pen.Color, clBlack);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Pen.Mode, pmCopy);
  EXPECT_EQ(c.Pen.Style, psSolid);
  EXPECT_EQ(c.Brush.Color(), clWhite);
  EXPECT_EQ(c.Brush.Style(), bsSolid);
  EXPECT_EQ(c.PenPos.x, 0);
  EXPECT_EQ(c.PenPos.y, 0);

  // The opened picture is drawn on and undone like the start picture.
  stroke(5);
  EXPECT_EQ(picture().PixelColor(20, 5), kRed);
  EXPECT_TRUE(w->menuzpet->isEnabled());
  w->menuzpet->trigger();
  EXPECT_TRUE(samePixels(picture(), *file));
}

// The tool button runs the same command; an extension in capitals is the
// same extension; an icon opens at its own size.
TEST_F(OpenSave, PictureFilesOpenWhateverTheCaseOfTheirExtension) {
  const auto file = testPicture(12, 9);
  writePicture(path("PICTURE.BMP"), *file);
  writePicture(path("Mixed.bMp"), *file);
  fs::copy_file(PIKOLOR_TEST_DATA "/files/small.ico", path("small.ico").toStdString());
  answer(typed(path("PICTURE.BMP")));
  w->tlbotevri->click();
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(samePixels(picture(), *file));

  openFile(path("Mixed.bMp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(w->imgkresleni->size(), QSize(12, 9));

  openFile(path("small.ico"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(w->imgkresleni->size(), QSize(4, 2));
  EXPECT_EQ(picture().PixelColor(0, 0), kRed);
  EXPECT_EQ(picture().PixelColor(2, 1), kBlue);
  EXPECT_EQ(picture().PixelColor(3, 0), clWhite);
}

// Every failure is shown with its message, and the editor stays exactly as
// it was: picture, surface, history and its snapshots, the undo commands; only
// the dialog remembers the name that failed.
TEST_F(OpenSave, FailedOpenReportsAndLeavesTheEditorAsItWas) {
  const auto valid = encodeBmp(*testPicture(8, 8));
  writeBytes(path("picture"), valid);
  writeBytes(path("picture."), valid);
  writeText(path("text.bmp"), "This is not a picture at all, only some text.\n");
  writeBytes(path("short.bmp"), std::vector<std::uint8_t>(valid.begin(), valid.begin() + 20));
  // A metafile header that the reader accepts as such.
  writeBytes(path("m.wmf"), {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Headers that claim a picture past what a bitmap can hold.
  const struct {
    const char* name;
    std::uint32_t header;
    std::int32_t width, height;
    int bpp;
  } huge[] = {{"tall.bmp", 40, 1, INT32_MIN, 24},
              {"wide.bmp", 40, INT32_MAX, 1, 24},
              {"square.bmp", 40, 46341, 46341, 8},
              {"os2.bmp", 12, 65535, 65535, 24}};
  for (const auto& h : huge) {
    picturetest::BmpPicture s;
    s.headerSize = h.header;
    s.width = h.width;
    s.height = h.height;
    s.bpp = h.bpp;
    if (h.bpp == 8) s.table = {0xFFFFFF};
    s.pixels = picturetest::Bytes(64, 0);
    writeBytes(path(h.name), picturetest::makeBmp(s));
  }
  // The platform's error for memory, with the box's full stop after its text.
  const QString cannotMake = QStringLiteral("Win32 Error.  Code: 8.\nNot enough storage is available to process this command.");
  struct Case {
    QString name;
    QString message;
  };
  const Case cases[] = {
      // The extension is looked at before the file: neither a picture's
      // content nor a missing file changes the message.
      {path("picture"), QString::fromStdString(unknownExtensionMessage(""))},
      {path("picture."), QString::fromStdString(unknownExtensionMessage(""))},
      {path("nothing"), QString::fromStdString(unknownExtensionMessage(""))},
      {path("nothing."), QString::fromStdString(unknownExtensionMessage(""))},
      {path("a.tif"), QString::fromStdString(unknownExtensionMessage("tif"))},
      {path("missing.bmp"), QString::fromStdString(cannotOpenFileMessage(path("missing.bmp").toStdString())) + "."},
      {path("text.bmp"), QString::fromLatin1(kBitmapNotValid) + "."},
      {path("short.bmp"), QString::fromLatin1(kStreamReadError) + "."},
      {path("m.wmf"), QString::fromLatin1(kMetafileMessage) + "."},
      {path("tall.bmp"), cannotMake},
      {path("wide.bmp"), cannotMake},
      {path("square.bmp"), cannotMake},
      {path("os2.bmp"), cannotMake},
  };
  for (const Case& c : cases) {
    restart();
    stroke(10);
    stroke(20);
    const auto drawn = copyOf(picture());
    const TBitmap* bitmap = &picture();
    const TBitmap* snapshots[2] = {w->editor().zalohy.snapshot(0), w->editor().zalohy.snapshot(1)};

    openFile(c.name);

    EXPECT_EQ(shown(errors), c.message.toStdString()) << c.name.toStdString();
    EXPECT_EQ(&picture(), bitmap);
    EXPECT_TRUE(samePixels(picture(), *drawn));
    EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
    ASSERT_EQ(w->editor().pocetzaloh(), 2);
    EXPECT_EQ(w->editor().zalohy.snapshot(0), snapshots[0]);
    EXPECT_EQ(w->editor().zalohy.snapshot(1), snapshots[1]);
    EXPECT_TRUE(w->menuzpet->isEnabled());
    EXPECT_TRUE(w->tlbzpet->isEnabled());
    EXPECT_EQ(w->dlgotevri->FileName(), c.name);
    // "Zpět" still takes back the strokes made before.
    w->menuzpet->trigger();
    w->menuzpet->trigger();
    EXPECT_TRUE(samePixels(picture(), *whiteBitmap(809, 529)));
  }
}

// A photo larger than the window: the part in sight is on the screen while
// the rest is still being read, the dialog gone and the editor still
// holding the picture before; a photo that fails after that leaves the
// screen, the picture, the surface and the history as they were.
TEST_F(OpenSave, TheTopOfALargeJpegShowsBeforeTheRestIsRead) {
  auto drawn = whiteBitmap(1000, 2000);
  for (int y = 0; y < drawn->Height(); ++y) {
    for (int x = 0; x < drawn->Width(); ++x) {
      drawn->SetPixelValue(x, y, drawn->ColorToValue(rgbColor(x / 4 % 256, y / 8 % 256, (x + y) / 16 % 256)));
    }
  }
  savePictureFile(*drawn, path("photo.jpg").toStdString());
  const auto photo = readPicture(path("photo.jpg"));

  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "opening");
    restart();
    stroke(10);
    stroke(20);
    const auto before = copyOf(picture());
    const TBitmap* bitmap = &picture();
    ASSERT_TRUE(showsPicture(*w));
    int shownEarly = 0;
    w->imgkresleni->onReadingShown = [&] {
      ++shownEarly;
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is gone";
      EXPECT_EQ(&w->imgkresleni->Bitmap(), bitmap);
      EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
      EXPECT_TRUE(showsNow(*w, *photo));
      if (fails) throw EGraphicsError(kJpegNotValid);
    };

    openFile(path("photo.jpg"));

    EXPECT_EQ(shownEarly, 1);
    if (!fails) {
      EXPECT_TRUE(noErrorBox());
      EXPECT_TRUE(samePixels(picture(), *photo));
      EXPECT_EQ(w->editor().pocetzaloh(), 0);
      EXPECT_TRUE(showsPicture(*w));
      continue;
    }
    EXPECT_EQ(shown(errors), std::string(kJpegNotValid) + ".");
    // Back on the screen before anything else is painted.
    EXPECT_TRUE(showsNow(*w, *before));
    EXPECT_EQ(&picture(), bitmap);
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
    EXPECT_EQ(w->editor().pocetzaloh(), 2);
    EXPECT_TRUE(w->menuzpet->isEnabled());
    EXPECT_TRUE(showsPicture(*w));
  }
}

TEST_F(OpenSave, EmptyBmpOpensAsAnEmptyPictureAndSavesAsAnEmptyFile) {
  writeBytes(path("empty.bmp"), {});
  stroke(10);
  openFile(path("empty.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(picture().Width(), 0);
  EXPECT_EQ(picture().Height(), 0);
  EXPECT_EQ(w->imgkresleni->size(), QSize(0, 0));
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_FALSE(w->menuzpet->isEnabled());

  writeText(path("out.bmp"), "previous content");
  saveFile(path("out.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(fs::exists(path("out.bmp").toStdString()));
  EXPECT_EQ(fs::file_size(path("out.bmp").toStdString()), 0u);
}

// A picture larger than the window opens whole; what cannot be seen is
// still saved.
TEST_F(OpenSave, LargePictureOpensWholeAndSavesWhole) {
  const auto file = testPicture(1000, 800);
  writePicture(path("big.bmp"), *file);
  openFile(path("big.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(w->imgkresleni->size(), QSize(1000, 800));
  EXPECT_EQ(picture().PixelColor(999, 799), kBlue);

  saveFile(path("copy.bmp"));
  EXPECT_TRUE(noErrorBox());
  const auto bytes = readBytes(path("copy.bmp"));
  const BmpHeader h = headerOf(bytes);
  EXPECT_EQ(h.width, 1000);
  EXPECT_EQ(h.height, 800);
  EXPECT_EQ(bytes.size(), 54u + 3000u * 800u);
  EXPECT_TRUE(samePixels(*readPicture(path("copy.bmp")), *file));
}

// --- Saving -----------------------------------------------------------------

TEST_F(OpenSave, StartPictureSavedAtOnceIsAnUncompressedBmpOfItsSize) {
  answer(typed(path("start.bmp")));
  w->tlbuloz->click();
  EXPECT_TRUE(noErrorBox());
  const auto bytes = readBytes(path("start.bmp"));
  const BmpHeader h = headerOf(bytes);
  EXPECT_TRUE(h.signature);
  EXPECT_EQ(h.infoSize, 40u);
  EXPECT_EQ(h.width, 809);
  EXPECT_EQ(h.height, 529);
  EXPECT_EQ(h.bitsPerPixel, 24);
  EXPECT_EQ(h.compression, 0u);
  EXPECT_EQ(h.dataOffset, 54u);
  // Rows of 809 pixels padded from 2427 to 2428 bytes.
  EXPECT_EQ(bytes.size(), 54u + 2428u * 529u);
  EXPECT_EQ(h.fileSize, bytes.size());
  EXPECT_TRUE(samePixels(*readPicture(path("start.bmp")), *whiteBitmap(809, 529)));
}

// Saving writes a BMP whatever the name says, changes nothing in the editor,
// and the file opens again only under a name ending in .bmp.
TEST_F(OpenSave, SavingWritesBmpDataWhateverTheExtension) {
  stroke(10);
  stroke(30);
  command(&Editor::menuobdelnikClick);
  const auto drawn = copyOf(picture());
  const TBitmap* bitmap = &picture();
  for (const QString name : {"a.ico", "a.emf", "a.wmf", "a.txt", "a.bmp"}) {
    saveFile(path(name));
    EXPECT_TRUE(noErrorBox()) << name.toStdString();
    const auto bytes = readBytes(path(name));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes, readBytes(path("a.ico")));
  }
  EXPECT_EQ(&picture(), bitmap);
  EXPECT_TRUE(samePixels(picture(), *drawn));
  EXPECT_EQ(w->editor().pocetzaloh(), 2);
  EXPECT_TRUE(w->menuzpet->isEnabled());
  EXPECT_EQ(w->editor().rezim, Mode::Rectangle);

  openFile(path("a.ico"));
  EXPECT_EQ(shown(errors), std::string(kIconNotValid) + ".");
  errors.clear();
  fs::rename(path("a.ico").toStdString(), path("b.bmp").toStdString());
  openFile(path("b.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(samePixels(picture(), *drawn));
}

TEST_F(OpenSave, SavingOntoAnExistingFileReplacesItWithoutAQuestion) {
  writeText(path("old.bmp"), "an older file, longer than nothing");
  saveFile(path("old.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_FALSE(seen.asked);
  EXPECT_EQ(headerOf(readBytes(path("old.bmp"))).width, 809);
}

TEST_F(OpenSave, SavingIntoAMissingFolderFailsAndTouchesNothing) {
  const QString name = path("missing/sub/a.bmp");
  const auto drawn = copyOf(picture());
  // Typed while the dialog shows a folder that is none of its parents.
  answer([&](QFileDialog& d) {
    d.setDirectory(PIKOLOR_TEST_DATA);
    typed(name)(d);
  });
  w->menuuloz->trigger();
  EXPECT_EQ(shown(errors), cannotCreateFileMessage(name.toStdString()) + ".");
  EXPECT_FALSE(fs::exists(path("missing").toStdString()));
  EXPECT_TRUE(fs::is_empty(folder->path().toStdString()));
  EXPECT_TRUE(samePixels(picture(), *drawn));
  // The dialog remembers the name that failed and offers it again.
  EXPECT_EQ(w->dlguloz->FileName(), name);
  answer([](QFileDialog& d) { d.reject(); });
  w->menuuloz->trigger();
  EXPECT_EQ(seen.selected, name);
  // Confirmed as it stands, it is that name again that fails.
  answer([](QFileDialog& d) { confirm(d); });
  w->menuuloz->trigger();
  EXPECT_EQ(w->dlguloz->FileName(), name);
  EXPECT_FALSE(fs::exists(path("missing").toStdString()));
}

// An 8-bit file keeps its depth and colour table through open and save.
TEST_F(OpenSave, EightBitPictureStaysEightBitWithItsColourTable) {
  const QString source = PIKOLOR_TEST_DATA "/files/pal8.bmp";
  const auto original = readBytes(source);
  openFile(source);
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(w->imgkresleni->size(), QSize(7, 5));
  saveFile(path("pal8.bmp"));
  EXPECT_TRUE(noErrorBox());
  const auto saved = readBytes(path("pal8.bmp"));
  const BmpHeader h = headerOf(saved);
  EXPECT_EQ(h.bitsPerPixel, 8);
  EXPECT_EQ(h.compression, 0u);
  ASSERT_EQ(h.dataOffset, 14u + 40u + 1024u);
  ASSERT_EQ(saved.size(), original.size());
  // The colour table and the pixel rows, byte for byte.
  EXPECT_TRUE(std::equal(saved.begin() + 54, saved.end(), original.begin() + 54));
}

// --- When the commands do not apply -----------------------------------------

TEST_F(OpenSave, BothCommandsDoNothingDuringADragAMarqueeOrAPasteOutline) {
  writePicture(path("a.bmp"), *testPicture(10, 10));
  struct Case {
    const char* what;
    std::function<void()> enter, leave;
  };
  const Case cases[] = {
      {"drag", [this] { command(&Editor::menuuseckaClick); press(20, 20); move(60, 30); }, [this] { release(60, 30); }},
      {"marquee", [this] { w->editor().rezim = Mode::SelectionMade; }, [] {}},
      {"paste outline", [this] { w->editor().rezim = Mode::Paste; w->editor().tazeni = true; }, [] {}},
  };
  for (const Case& c : cases) {
    restart();
    stroke(10);
    c.enter();
    const auto drawn = copyOf(picture());
    answer(typed(path("a.bmp")));
    w->menuotevri->trigger();
    w->tlbotevri->click();
    answer(typed(path("saved.bmp")));
    w->menuuloz->trigger();
    w->tlbuloz->click();
    EXPECT_EQ(seen.shown, 0) << c.what;
    EXPECT_TRUE(noErrorBox()) << c.what;
    EXPECT_TRUE(samePixels(picture(), *drawn)) << c.what;
    EXPECT_FALSE(fs::exists(path("saved.bmp").toStdString())) << c.what;
    EXPECT_EQ(w->dlgotevri->FileName(), QString()) << c.what;
    EXPECT_EQ(w->dlguloz->FileName(), QStringLiteral("nic")) << c.what;
    c.leave();
  }
  // Choosing an area before its drag has begun does not stop an open.
  restart();
  w->editor().rezim = Mode::Selecting;
  openFile(path("a.bmp"));
  EXPECT_TRUE(noErrorBox());
  EXPECT_EQ(w->imgkresleni->size(), QSize(10, 10));
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
}

// --- The dialogs --------------------------------------------------------------

TEST_F(OpenSave, DialogsShowTheFormatsFiltersTheFirstChosenAndTheSaveDialogNic) {
  const QStringList filters{"All (*.bmp;*.ico;*.emf;*.wmf;*.png;*.jpg;*.jpeg;*.jpe;*.jfif;*.webp;*.gif)",
                            "Bitmaps (*.bmp)",
                            "Icons (*.ico)",
                            "Enhanced Metafiles (*.emf)",
                            "Metafiles (*.wmf)",
                            "Portable Network Graphics (*.png)",
                            "JPEG Image File (*.jpg;*.jpeg;*.jpe;*.jfif)",
                            "WebP Image (*.webp)",
                            "GIF Image (*.gif)"};
  answer([](QFileDialog& d) { d.reject(); });
  w->menuotevri->trigger();
  EXPECT_EQ(seen.shown, 1);
  EXPECT_FALSE(seen.save);
  EXPECT_EQ(seen.filters, filters);
  EXPECT_EQ(seen.filter, filters[0]);
  EXPECT_EQ(seen.name, QString());

  answer([](QFileDialog& d) { d.reject(); });
  w->menuuloz->trigger();
  EXPECT_EQ(seen.shown, 1);
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.filters, filters);
  EXPECT_EQ(seen.filter, filters[0]);
  EXPECT_EQ(seen.name, QStringLiteral("nic"));

  // Confirming the proposed name saves under it with the default extension.
  answer([this](QFileDialog& d) {
    d.setDirectory(folder->path());
    confirm(d);
  });
  w->menuuloz->trigger();
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(fs::exists(path("nic.bmp").toStdString()));
  EXPECT_EQ(w->dlguloz->FileName(), path("nic.bmp"));
  // A typed name with an extension of its own keeps it.
  saveFile(path("obrazek.ico"));
  EXPECT_TRUE(fs::exists(path("obrazek.ico").toStdString()));
  EXPECT_FALSE(fs::exists(path("obrazek.ico.bmp").toStdString()));
}

// Each entry lists the files of its patterns, and only those.
TEST_F(OpenSave, FilterEntriesListTheirFiles) {
  for (const char* name : {"a.bmp", "b.ICO", "c.emf", "d.wmf", "e.txt", "f.png", "g.jpg", "h.JFIF", "i.webp", "j.gif"}) {
    writeText(path(name), "x");
  }
  QList<QStringList> shown;
  answer([&](QFileDialog& d) {
    d.setDirectory(folder->path());
    shown << listed(d, 9);
    for (int entry = 1; entry <= 8; ++entry) {
      chooseFilter(d, entry);
      shown << listed(d, entry == 6 ? 2 : 1);  // JPEG has two files here
    }
    d.reject();
  });
  w->menuotevri->trigger();
  ASSERT_EQ(shown.size(), 9);
  EXPECT_EQ(shown[0],
            (QStringList{"a.bmp", "b.ICO", "c.emf", "d.wmf", "f.png", "g.jpg", "h.JFIF", "i.webp", "j.gif"}));
  EXPECT_EQ(shown[1], QStringList{"a.bmp"});
  EXPECT_EQ(shown[2], QStringList{"b.ICO"});
  EXPECT_EQ(shown[3], QStringList{"c.emf"});
  EXPECT_EQ(shown[4], QStringList{"d.wmf"});
  EXPECT_EQ(shown[5], QStringList{"f.png"});
  EXPECT_EQ(shown[6], (QStringList{"g.jpg", "h.JFIF"}));
  EXPECT_EQ(shown[7], QStringList{"i.webp"});
  EXPECT_EQ(shown[8], QStringList{"j.gif"});
}

// A name typed without an extension gets the chosen entry's, where the
// program writes that format, and ".bmp" otherwise; the file is written in
// the format of the name it gets.
TEST_F(OpenSave, SavedNameGetsTheExtensionOfTheChosenEntry) {
  // The file's first bytes, by which each format is known.
  const std::vector<std::uint8_t> bmp{'B', 'M'}, png{0x89, 'P', 'N', 'G'}, jpeg{0xFF, 0xD8, 0xFF},
      webp{'R', 'I', 'F', 'F'}, gif{'G', 'I', 'F', '8'};
  const struct {
    int entry;
    const char* saved;
    const std::vector<std::uint8_t>& signature;
  } cases[] = {{0, "a.bmp", bmp}, {1, "b.bmp", bmp}, {2, "c.bmp", bmp}, {3, "d.bmp", bmp}, {4, "e.bmp", bmp},
               {5, "f.png", png}, {6, "g.jpg", jpeg}, {7, "h.webp", webp}, {8, "i.gif", gif}};
  for (const auto& [entry, saved, signature] : cases) {
    const QString typedName = QString::fromLatin1(saved).left(1);
    answer([&, entry = entry](QFileDialog& d) {
      d.setDirectory(folder->path());
      chooseFilter(d, entry);
      typed(typedName)(d);
    });
    w->menuuloz->trigger();
    ASSERT_TRUE(noErrorBox()) << saved;
    EXPECT_EQ(w->dlguloz->FileName().toStdString(), path(saved).toStdString());
    const std::vector<std::uint8_t> file = readBytes(path(saved));
    ASSERT_GE(file.size(), 4u) << saved;
    const std::vector<std::uint8_t> start(file.begin(), file.begin() + static_cast<long>(signature.size()));
    EXPECT_EQ(start, signature) << saved;
  }
}

// Each dialog opens with the path it last returned, in that file's folder,
// and the entry last chosen; the two remember separately.
TEST_F(OpenSave, EachDialogRemembersItsOwnPathAndFilter) {
  writePicture(path("a.bmp"), *testPicture(10, 10));
  answer([this](QFileDialog& d) {
    chooseFilter(d, 1);
    typed(path("a.bmp"))(d);
  });
  w->menuotevri->trigger();
  ASSERT_TRUE(noErrorBox());
  EXPECT_EQ(w->dlgotevri->FileName(), path("a.bmp"));
  EXPECT_EQ(w->dlgotevri->FilterIndex(), 2);

  answer([](QFileDialog& d) { d.reject(); });
  w->menuuloz->trigger();
  EXPECT_EQ(seen.name, QStringLiteral("nic"));
  EXPECT_EQ(seen.filter, QStringLiteral("All (*.bmp;*.ico;*.emf;*.wmf;*.png;*.jpg;*.jpeg;*.jpe;*.jfif;*.webp;*.gif)"));

  QTemporaryDir other;
  const QString saved = QDir(other.path()).filePath("b.bmp");
  answer([&](QFileDialog& d) {
    chooseFilter(d, 2);
    typed(saved)(d);
  });
  w->menuuloz->trigger();
  ASSERT_TRUE(noErrorBox());
  EXPECT_EQ(w->dlguloz->FilterIndex(), 3);

  answer([](QFileDialog& d) { d.reject(); });
  w->menuotevri->trigger();
  EXPECT_EQ(seen.name, QStringLiteral("a.bmp"));
  EXPECT_EQ(seen.folder, folder->path());
  EXPECT_EQ(seen.filter, QStringLiteral("Bitmaps (*.bmp)"));
  // The file it opens with is the one the preview shows.
  EXPECT_EQ(seen.caption, QStringLiteral(" (10x10)"));

  answer([](QFileDialog& d) { d.reject(); });
  w->menuuloz->trigger();
  EXPECT_EQ(seen.name, QStringLiteral("b.bmp"));
  EXPECT_EQ(seen.folder, other.path());
  EXPECT_EQ(seen.filter, QStringLiteral("Icons (*.ico)"));
}

// A cancelled dialog keeps neither the name typed nor the entry chosen.
TEST_F(OpenSave, CancellingChangesNothingNotEvenTheRememberedName) {
  writePicture(path("a.bmp"), *testPicture(10, 10));
  stroke(10);
  const auto drawn = copyOf(picture());
  const auto edit = [this](QFileDialog& d) {
    chooseFilter(d, 4);
    type(d, path("a.bmp"));
  };
  answer([&](QFileDialog& d) {
    edit(d);
    d.reject();
  });
  w->menuotevri->trigger();
  // A dialog closed by its window's close button is cancelled as well.
  answer([&](QFileDialog& d) {
    edit(d);
    d.close();
  });
  w->menuuloz->trigger();
  EXPECT_EQ(w->dlgotevri->FileName(), QString());
  EXPECT_EQ(w->dlgotevri->FilterIndex(), 1);
  EXPECT_EQ(w->dlguloz->FileName(), QStringLiteral("nic"));
  EXPECT_EQ(w->dlguloz->FilterIndex(), 1);
  EXPECT_TRUE(samePixels(picture(), *drawn));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(w->menuzpet->isEnabled());

  // After a use, a cancelled one leaves that use's name and entry.
  answer([this](QFileDialog& d) {
    chooseFilter(d, 1);
    typed(path("a.bmp"))(d);
  });
  w->menuotevri->trigger();
  answer([&](QFileDialog& d) {
    edit(d);
    d.reject();
  });
  w->menuotevri->trigger();
  EXPECT_EQ(w->dlgotevri->FileName(), path("a.bmp"));
  EXPECT_EQ(w->dlgotevri->FilterIndex(), 2);
}

// What Qt's dialog keeps of itself, its view among them, lasts from one use
// to the next, from either dialog to the other.
TEST_F(OpenSave, QtsDialogStateLastsFromOneUseToTheNext) {
  // Detail is where every dialog starts.
  answer([](QFileDialog& d) {
    ASSERT_EQ(d.viewMode(), QFileDialog::Detail);
    d.setViewMode(QFileDialog::List);
    d.reject();
  });
  w->menuotevri->trigger();
  for (QAction* command : {w->menuuloz, w->menuotevri}) {
    QFileDialog::ViewMode seen = QFileDialog::Detail;
    answer([&](QFileDialog& d) {
      seen = d.viewMode();
      d.reject();
    });
    command->trigger();
    EXPECT_EQ(seen, QFileDialog::List) << command->text().toStdString();
  }
  // The tests after this one find the dialog as it starts.
  answer([](QFileDialog& d) {
    d.setViewMode(QFileDialog::Detail);
    d.reject();
  });
  w->menuotevri->trigger();
}

// The dialog opens no larger than the screen; size, type and date are shown
// whole at that size, and the names have the rest of the list's width.
TEST_F(OpenSave, ListColumnsFitTheirContentsAtTheOpeningSize) {
  writePicture(path("nic.bmp"), *testPicture(80, 75));  // over 17 KiB
  writePicture(path("obrazek.bmp"), *testPicture(3, 3));
  writeText(path("c.ico"), "x");
  for (bool save : {false, true}) {
    std::vector<int> widths, needed;
    int viewport = 0;
    answer([&](QFileDialog& d) {
      d.setDirectory(folder->path());
      listed(d, 3);
      QTest::qWait(50);
      auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      EXPECT_TRUE(tree->isVisible()) << "the list shows its details";
      viewport = tree->viewport()->width();
      const QRect screen = d.screen()->availableGeometry();
      EXPECT_LE(d.frameGeometry().width(), screen.width()) << "the dialog opens within the screen";
      EXPECT_LE(d.frameGeometry().height(), screen.height()) << "the dialog opens within the screen";
      for (int c = 0; c < 4; ++c) {
        widths.push_back(tree->header()->sectionSize(c));
        needed.push_back(std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c), tree->header()->sectionSizeHint(c)));
      }
      d.reject();
    });
    save ? w->menuuloz->trigger() : w->menuotevri->trigger();
    ASSERT_EQ(widths.size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_GE(widths[c], needed[c]) << "column " << c << " of " << (save ? "save" : "open");
    EXPECT_LE(widths[0] + widths[1] + widths[2] + widths[3], viewport) << "no column reaches out of sight";
  }
}

// --- Folders with pipes and files that never end ------------------------------

namespace {
// Ends the test program with a message if the dialog it is given to watch has
// not come and gone by the deadline: a dialog that blocks the main thread
// can be caught only from another one.
class HangWatch {
 public:
  HangWatch(std::string what, std::chrono::seconds deadline)
      : thread_([this, what = std::move(what), deadline] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, deadline, [this] { return done_; })) {
            std::fprintf(stderr, "%s did not come back within %lld s: the main thread is blocked\n", what.c_str(),
                         static_cast<long long>(deadline.count()));
            std::_Exit(1);
          }
        }) {}
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};
}  // namespace

// A pipe named like a picture beside a picture, and a picture whose name
// says nothing of its kind: both dialogs come up and can be cancelled, the
// list leaves the pipe out as it leaves out every pipe and device, the
// kinds of files come from their names alone (reading a pipe would block
// until another program writes to it), and the preview shows nothing for
// the pipe.
TEST_F(OpenSave, DialogsTellFilesByNameAndPreviewNoPipe) {
  ASSERT_EQ(::mkfifo(path("x.bmp").toLocal8Bit().constData(), 0600), 0);
  writePicture(path("picture"), *testPicture(8, 8));
  writePicture(path("small.bmp"), *testPicture(30, 20));
  const QMimeDatabase mimes;
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    QStringList names;
    QString pictureType, bmpType;
    bool pictureForSmall = false, noneForPipe = false;
    answer([&](QFileDialog& d) {
      d.setDirectory(folder->path());
      names = listed(d, 1);
      ASSERT_NE(d.iconProvider(), nullptr);
      pictureType = d.iconProvider()->type(QFileInfo(path("picture")));
      auto* model = d.findChild<QFileSystemModel*>();
      bmpType = model->type(model->index(path("small.bmp")));
      const Pane p = paneOf(d);
      selectInList(d, path("small.bmp"));
      pictureForSmall = showsPicture(p);
      nameBox(d)->setText(QStringLiteral("x.bmp"));
      noneForPipe = p.none->isVisibleTo(p.pane) && p.caption->text() == QStringLiteral("Picture:");
      d.reject();
    });
    {
      HangWatch watch(save ? "The save dialog" : "The open dialog", std::chrono::seconds(20));
      save ? w->menuuloz->trigger() : w->menuotevri->trigger();
    }
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(names, QStringList{"small.bmp"});
    EXPECT_EQ(pictureType, mimes.mimeTypeForFile(path("picture"), QMimeDatabase::MatchExtension).comment());
    EXPECT_NE(pictureType, mimes.mimeTypeForFile(path("picture"), QMimeDatabase::MatchContent).comment())
        << "the kind of a file without an extension came from its contents";
    EXPECT_EQ(bmpType, mimes.mimeTypeForFile(path("small.bmp")).comment());
    EXPECT_TRUE(pictureForSmall);
    EXPECT_TRUE(noneForPipe);
  }
  EXPECT_TRUE(noErrorBox());
}

// The files of /proc and /sys claim to be regular and empty, and some never
// end: the kernel's log blocks a reader until the kernel writes to it. A
// save refused there leaves the dialog to open there again; it must still
// come up, list the folder and be cancelled.
TEST_F(OpenSave, DialogsOpenInProcAfterASaveThereWasRefused) {
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    (save ? static_cast<TPictureDialog&>(*w->dlguloz) : *w->dlgotevri).SetFileName(QStringLiteral("/proc/x.bmp"));
    QString folderShown;
    bool none = false;
    answer([&](QFileDialog& d) {
      folderShown = d.directory().absolutePath();
      auto* model = d.findChild<QFileSystemModel*>();
      const QModelIndex root = model->index(QStringLiteral("/proc"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 10000));
      const Pane p = paneOf(d);
      for (const char* file : {"kmsg", "self/stat", "cpuinfo"}) {
        nameBox(d)->setText(QString::fromLatin1(file));
        none = p.none->isVisibleTo(p.pane);
        if (!none) break;
      }
      d.reject();
    });
    {
      HangWatch watch(save ? "The save dialog" : "The open dialog", std::chrono::seconds(20));
      save ? w->menuuloz->trigger() : w->menuotevri->trigger();
    }
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(folderShown, QStringLiteral("/proc"));
    EXPECT_TRUE(none);
  }
  EXPECT_TRUE(noErrorBox());
}
