// The preview pane of the open and save dialogs: where a picture stands in
// it, what it reads and refuses, what it shows for the file selected or
// named, and the "Preview" window it opens.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "OpenSaveFixture.h"
#include "ui/PicturePreview.h"

namespace fs = std::filesystem;

namespace {
class PicturePreview : public OpenSave {};
}  // namespace

TEST(PreviewPlacement, OwnSizeCentredWhenItFitsOtherwiseScaledDownInProportion) {
  struct Case {
    QSize picture, room;
    QRect at;
  };
  const Case cases[] = {
      {{30, 20}, {150, 150}, {60, 65, 30, 20}},
      {{150, 150}, {150, 150}, {0, 0, 150, 150}},
      {{300, 150}, {150, 150}, {0, 37, 150, 75}},
      {{100, 400}, {150, 200}, {50, 0, 50, 200}},
      {{1000, 800}, {150, 150}, {0, 15, 150, 120}},
      {{5000, 1}, {150, 150}, {0, 74, 150, 1}},
      {{1, 1}, {150, 150}, {74, 74, 1, 1}},
      {{0, 0}, {150, 150}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(previewPlacement(c.picture, c.room), c.at) << c.picture.width() << "x" << c.picture.height();
  }
}

// What the preview reads, at what size, and what it refuses.
TEST(PreviewLoad, ReadsEveryPictureReducedAndRefusesWhatDoesNotLoad) {
  QTemporaryDir dir;
  const auto name = [&](const char* n) { return dir.filePath(n); };
  const QSize screen(1280, 1024);
  // 12000 x 12000 pixels, 8 bits, run-length compressed: one end-of-bitmap code.
  std::vector<std::uint8_t> huge(14 + 40 + 8 + 2, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  huge[0] = 'B';
  huge[1] = 'M';
  put32(2, static_cast<std::uint32_t>(huge.size()));
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 12000);
  put32(22, 12000);
  huge[26] = 1;
  huge[28] = 8;
  put32(30, 1);
  put32(46, 2);
  for (int i = 58; i < 61; ++i) huge[i] = 255;  // colours black and white
  huge[63] = 1;                                 // the end of the bitmap
  writeBytes(name("huge.bmp"), huge);
  ASSERT_EQ(readPicture(name("huge.bmp"))->Width(), 12000) << "the picture code reads it";
  // A bitmap of 12000 × 12000 pixels in a file of a few bytes shows, read
  // a row at a time into the reduced picture: no more than that is made.
  const std::size_t tiles = TBitmap::TileBytesAllocated();
  const PreviewPicture hugePreview = loadPreview(name("huge.bmp"), screen);
  EXPECT_EQ(hugePreview.size, QSize(12000, 12000));
  EXPECT_EQ(hugePreview.image.size(), QSize(1024, 1024));
  EXPECT_LE(TBitmap::TileBytesAllocated() - tiles, std::size_t{1088} * 1088 * 3);

  writePicture(name("ok.bmp"), *testPicture(30, 20));
  writeText(name("text.bmp"), "no picture");
  writeText(name("text.png"), "no picture");
  writeBytes(name("empty.bmp"), {});
  fs::create_directory(name("dir.bmp").toStdString());
  const PreviewPicture ok = loadPreview(name("ok.bmp"), screen);
  EXPECT_EQ(ok.size, QSize(30, 20));
  EXPECT_EQ(ok.image.size(), QSize(30, 20));
  EXPECT_EQ(ok.image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(ok.image.pixelColor(29, 19), QColor(0, 0, 255));
  // A picture larger than the limit is read reduced, in proportion, with
  // its size as it is.
  auto halves = whiteBitmap(1000, 800);
  for (int y = 0; y < 800; ++y) {
    halves->FillSpan(y, 0, 500, halves->ColorToValue(kRed), TRop2::Copy);
    halves->FillSpan(y, 500, 1000, halves->ColorToValue(kBlue), TRop2::Copy);
  }
  writePicture(name("big.bmp"), *halves);
  savePictureFile(*halves, name("big.png").toStdString());
  for (const char* file : {"big.bmp", "big.png"}) {
    const PreviewPicture big = loadPreview(name(file), QSize(100, 100));
    EXPECT_EQ(big.size, QSize(1000, 800)) << file;
    EXPECT_EQ(big.image.size(), QSize(100, 80)) << file;
    for (const QPoint p : {QPoint(0, 0), QPoint(49, 79)}) EXPECT_EQ(big.image.pixelColor(p), QColor(255, 0, 0)) << file;
    for (const QPoint p : {QPoint(50, 0), QPoint(99, 79)}) EXPECT_EQ(big.image.pixelColor(p), QColor(0, 0, 255)) << file;
  }
  // A pipe is not opened: that would wait for another program to write.
  ASSERT_EQ(::mkfifo(name("pipe.bmp").toLocal8Bit().constData(), 0600), 0);
  for (const QString& n : {name("text.bmp"), name("text.png"), name("empty.bmp"), name("dir.bmp"), name("missing.bmp"), name("ok"),
                           name("pipe.bmp"), QStringLiteral("/proc/self/stat")}) {
    const PreviewPicture none = loadPreview(n, screen);
    EXPECT_TRUE(none.image.isNull()) << n.toStdString();
    EXPECT_TRUE(none.size.isEmpty()) << n.toStdString();
  }
  // Colour tables come through.
  const QImage pal8 = loadPreview(PIKOLOR_TEST_DATA "/files/pal8.bmp", screen).image;
  const auto bitmap = readPicture(PIKOLOR_TEST_DATA "/files/pal8.bmp");
  ASSERT_EQ(pal8.size(), QSize(7, 5));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const TColor c = bitmap->PixelColor(x, y);
      EXPECT_EQ(pal8.pixelColor(x, y), QColor(colorRed(c), colorGreen(c), colorBlue(c))) << x << "," << y;
    }
  }
}

