// Selecting and copying an area, and pasting the clipboard's picture, driven
// through the window as a person drives it. The offscreen platform's
// clipboard is local to the test process; what is on it is read and put
// there with Qt's own clipboard calls, as another program would.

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

TEST_F(ClipboardTest, CopyTakesTheSelectedPixelsWithoutTheMarquee) {
  paintPattern();
  command(&Editor::menuuseckaClick);
  drag({{300, 300}, {400, 350}});  // one undo step before the selection
  const auto before = copyOf(picture());
  ASSERT_EQ(w->editor().pocetzaloh(), 1);

  select({10, 10}, {110, 60});
  EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
  EXPECT_FALSE(samePixels(picture(), *before)) << "the marquee is on the picture";
  EXPECT_TRUE(offered().isEmpty());

  w->menukopiruj->trigger();
  EXPECT_TRUE(imageIs(desktop().image(), 100, 50, [&](int i, int j) { return before->PixelColor(10 + i, 10 + j); }));
  EXPECT_EQ(colorOf(desktop().image().pixel(0, 0)), patternColor(10, 10));
  EXPECT_EQ(colorOf(desktop().image().pixel(99, 49)), patternColor(109, 59));

  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_FALSE(anyToolChecked(*w));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(w->menuzpet->isEnabled());
  EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
  EXPECT_FALSE(w->menukopiruj->isEnabled());
  EXPECT_FALSE(w->tlbkopiruj->isEnabled());
  // The history holds what it held: the step before the line.
  w->menuzpet->trigger();
  EXPECT_EQ(picture().PixelColor(350, 325), patternColor(350, 325));
  EXPECT_TRUE(noErrorBox());
}

// The source rectangle is the drag as it went: a negative extent mirrors,
// counting from the anchor pixel itself.
TEST_F(ClipboardTest, SelectionDraggedLeftOrUpIsCopiedMirrored) {
  struct Case {
    const char* name;
    QPoint from, to;
    std::function<TColor(int, int)> want;
  };
  const Case cases[] = {
      {"leftwards and upwards", {110, 60}, {10, 10}, [](int i, int j) { return patternColor(110 - i, 60 - j); }},
      {"leftwards", {110, 10}, {10, 60}, [](int i, int j) { return patternColor(110 - i, 10 + j); }},
      {"upwards", {10, 60}, {110, 10}, [](int i, int j) { return patternColor(10 + i, 60 - j); }},
  };
  for (const Case& c : cases) {
    restart();
    SCOPED_TRACE(c.name);
    paintPattern();
    const auto before = copyOf(picture());
    select(c.from, c.to);
    w->tlbkopiruj->click();
    EXPECT_TRUE(imageIs(desktop().image(), 100, 50, c.want));
    EXPECT_TRUE(samePixels(picture(), *before));
  }
}

// The copy starts white; the picture has nothing to give beyond its edges.
TEST_F(ClipboardTest, SelectionReachingBeyondThePictureIsCopiedAtFullSize) {
  paintPattern();
  select({790, 500}, {830, 560});
  w->menukopiruj->trigger();
  EXPECT_TRUE(imageIs(desktop().image(), 40, 60, [](int i, int j) {
    return 790 + i < 809 && 500 + j < 529 ? patternColor(790 + i, 500 + j) : clWhite;
  }));
}

TEST_F(ClipboardTest, KeysSelectCopyAndPasteOnlyWhereTheyMay) {
  paintPattern();
  const auto before = copyOf(picture());
  desktop().setImage(clipImage(20, 10));

  // Ctrl+V selects; it does not paste.
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_FALSE(w->tlbvyber->isEnabled());
  EXPECT_TRUE(w->menuvyber->isEnabled());
  EXPECT_FALSE(w->menukresli->menuAction()->isEnabled());
  EXPECT_TRUE(w->menukopiruj->isEnabled());
  EXPECT_TRUE(samePixels(picture(), *before));

  // Ctrl+C, Del and a right press before anything is dragged do nothing.
  key(Qt::Key_C, Qt::ControlModifier);
  key(Qt::Key_Delete);
  press(50, 50, Qt::RightButton);
  release(50, 50, Qt::RightButton);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_EQ(desktop().image().size(), QSize(20, 10));
  EXPECT_TRUE(samePixels(picture(), *before));

  drag({{20, 30}, {50, 40}});
  EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
  EXPECT_FALSE(w->menuvyber->isEnabled());
  // A left press with the selection made starts no new one.
  drag({{200, 200}, {300, 300}});
  EXPECT_EQ(w->editor().rezim, Mode::SelectionMade);
  EXPECT_EQ(w->editor().pocatek, (TPoint{20, 30}));

  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(imageIs(desktop().image(), 30, 10, [](int i, int j) { return patternColor(20 + i, 30 + j); }));
  // Ctrl+C outside mode 8 copies nothing more.
  desktop().setImage(clipImage(20, 10));
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop().image().size(), QSize(20, 10));

  // Shift+Ins pastes.
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_TRUE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocatek, (TPoint{20, 10}));
  EXPECT_FALSE(samePixels(picture(), *before)) << "the outline is on the picture";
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
    EXPECT_EQ(w->editor().pocetzaloh(), 0);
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

