// What the window shows is the picture: after random runs of strokes,
// previews, undos, pastes, selections and opened files, every pixel of the
// drawing surface that the window shows, read back from the window's
// backing store (the offscreen platform keeps it as an image), equals the
// picture's pixel. The surface repaints only what the drawing touched, so a
// write left out of that record would leave a stale pixel here.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Frames.h"
#include "WindowFixture.h"
#include "picture/TPicture.h"
#include "ui/FrameClock.h"
#include "ui/PictureDialog.h"

namespace {

// A picture whose neighbouring pixels differ, so a tile shown shifted shows.
std::string savedPattern(const QTemporaryDir& dir, const char* name, int width, int height, int bpp) {
  TBitmap b(width, height, bpp);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixelValue(x, y, b.ColorToValue(rgbColor(x * 5 + y, y * 3, x ^ y)));
  }
  const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
  savePictureFile(b, path);
  return path;
}

class RepaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    files = {savedPattern(dir, "wide24.bmp", 900, 640, 24), savedPattern(dir, "small32.bmp", 300, 200, 32),
             PIKOLOR_TEST_DATA "/bmpsuite/g/pal4.bmp", PIKOLOR_TEST_DATA "/bmpsuite/g/pal8.bmp",
             PIKOLOR_TEST_DATA "/bmpsuite/g/rgb16.bmp", PIKOLOR_TEST_DATA "/bmpsuite/g/rgb32bf.bmp"};
  }
  void TearDown() override {
    TPictureDialog::setExecuteHook({});
    WindowTest::TearDown();
  }

  // A point mostly on the picture, sometimes just off it.
  QPoint somewhere() {
    const TBitmap& b = picture();
    std::uniform_int_distribution<int> x(-20, b.Width() + 20), y(-20, b.Height() + 20);
    return {x(random), y(random)};
  }
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(random); }

  // Moves through a few points, looking at the window now and then on the
  // way, as the window is repainted while a person drags.
  void wander(int moves) {
    for (int i = 0; i < moves; ++i) {
      const QPoint p = somewhere();
      move(p.x(), p.y());
      if (chance(40)) check("a move");
    }
  }

  void check(const char* after) {
    ++checks;
    ASSERT_TRUE(showsPicture(*w)) << "after " << after << "; the steps so far: " << log.str();
  }

  void step() {
    QToolButton* tools[] = {w->tlbtuzka, w->tlbusecka, w->tlbelipsa, w->tlbobdelnik, w->tlbvypln, w->tlbguma};
    switch (upTo(7)) {
      case 0:
      case 1: {  // a stroke with the current tool
        const QPoint from = somewhere(), to = somewhere();
        log << "drag(" << from.x() << "," << from.y() << ") ";
        press(from.x(), from.y());
        wander(upTo(5));
        release(to.x(), to.y());
        return check("a drag");
      }
      case 2:
        log << "tool ";
        tools[upTo(5)]->click();
        // Thin pens take the rasterisers' fast paths.
        w->tbpero->setValue(chance(50) ? upTo(1) : upTo(15));
        return;
      case 3:
        log << "undo ";
        w->menuzpet->trigger();
        return check("an undo");
      case 4: {  // a paste moved about and placed, or cancelled
        QImage clip(1 + upTo(150), 1 + upTo(120), QImage::Format_RGB32);
        clip.fill(qRgb(upTo(255), upTo(255), upTo(255)));
        QGuiApplication::clipboard()->setImage(clip, QClipboard::Clipboard);
        log << "paste ";
        w->menuvloz->trigger();
        wander(1 + upTo(4));
        const QPoint at = somewhere();
        move(at.x(), at.y());
        if (chance(70)) {
          press(at.x(), at.y());
          release(at.x(), at.y());
        } else {
          w->tlbzrusvyber->click();
        }
        return check("a paste");
      }
      case 5: {  // a selection, copied or cancelled
        log << "select ";
        w->menuvyber->trigger();
        const QPoint from = somewhere(), to = somewhere();
        press(from.x(), from.y());
        wander(upTo(3));
        release(to.x(), to.y());
        check("a selection");
        (chance(50) ? w->tlbkopiruj : w->tlbzrusvyber)->click();
        return check("a copy or a cancel");
      }
      default: {
        const std::string& file = files[static_cast<std::size_t>(upTo(static_cast<int>(files.size()) - 1))];
        log << "open(" << file.substr(file.rfind('/') + 1) << ") ";
        TPictureDialog::setExecuteHook([file](QFileDialog& d) {
          d.selectFile(QString::fromStdString(file));
          static_cast<QDialog&>(d).accept();  // as the Open button does
        });
        w->menuotevri->trigger();
        return check("an open");
      }
    }
  }

  QTemporaryDir dir;
  std::vector<std::string> files;
  std::mt19937 random;
  std::ostringstream log;
  int checks = 0;
};

}  // namespace