// Selecting files in the list shows them in the pane to the right of the
// standard controls, or "(None)".
TEST_F(PicturePreview, PreviewPaneShowsTheSelectedPictureOrNone) {
  writePicture(path("small.bmp"), *testPicture(30, 20));
  writePicture(path("big.bmp"), *testPicture(1000, 800));
  writeText(path("text.bmp"), "no picture");
  struct Look {
    QString caption;
    bool picture = false;
    bool button = false;
    QSize room;
    QRect white;  // where the picture's white pixels lie in the room
    bool redCorner = false;
  };
  std::vector<Look> looks;
  bool rightOfControls = false;
  const auto look = [&](Pane p) {
    QTest::qWait(10);
    Look l;
    l.caption = p.caption->text();
    l.picture = showsPicture(p);
    l.button = p.button->isEnabled();
    if (l.picture) {
      const QImage shot = p.image->grab().toImage();
      l.room = shot.size();
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (shot.pixelColor(x, y) == Qt::white) l.white |= QRect(x, y, 1, 1);
      l.redCorner = !l.white.isEmpty() && shot.pixelColor(l.white.topLeft()) == QColor(255, 0, 0);
    }
    looks.push_back(l);
  };
  for (bool save : {false, true}) {
    looks.clear();
    answer([&](QFileDialog& d) {
      const Pane p = paneOf(d);
      ASSERT_NE(p.pane, nullptr);
      int controlsRight = 0;
      for (const char* n : {"fileNameEdit", "fileTypeCombo", "buttonBox", "stackedWidget", "lookInCombo"}) {
        auto* c = d.findChild<QWidget*>(QString::fromLatin1(n));
        controlsRight = std::max(controlsRight, c->mapTo(&d, QPoint(c->width(), 0)).x());
      }
      rightOfControls = p.pane->mapTo(&d, QPoint(0, 0)).x() >= controlsRight;
      look(p);
      selectInList(d, path("small.bmp"));
      look(p);
      selectInList(d, path("text.bmp"));
      look(p);
      selectInList(d, path("big.bmp"));
      look(p);
      d.reject();
    });
    if (save) {
      w->menuuloz->trigger();
    } else {
      w->menuotevri->trigger();
    }
    ASSERT_EQ(looks.size(), 4u) << save;
    EXPECT_TRUE(rightOfControls);
    EXPECT_EQ(looks[0].caption, QStringLiteral("Picture:"));
    EXPECT_FALSE(looks[0].picture);
    EXPECT_FALSE(looks[0].button);
    EXPECT_EQ(looks[1].caption, QStringLiteral(" (30x20)"));
    EXPECT_TRUE(looks[1].picture);
    EXPECT_TRUE(looks[1].button);
    // At its own size, centred.
    EXPECT_EQ(looks[1].white, previewPlacement({30, 20}, looks[1].room));
    EXPECT_EQ(looks[1].white.size(), QSize(30, 20));
    EXPECT_TRUE(looks[1].redCorner);
    EXPECT_EQ(looks[2].caption, QStringLiteral("Picture:"));
    EXPECT_FALSE(looks[2].picture);
    EXPECT_FALSE(looks[2].button);
    EXPECT_EQ(looks[3].caption, QStringLiteral(" (1000x800)"));
    EXPECT_TRUE(looks[3].picture);
    // Scaled down to the room's width, its proportions kept.
    EXPECT_LT(looks[3].room.width(), 1000);
    EXPECT_EQ(looks[3].white.width(), looks[3].room.width());
    EXPECT_NEAR(looks[3].white.height(), looks[3].room.width() * 0.8, 1.0);
    EXPECT_NEAR(looks[3].white.center().y(), looks[3].room.height() / 2, 1);
  }
  EXPECT_TRUE(noErrorBox());
}

