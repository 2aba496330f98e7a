// Selecting and copying an area, and pasting the clipboard's picture, driven
// through the window as a person drives it: the desktop's clipboard, the
// keys, the ways to each command, the error box. The offscreen platform's
// clipboard is local to the test process; what is on it is read and put
// there with Qt's own clipboard calls, as another program would. The rules
// of selecting and pasting are the editor's (tests/engine).

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QToolButton>
#include <cstdint>
#include <string>
#include <utility>

#include "ClipboardTestSupport.h"
#include "WindowFixture.h"
#include "graphics/Errors.h"
#include "ui/Clipboard.h"

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);

QClipboard& desktop() { return *QGuiApplication::clipboard(); }

// The formats the clipboard offers; an emptied clipboard may have no data at all.
QStringList offered() {
  const QMimeData* data = desktop().mimeData();
  return data ? data->formats() : QStringList();
}

// Every command's enabled and checked flags, for comparing whole states.
std::string commandFlags(Tfrmpikolor& w) {
  std::string s;
  for (QAction* a : w.findChildren<QAction*>()) {
    s += a->text().toStdString() + (a->isEnabled() ? "+" : "-") + (a->isChecked() ? "v " : " ");
  }
  for (QToolButton* b : w.findChildren<QToolButton*>()) {
    s += b->toolTip().toStdString() + (b->isEnabled() ? "+ " : "- ");
  }
  return s;
}

bool anyToolChecked(Tfrmpikolor& w) {
  for (QAction* a : {w.menubod, w.menuusecka, w.menuelipsa, w.menuobdelnik, w.menuvypln, w.menuguma}) {
    if (a->isChecked()) return true;
  }
  return false;
}
}  // namespace

class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    setClipboardBlocked(false);
    desktop().clear();
  }
  void TearDown() override {
    setClipboardBlocked(false);
    WindowTest::TearDown();
  }

  void paintPattern() {
    ::paintPattern(picture());
    w->imgkresleni->changed();
  }

  // "Vyber oblast" and a selection dragged from `from` over `via` to `to`.
  void select(QPoint from, QPoint to) {
    w->menuvyber->trigger();
    drag({from, (from + to) / 2, to});
  }

  // "vlož", then the pointer to (x, y) and a click there.
  void pasteAt(int x, int y) {
    w->menuvloz->trigger();
    move(x, y);
    press(x, y);
    release(x, y);
  }
};

// --- Selecting and copying -----------------------------------------------------

// The copy reaches the desktop's clipboard as the selected pixels.
TEST_F(ClipboardTest, CopyPutsTheSelectedPixelsOnTheDesktopsClipboard) {
  paintPattern();
  const auto before = copyOf(picture());
  select({10, 10}, {110, 60});
  EXPECT_TRUE(offered().isEmpty());

  w->menukopiruj->trigger();
  EXPECT_TRUE(imageIs(desktop().image(), 100, 50, [&](int i, int j) { return before->PixelColor(10 + i, 10 + j); }));
  EXPECT_EQ(colorOf(desktop().image().pixel(0, 0)), patternColor(10, 10));
  EXPECT_EQ(colorOf(desktop().image().pixel(99, 49)), patternColor(109, 59));
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_FALSE(anyToolChecked(*w));
  EXPECT_FALSE(w->menukopiruj->isEnabled());
  EXPECT_FALSE(w->tlbkopiruj->isEnabled());
  EXPECT_TRUE(noErrorBox());
}

// The keys of the commands: Ctrl+V selects and does not paste, Ctrl+C
// copies to the desktop's clipboard where a selection stands, Shift+Ins
// pastes and Del cancels. Where each command may act is the editor's.
TEST_F(ClipboardTest, KeysSelectCopyAndPasteOnlyWhereTheyMay) {
  paintPattern();
  const auto before = copyOf(picture());
  desktop().setImage(clipImage(20, 10));

  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_FALSE(w->tlbvyber->isEnabled());
  EXPECT_TRUE(w->menukopiruj->isEnabled());

  // Ctrl+C and Del before anything is dragged do nothing.
  key(Qt::Key_C, Qt::ControlModifier);
  key(Qt::Key_Delete);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_EQ(desktop().image().size(), QSize(20, 10));

  drag({{20, 30}, {50, 40}});
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(imageIs(desktop().image(), 30, 10, [](int i, int j) { return patternColor(20 + i, 30 + j); }));
  // Ctrl+C outside mode 8 copies nothing more.
  desktop().setImage(clipImage(20, 10));
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop().image().size(), QSize(20, 10));

  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  key(Qt::Key_Delete);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_TRUE(noErrorBox());
}