TEST_F(RepaintTest, WindowShowsEveryPixelOfThePictureAfterRandomEditing) {
  for (unsigned seed : {1u, 2u, 3u}) {
    restart();
    random.seed(seed);
    log.str("");
    log << "seed " << seed << ": ";
    ASSERT_TRUE(showsPicture(*w)) << "at start";
    for (int i = 0; i < 60 && !HasFatalFailure(); ++i) step();
    EXPECT_TRUE(noErrorBox());
  }
  EXPECT_GT(checks, 100);
}

// Every tool's previews and strokes, thin and wide, on pictures of every
// kind of storage: looked at after every move of a drag.
TEST_F(RepaintTest, EveryMoveOfEveryToolShowsOnEveryKindOfPicture) {
  for (const std::string& file : files) {
    for (QToolButton* tool : {w->tlbtuzka, w->tlbusecka, w->tlbelipsa, w->tlbobdelnik, w->tlbvypln, w->tlbguma}) {
      for (int width : {1, 6}) {
        TPictureDialog::setExecuteHook([file](QFileDialog& d) {
          d.selectFile(QString::fromStdString(file));
          static_cast<QDialog&>(d).accept();
        });
        w->menuotevri->trigger();
        tool->click();
        w->tbpero->setValue(width);
        log.str("");
        log << file.substr(file.rfind('/') + 1) << ", " << tool->toolTip().toStdString() << ", width " << width
            << ": ";
        press(5, 7);
        for (const QPoint& p : {QPoint(40, 30), QPoint(90, 60), QPoint(70, 20), QPoint(-10, 50), QPoint(120, 70)}) {
          log << "(" << p.x() << "," << p.y() << ") ";
          move(p.x(), p.y());
          check("a move");
        }
        release(100, 64);
        check("the release");
        w->menuzpet->trigger();
        check("the undo");
        if (HasFatalFailure()) return;
      }
    }
  }
}

namespace {
// Counts, per widget, the paint events and the layout requests it gets.
class EventCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    if (event->type() == QEvent::LayoutRequest) ++layouts[watched];
    return false;
  }
  std::map<QObject*, int> paints, layouts;
};
}  // namespace

// A move over the picture changes the two coordinate panels and, during a
// drag, the picture: nothing else is laid out or painted again.
TEST_F(RepaintTest, AMoveRepaintsOnlyTheCoordinatePanelsAndThePicture) {
  w->tlbelipsa->click();
  press(100, 100);
  move(150, 120);
  paintWaiting(*w);
  EventCounter counter;
  QList<QWidget*> all = w->findChildren<QWidget*>();
  all << w.get();
  for (QWidget* widget : all) widget->installEventFilter(&counter);
  move(160, 130);
  paintWaiting(*w);
  // Named by role where the window has one for them, else by class.
  const auto name = [&](QObject* o) -> std::string {
    if (o == w->stbrkresleniPanels[1]) return "X panel";
    if (o == w->stbrkresleniPanels[2]) return "Y panel";
    if (o == w->imgkresleni) return "surface";
    if (o == w->stbrkresleni) return "status bar";
    return o->metaObject()->className();
  };
  std::set<std::string> painted, laidOut;
  for (const auto& entry : counter.paints) painted.insert(name(entry.first));
  for (const auto& entry : counter.layouts) laidOut.insert(name(entry.first));
  EXPECT_EQ(painted, (std::set<std::string>{"X panel", "Y panel", "surface"}));
  EXPECT_EQ(laidOut, std::set<std::string>{});
  release(160, 130);
}