// A failed write leaves the selection as it stood, marquee included, so that
// the copy can be tried again and a cancel still takes the marquee away.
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
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_TRUE(imageIs(desktop().image(), 100, 50, [](int i, int j) { return patternColor(10 + i, 10 + j); }));

  select({10, 10}, {110, 60});
  setClipboardBlocked(true);
  w->tlbkopiruj->click();
  w->tlbzrusvyber->click();
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(errors.size(), 2);
}

// Ctrl+V in the middle of another tool's drag is ignored: the drag ends as
// it would have, with nothing of a selection on the picture.
TEST_F(ClipboardTest, SelectionKeyDuringAnotherToolsDragIsIgnored) {
  for (bool idle : {false, true}) {
    restart();
    SCOPED_TRACE(idle ? "no tool" : "line");
    if (!idle) command(&Editor::menuuseckaClick);
    press(10, 10);
    move(40, 30);
    key(Qt::Key_V, Qt::ControlModifier);
    move(60, 40);
    release(60, 40);
    EXPECT_EQ(w->editor().rezim, idle ? Mode::Idle : Mode::Line);
    auto want = whiteBitmap(809, 529);
    if (!idle) {
      want->Canvas().MoveTo(10, 10);
      want->Canvas().LineTo(60, 40);
    }
    EXPECT_TRUE(samePixels(picture(), *want));
    EXPECT_TRUE(w->tlbvyber->isEnabled());
  }
}

// --- Pasting -----------------------------------------------------------------

// A 100 × 50 picture placed with the last move at (750, 500) paints only what
// fits; the picture keeps its size. One undo step takes it all back.
TEST_F(ClipboardTest, PastePlacesThePictureWhereTheOutlineWas) {
  paintPattern();
  const auto before = copyOf(picture());
  const QImage img = clipImage(100, 50);
  desktop().setImage(img);

  w->menuvloz->trigger();
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_TRUE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocatek, (TPoint{100, 50}));
  EXPECT_FALSE(w->menukresli->menuAction()->isEnabled());
  EXPECT_TRUE(w->tlbtuzka->isEnabled());
  // The first outline stands at posledni, here (0, 0) of the start.
  EXPECT_TRUE(edgeShown(picture(), *before, 0, 0, 100));

  move(300, 200);
  move(750, 500);
  EXPECT_TRUE(edgeShown(picture(), *before, 750, 500, 100));
  EXPECT_FALSE(edgeShown(picture(), *before, 0, 0, 100));
  EXPECT_FALSE(edgeShown(picture(), *before, 300, 200, 100));
  press(750, 500);
  release(750, 500);

  EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 750, 500)));
  EXPECT_EQ(picture().Width(), 809);
  EXPECT_EQ(picture().Height(), 529);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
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

TEST_F(ClipboardTest, SecondPasteDuringAPasteDoesNothing) {
  desktop().setImage(clipImage(30, 20));
  w->menuvloz->trigger();
  move(100, 100);
  const auto withOutline = copyOf(picture());
  desktop().setImage(clipImage(60, 10));
  w->menuvloz->trigger();
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_TRUE(samePixels(picture(), *withOutline));
  EXPECT_EQ(w->editor().pocatek, (TPoint{30, 20}));
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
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
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_EQ(w->editor().pocetzaloh(), 1);
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
    move(100, 100);
    EXPECT_TRUE(samePixels(picture(), *before));
  }
}