TEST_F(ClipboardTest, CancellingASelectionTakesTheMarqueeAway) {
  paintPattern();
  const auto before = copyOf(picture());
  const std::function<void()> cancels[] = {
      [this] { w->menuzrusvyber->trigger(); },
      [this] { w->tlbzrusvyber->click(); },
      [this] {
        press(400, 400, Qt::RightButton);
        release(400, 400, Qt::RightButton);
      },
  };
  for (const auto& cancel : cancels) {
    select({30, 40}, {5, 90});
    ASSERT_EQ(w->editor().rezim, Mode::SelectionMade);
    cancel();
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_TRUE(w->menuvyber->isEnabled());
    EXPECT_TRUE(w->tlbvyber->isEnabled());
  }
}

// A click without a move selects nothing: the clipboard is emptied and a
// later paste finds no picture.
TEST_F(ClipboardTest, EmptySelectionLeavesTheClipboardEmpty) {
  const QPoint ends[] = {{40, 40}, {40, 90}, {90, 40}};
  for (const QPoint& end : ends) {
    restart();
    desktop().setImage(clipImage(20, 10));
    w->menuvyber->trigger();
    drag({{40, 40}, end});
    ASSERT_EQ(w->editor().rezim, Mode::SelectionMade);
    w->menukopiruj->trigger();
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
    EXPECT_TRUE(offered().isEmpty()) << offered().join(u' ').toStdString();
    const auto before = copyOf(picture());
    w->menuvloz->trigger();
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_TRUE(noErrorBox());
  }
}

// A failed write shows the platform's message and leaves the selection and
// every control as they stood.
TEST_F(ClipboardTest, FailedCopyKeepsTheSelection) {
  paintPattern();
  const auto before = copyOf(picture());
  select({10, 10}, {110, 60});
  const auto withMarquee = copyOf(picture());
  const std::string flags = commandFlags(*w);

  setClipboardBlocked(true);
  w->menukopiruj->trigger();
  EXPECT_EQ(errors, QStringList{QString::fromLatin1(kCannotOpenClipboard) + "."});
  EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
  EXPECT_TRUE(samePixels(picture(), *withMarquee));
  EXPECT_EQ(commandFlags(*w), flags);

  setClipboardBlocked(false);
  w->menukopiruj->trigger();
  EXPECT_EQ(w->editor().rezim, Mode::Idle);

  select({10, 10}, {110, 60});
  setClipboardBlocked(true);
  w->tlbkopiruj->click();
  w->tlbzrusvyber->click();
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(errors.size(), 2);
}

// --- Pasting -----------------------------------------------------------------

// The desktop's picture is placed where the outline was; the controls show
// the paste's commands and the idle ones after it.
TEST_F(ClipboardTest, PastePlacesThePictureWhereTheOutlineWas) {
  paintPattern();
  const auto before = copyOf(picture());
  const QImage img = clipImage(100, 50);
  desktop().setImage(img);

  w->menuvloz->trigger();
  EXPECT_FALSE(w->menukresli->menuAction()->isEnabled());
  EXPECT_TRUE(w->tlbtuzka->isEnabled());
  move(750, 500);
  press(750, 500);
  release(750, 500);

  EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 750, 500)));
  EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
  EXPECT_TRUE(w->tlbzpet->isEnabled());

  w->tlbzpet->click();
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_TRUE(noErrorBox());
}

TEST_F(ClipboardTest, PasteWithTextOnTheClipboardOnlyEndsInIdleMode) {
  const std::function<void()> pastes[] = {
      [this] { w->menuvloz->trigger(); },
      [this] { w->tlbvloz->click(); },
      [this] { key(Qt::Key_Insert, Qt::ShiftModifier); },
  };
  for (const auto& paste : pastes) {
    restart();
    command(&Editor::menubodClick);
    drag({{10, 10}, {20, 20}});
    command(&Editor::menuuseckaClick);
    desktop().setText(QStringLiteral("vlož"));
    const auto before = copyOf(picture());
    const std::string flags = commandFlags(*w);
    paste();
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_FALSE(anyToolChecked(*w));
    command(&Editor::menuuseckaClick);  // the check mark as it was, to compare everything else
    EXPECT_EQ(commandFlags(*w), flags);
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_EQ(w->editor().pocetzaloh(), 1);
  }
}