// Records when the surface is painted.
class PaintTimes : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) times.push_back(clock.nsecsElapsed());
    return false;
  }
  QElapsedTimer clock;
  std::vector<qint64> times;
};

// Moves come faster than the screen's frames: the surface is painted at
// most once a frame, and once the last frame has come it shows the picture
// as drawn, with no help from the test.
TEST_F(RepaintTest, PaintsAtMostOnceAFrameAndMissNothing) {
  FrameClock* clock = FrameClock::of(w.get());
  ASSERT_NE(clock, nullptr);
  const qreal rate = w->screen()->refreshRate();
  const qint64 frameNs = (rate >= 24 && rate <= 500 ? static_cast<qint64>(1000 / rate) : 16) * 1000000;
  for (QToolButton* tool : {w->tlbelipsa, w->tlbtuzka}) {
    tool->click();
    paintWaiting(*w);
    PaintTimes paints;
    paints.clock.start();
    w->imgkresleni->installEventFilter(&paints);
    press(100, 100);
    int moves = 0;
    for (QElapsedTimer spent; moves < 40 || !spent.isValid() || spent.elapsed() < 100; ++moves) {
      if (!spent.isValid()) spent.start();
      move(120 + moves * 7 % 500, 110 + moves * 3 % 300);
      QApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->pending(); }));
    QApplication::processEvents();
    QApplication::processEvents();
    w->imgkresleni->removeEventFilter(&paints);
    EXPECT_TRUE(showsPicture(*w)) << "after " << moves << " moves";
    ASSERT_GE(paints.times.size(), 2u);
    // A paint may come up to a millisecond before its frame's time, as the
    // frame is timed from the window's paint, a little before the surface's.
    for (std::size_t i = 1; i < paints.times.size(); ++i)
      EXPECT_GE(paints.times[i] - paints.times[i - 1], frameNs - 1000000) << "paint " << i;
    release(300, 300);
  }
}

// The coordinate panels draw their texts their own way: pixel for pixel as
// a label of the same size, frame and font shows them, both in a grab and
// in the window, where a new text is written straight into the window's
// pixels (texts too wide for the panel, or whose glyphs' ink meets, are
// drawn by the painter there too).
TEST_F(RepaintTest, CoordinatePanelsShowTheirTextsAsALabelDoes) {
  QLabel* panel = w->stbrkresleniPanels[1];
  QLabel label(w->stbrkresleni);
  label.setGeometry(panel->geometry());
  label.setFrameStyle(panel->frameStyle());
  label.setIndent(panel->indent());
  label.setAutoFillBackground(true);
  const auto inWindow = [&] {
    paintWaiting(*w);
    return w->screen()
        ->grabWindow(w->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32)
        .copy(QRect(panel->mapTo(w.get(), QPoint(0, 0)), panel->size()));
  };
  for (const char* text : {"X=0", "X=-32768", "Y=527", "Y=", "X=1234567890", "Y=-1", "Y=4096", "AVAW", "X=-0"}) {
    panel->setText(QString::fromLatin1(text));
    label.setText(QString::fromLatin1(text));
    const QImage drawn = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(panel->grab().toImage().convertToFormat(QImage::Format_RGB32), drawn) << text;
    EXPECT_EQ(inWindow(), drawn) << text;
  }
  // Texts enough to fill the panel's store of glyphs at many fractions of
  // a pixel, and to empty it again.
  for (int n = -40000; n <= 40000; n += 997) {
    const QString text = QStringLiteral("Y=%1").arg(n);
    panel->setText(text);
    label.setText(text);
    EXPECT_EQ(inWindow(), label.grab().toImage().convertToFormat(QImage::Format_RGB32)) << n;
  }
}