// The button and a double click on the picture open the "Preview" window;
// Esc closes it and leaves the dialog open.
TEST_F(PicturePreview, PreviewWindowOpensFromButtonOrDoubleClickAndEscClosesIt) {
  writePicture(path("small.bmp"), *testPicture(30, 20));
  struct Window {
    QString title;
    bool modal = false;
    bool resizable = false;
    QColor topLeft, bottomRight;
    bool closedByEsc = false;
  };
  for (int way = 0; way < 2; ++way) {
    Window seenWindow;
    bool dialogStillOpen = false;
    answer([&](QFileDialog& d) {
      selectInList(d, path("small.bmp"));
      const Pane p = paneOf(d);
      QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || window == &d) {
          ADD_FAILURE() << "no preview window";
          return;
        }
        seenWindow.title = window->windowTitle();
        seenWindow.modal = window->isModal();
        seenWindow.resizable = window->minimumSize() != window->maximumSize();
        window->resize(90, 60);
        QTest::qWait(10);
        const QImage shot = window->grab().toImage();
        seenWindow.topLeft = shot.pixelColor(2, 2);
        seenWindow.bottomRight = shot.pixelColor(shot.width() - 2, shot.height() - 2);
        QTest::keyClick(window, Qt::Key_Escape);
        seenWindow.closedByEsc = !window->isVisible();
        if (window->isVisible()) window->reject();
      });
      if (way == 0) {
        p.button->click();
      } else {
        QTest::mouseDClick(p.image, Qt::LeftButton, Qt::NoModifier, p.image->rect().center());
      }
      dialogStillOpen = d.isVisible();
      d.reject();
    });
    w->menuotevri->trigger();
    EXPECT_EQ(seenWindow.title, QStringLiteral("Preview")) << way;
    EXPECT_TRUE(seenWindow.modal) << way;
    EXPECT_TRUE(seenWindow.resizable) << way;
    // Stretched over the window: the red corner and the blue corner reach
    // the window's corners.
    EXPECT_EQ(seenWindow.topLeft, QColor(255, 0, 0)) << way;
    EXPECT_EQ(seenWindow.bottomRight, QColor(0, 0, 255)) << way;
    EXPECT_TRUE(seenWindow.closedByEsc) << way;
    EXPECT_TRUE(dialogStillOpen) << way;
  }
}

// The pane follows the name box: the save dialog opens on "nic" in the
// folder last browsed, where nic.bmp is what the list highlights and what a
// confirmation would write, so that is the picture shown; every name typed
// then, or the same name in another folder, shows the file it names.
TEST_F(PicturePreview, PreviewShowsTheFileTheNameBoxNames) {
  writePicture(path("nic.bmp"), *testPicture(30, 20));
  writePicture(path("other.bmp"), *testPicture(12, 9));
  writeText(path("text.bmp"), "no picture");
  ASSERT_TRUE(QDir(folder->path()).mkdir(QStringLiteral("sub")));
  writePicture(path("sub/nic.bmp"), *testPicture(7, 5));
  // A look into the folder from the open dialog, cancelled.
  answer([this](QFileDialog& d) {
    d.setDirectory(folder->path());
    d.reject();
  });
  w->menuotevri->trigger();

  struct Step {
    const char* typed;  // nullptr: as the dialog opens
    const char* caption;
  };
  const auto run = [&](bool save, std::initializer_list<Step> steps) {
    QStringList captions;
    answer([&](QFileDialog& d) {
      auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
      for (const Step& s : steps) {
        if (s.typed) {
          type(d, QString::fromUtf8(s.typed));
        } else if (save) {
          // Once the folder is read, the list highlights nic.bmp.
          EXPECT_TRUE(QTest::qWaitFor([view] {
            const QModelIndexList rows = view->selectionModel()->selectedRows();
            return rows.size() == 1 && rows[0].data().toString() == QLatin1String("nic.bmp");
          }, 5000));
        }
        captions << paneOf(d).caption->text();
      }
      // The same name in another folder is another file.
      d.setDirectory(folder->filePath(QStringLiteral("sub")));
      QTest::qWait(10);
      captions << paneOf(d).caption->text();
      d.reject();
    });
    save ? w->menuuloz->trigger() : w->menuotevri->trigger();
    QStringList expected;
    for (const Step& s : steps) expected << QString::fromUtf8(s.caption);
    return std::make_pair(captions.join(u'|').toStdString(), expected.join(u'|').toStdString());
  };

  auto [saved, saveExpected] = run(true, {{nullptr, " (30x20)"},
                                          {"other", " (12x9)"},
                                          {"text", "Picture:"},
                                          {"missing", "Picture:"},
                                          {"other.bmp", " (12x9)"},
                                          {"nic", " (30x20)"}});
  EXPECT_EQ(saved, saveExpected + "| (7x5)");
  // The open dialog adds no extension: "nic" names no file there.
  w->dlgotevri->SetFileName(path("other.bmp"));
  auto [opened, openExpected] = run(false, {{nullptr, " (12x9)"}, {"nic", "Picture:"}, {"nic.bmp", " (30x20)"}});
  EXPECT_EQ(opened, openExpected + "| (7x5)");
  EXPECT_TRUE(noErrorBox());
}