// A right press or "Zruš výběr" drops the paste: the outline goes, nothing
// else changes, no undo step.
TEST_F(ClipboardTest, CancellingAPasteTakesTheOutlineAway) {
  const std::function<void()> cancels[] = {
      [this] {
        press(200, 150, Qt::RightButton);
        release(200, 150, Qt::RightButton);
      },
      [this] { key(Qt::Key_Delete); },
      [this] { w->tlbzrusvyber->click(); },
  };
  for (const auto& cancel : cancels) {
    restart();
    paintPattern();
    command(&Editor::menubodClick);
    drag({{5, 5}, {9, 9}});
    const auto before = copyOf(picture());
    desktop().setImage(clipImage(30, 20));
    w->menuvloz->trigger();
    move(190, 140);
    ASSERT_FALSE(samePixels(picture(), *before));
    cancel();
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
    move(100, 100);
    EXPECT_TRUE(samePixels(picture(), *before));
  }
}

// The desktop's clipboard is read again at the click: the picture then on
// it is drawn at its own size, and with text on it nothing is drawn.
TEST_F(ClipboardTest, ClickReadsTheClipboardAfresh) {
  const auto white = whiteBitmap(809, 529);
  desktop().setImage(clipImage(30, 20));
  w->menuvloz->trigger();
  move(50, 60);
  const QImage other = clipImage(70, 5).mirrored(true, false);
  desktop().setImage(other);
  press(50, 60);
  release(50, 60);
  EXPECT_TRUE(samePixels(picture(), *withImageAt(*white, other, 50, 60)));

  const auto placed = copyOf(picture());
  w->menuvloz->trigger();
  move(200, 200);
  desktop().setText(QStringLiteral("no picture"));
  press(200, 200);
  release(200, 200);
  EXPECT_TRUE(samePixels(picture(), *placed));
  EXPECT_TRUE(noErrorBox());
}

// What shows through a transparent clipboard picture is white.
TEST_F(ClipboardTest, TransparentPictureIsPastedOverWhite) {
  QImage img(3, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(0, 0, 255, 255));
  img.setPixel(1, 0, qRgba(0, 255, 0, 0));
  img.setPixel(2, 0, qRgba(0, 0, 0, 128));
  desktop().setImage(img);
  command(&Editor::menuvyplnClick);
  w->editor().barvapera = kRed;
  press(400, 300);
  release(400, 300);
  pasteAt(20, 30);
  EXPECT_EQ(picture().PixelColor(20, 30), rgbColor(0, 0, 255));
  EXPECT_EQ(picture().PixelColor(21, 30), clWhite);
  const TColor grey = picture().PixelColor(22, 30);
  EXPECT_EQ(colorRed(grey), colorGreen(grey));
  EXPECT_NEAR(colorRed(grey), 127, 1);
  EXPECT_EQ(picture().PixelColor(23, 30), kRed);
}

// A release outside the picture clicks nothing, so the paste goes on until
// a click inside places it.
TEST_F(ClipboardTest, PasteReleasedOutsideThePictureGoesOn) {
  paintPattern();
  const auto before = copyOf(picture());
  const QImage img = clipImage(30, 20);
  desktop().setImage(img);
  w->menuvloz->trigger();
  move(100, 100);
  press(100, 100);
  move(900, 300);
  release(900, 300);
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  move(200, 250);
  press(200, 250);
  release(200, 250);
  EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 200, 250)));
}

// --- Large pictures ----------------------------------------------------------------

namespace {
std::uint32_t crc32Of(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void appendBigEndian(QByteArray& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(v >> shift & 0xFF));
}

// A PNG whose header claims a picture of w x h pixels at 8 bits per channel,
// with no pixels behind it.
QByteArray pngClaiming(std::uint32_t w, std::uint32_t h) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&](const char* type, const QByteArray& body) {
    appendBigEndian(png, static_cast<std::uint32_t>(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    png += typed;
    appendBigEndian(png, crc32Of(typed));
  };
  QByteArray ihdr;
  appendBigEndian(ihdr, w);
  appendBigEndian(ihdr, h);
  ihdr.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
  chunk("IHDR", ihdr);
  chunk("IDAT", QByteArray("\x78\x9c", 2));
  chunk("IEND", QByteArray());
  return png;
}

void offerPng(const QByteArray& png) {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/png"), png);
  desktop().setMimeData(data);
}
}  // namespace