// The release that follows the placing click finds mode 15 and draws
// nothing, whatever tool was active before the paste.
TEST_F(ClipboardTest, ReleaseAfterThePlacingClickDrawsNothing) {
  const QImage img = clipImage(40, 30);
  for (const ToolInfo& tool : kTools) {
    restart();
    desktop().setImage(img);
    w->editor().barvapera = kRed;
    w->editor().barvapozadi = rgbColor(0, 0, 255);
    w->tbpero->setValue(7);
    w->toolButtons[static_cast<std::size_t>(toolIndex(tool.tool))]->click();
    const auto before = copyOf(picture());
    pasteAt(120, 80);
    EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 120, 80))) << tool.hint;
    EXPECT_EQ(w->editor().pocetzaloh(), 1);
    // And nothing is drawn by the pointer afterwards.
    move(300, 300);
    drag({{300, 300}, {350, 320}});
    EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 120, 80)));
  }
}

// The clipboard is read again at the click: the picture then on it is drawn
// at its own size, and with none on it nothing is drawn, yet the step is taken.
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
  EXPECT_EQ(w->editor().pocetzaloh(), 2);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  w->menuzpet->trigger();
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

// A press whose drag leaves the picture and is released outside places
// nothing; the paste goes on and the outline follows the pointer again.
TEST_F(ClipboardTest, PasteReleasedOutsideThePictureGoesOn) {
  paintPattern();
  const auto before = copyOf(picture());
  const QImage img = clipImage(30, 20);
  desktop().setImage(img);
  w->menuvloz->trigger();
  move(100, 100);
  press(100, 100);
  move(400, 300);
  move(900, 300);
  release(900, 300);
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_TRUE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_EQ(w->editor().pocatek, (TPoint{30, 20}));

  move(200, 250);
  EXPECT_FALSE(edgeShown(picture(), *before, 400, 300, 30));
  EXPECT_TRUE(edgeShown(picture(), *before, 200, 250, 30));
  press(200, 250);
  release(200, 250);
  EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 200, 250)));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  w->menuzpet->trigger();
  EXPECT_TRUE(samePixels(picture(), *before));

  // A cancel after such a release still takes the outline away.
  w->menuvloz->trigger();
  move(100, 100);
  press(100, 100);
  move(-10, 100);
  release(-10, 100);
  w->menuzrusvyber->trigger();
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
}

// Shift+Ins in the middle of another tool's drag takes the gesture over:
// the drag's preview goes, the outline comes where the drag had got to, and
// the release of the held button places the picture.
TEST_F(ClipboardTest, PasteKeyDuringAnotherToolsDragTakesItOver) {
  desktop().setImage(clipImage(30, 20));
  command(&Editor::menuobdelnikClick);
  press(10, 10);
  move(40, 30);
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_TRUE(w->editor().tazeni);
  EXPECT_EQ(w->editor().posledni, (TPoint{40, 30}));
  const auto white = whiteBitmap(809, 529);
  EXPECT_TRUE(edgeShown(picture(), *white, 40, 30, 30));
  EXPECT_FALSE(edgeShown(picture(), *white, 10, 10, 30));
  move(60, 40);
  release(60, 40);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_FALSE(w->editor().tazeni);
  // The rectangle drag drew nothing: the paste's own snapshot is the one step.
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(picture(), *withImageAt(*white, clipImage(30, 20), 60, 40)));
}

// "Vyber oblast" during a paste drops the paste's outline before the
// selection begins.
TEST_F(ClipboardTest, SelectionDuringAPasteTakesTheOutlineAway) {
  paintPattern();
  const auto before = copyOf(picture());
  desktop().setImage(clipImage(30, 20));
  w->menuvloz->trigger();
  move(100, 100);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_TRUE(samePixels(picture(), *before));
  select({10, 10}, {20, 30});
  w->menukopiruj->trigger();
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_TRUE(imageIs(desktop().image(), 10, 20, [](int i, int j) { return patternColor(10 + i, 10 + j); }));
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
    EXPECT_FALSE(w->editor().tazeni);
    EXPECT_FALSE(anyToolChecked(*w));
    EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
    EXPECT_TRUE(samePixels(picture(), *before));
    setClipboardBlocked(false);
  }
}

// A read that fails at the placing click: the outline is gone, the step
// taken, nothing drawn, and the editor idle, ready for the next gesture.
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
  EXPECT_FALSE(w->editor().tazeni);
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());

  setClipboardBlocked(false);
  command(&Editor::menubodClick);
  drag({{300, 300}, {310, 300}});
  EXPECT_EQ(picture().PixelColor(305, 300), clBlack);
  EXPECT_EQ(w->editor().pocetzaloh(), 2);
}