// A picture from another program past what Qt's image reader takes by
// default is pasted like any other; one past what a bitmap may hold is
// refused, as too large for the memory, at "vlož", which leaves the editor
// idle; neither is taken for data that holds no picture.
TEST_F(ClipboardTest, EveryPictureABitmapCanHoldIsPasted) {
  paintPattern();
  const auto before = copyOf(picture());
  offerPng(largePng());
  w->menuvloz->trigger();
  ASSERT_TRUE(noErrorBox());
  EXPECT_EQ(w->editor().pocatek, (TPoint{kLargeSide, kLargeSide}));
  pasteAt(100, 50);
  ASSERT_TRUE(noErrorBox());
  EXPECT_TRUE(showsLargePictureAt(picture(), 100, 50));
  EXPECT_EQ(picture().PixelColor(99, 300), before->PixelColor(99, 300));
  EXPECT_EQ(picture().PixelColor(300, 49), before->PixelColor(300, 49));

  // Past the bitmap's limits, by its tiles and by its bytes.
  for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{40000, 40000}, {30000, 30000}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ASSERT_FALSE(TBitmap::FitsInMemory(width, height, 24));
    errors.clear();
    offerPng(pngClaiming(width, height));
    command(&Editor::menuelipsaClick);
    w->menuvloz->trigger();
    EXPECT_EQ(errors, QStringList{QString::fromLatin1(kOutOfResources) + "."});
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
  }
  // A header that claims a size a bitmap holds, with no pixels behind it, is
  // no picture.
  errors.clear();
  offerPng(pngClaiming(100, 100));
  w->menuvloz->trigger();
  EXPECT_EQ(errors, QStringList{QString::fromLatin1(kUnsupportedClipboardFormat) + "."});
}

// --- Failed reads ----------------------------------------------------------------

// A clipboard that cannot be read at "vlož" holds no picture for the editor:
// the error is shown and the editor is idle, as with no picture at all.
TEST_F(ClipboardTest, FailedReadAtPasteEndsInIdleMode) {
  struct Case {
    const char* name;
    std::function<void()> offer;
    QString error;
  };
  const Case cases[] = {
      {"blocked",
       [] {
         desktop().setImage(clipImage(30, 20));
         setClipboardBlocked(true);
       },
       QString::fromLatin1(kCannotOpenClipboard) + "."},
      {"no data behind the image",
       [] {
         auto* data = new QMimeData;
         data->setData(QStringLiteral("image/png"), QByteArray());
         desktop().setMimeData(data);
       },
       QString::fromLatin1(kCannotOpenClipboard) + "."},
      {"undecodable image",
       [] {
         auto* data = new QMimeData;
         data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG not really", 15));
         desktop().setMimeData(data);
       },
       QString::fromLatin1(kUnsupportedClipboardFormat) + "."},
  };
  for (const Case& c : cases) {
    restart();
    errors.clear();
    SCOPED_TRACE(c.name);
    command(&Editor::menuelipsaClick);
    const auto before = copyOf(picture());
    c.offer();
    EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
    w->tlbvloz->click();
    EXPECT_EQ(errors, QStringList{c.error});
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_FALSE(anyToolChecked(*w));
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
    EXPECT_TRUE(samePixels(picture(), *before));
    setClipboardBlocked(false);
  }
}

// A read that fails at the placing click: the message is shown, the outline
// is gone, and the surface hands the next gesture on as ever.
TEST_F(ClipboardTest, FailedReadAtTheClickLeavesTheEditorIdle) {
  paintPattern();
  const auto before = copyOf(picture());
  desktop().setImage(clipImage(30, 20));
  w->menuvloz->trigger();
  move(100, 100);
  setClipboardBlocked(true);
  press(100, 100);
  release(100, 100);
  EXPECT_EQ(errors, QStringList{QString::fromLatin1(kCannotOpenClipboard) + "."});
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());

  setClipboardBlocked(false);
  command(&Editor::menubodClick);
  drag({{300, 300}, {310, 300}});
  EXPECT_EQ(picture().PixelColor(305, 300), clBlack);
}
