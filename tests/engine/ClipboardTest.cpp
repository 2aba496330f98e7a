// Selecting and copying an area, and pasting the clipboard's picture, on the
// editor with a clipboard of the test's own: the modes, the command flags,
// what the picture and the clipboard hold, and the undo steps.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EditorDriver.h"
#include "Patterns.h"

using namespace editortest;

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);

// Every flag the window shows: the commands' enabled flags, the tool buttons'
// and the check marks.
struct Flags {
  std::array<bool, kCommandCount> enabled;
  std::array<bool, kToolCount> toolButtons, checked;
  bool operator==(const Flags&) const = default;
};
Flags flagsOf(const Editor& e) { return {e.enabledFlags(), e.toolButtonEnabled, e.checked}; }
}  // namespace

class ClipboardRules : public EditorTest {
 protected:
  // "Vyber oblast" and a selection dragged from `from` over the middle to `to`.
  void select(TPoint from, TPoint to) {
    e.menuvyberClick();
    drag({from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
  }
  // "vlož", then the pointer to (x, y) and a click there.
  void pasteAt(int x, int y) {
    e.menuvlozClick();
    move(x, y);
    press(x, y);
    release(x, y);
  }
  void hold(int w, int h) { clipboard.held.emplace().Assign(*clipBitmap(w, h)); }
  std::unique_ptr<TBitmap> withClipAt(const TBitmap& before, int w, int h, int x, int y) {
    return withPictureAt(before, w, h, clipColor, x, y);
  }
};

// --- Selecting and copying -----------------------------------------------------

TEST_F(ClipboardRules, CopyTakesTheSelectedPixelsWithoutTheMarquee) {
  paintPattern(e.picture());
  e.menuuseckaClick();
  drag({{300, 300}, {400, 350}});  // one undo step before the selection
  const auto before = copyOf(e.picture());
  ASSERT_EQ(e.pocetzaloh(), 1);

  select({10, 10}, {110, 60});
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_FALSE(samePixels(e.picture(), *before)) << "the marquee is on the picture";
  EXPECT_FALSE(clipboard.held);

  EXPECT_NO_THROW(e.menukopirujClick());
  ASSERT_TRUE(clipboard.held);
  EXPECT_TRUE(bitmapIs(*clipboard.held, 100, 50, [&](int i, int j) { return before->PixelColor(10 + i, 10 + j); }));
  EXPECT_EQ(clipboard.held->PixelColor(0, 0), patternColor(10, 10));
  EXPECT_EQ(clipboard.held->PixelColor(99, 49), patternColor(109, 59));

  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_EQ(checkedTools(e), "");
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(e.isEnabled(Command::menuzpet));
  EXPECT_TRUE(e.isEnabled(Command::menukresli));
  EXPECT_FALSE(e.isEnabled(Command::menukopiruj));
  EXPECT_FALSE(e.isEnabled(Command::tlbkopiruj));
  // The history holds what it held: the step before the line.
  e.menuzpetClick();
  EXPECT_EQ(e.picture().PixelColor(350, 325), patternColor(350, 325));
}

// The source rectangle is the drag as it went: a negative extent mirrors,
// counting from the anchor pixel itself.
TEST(ClipboardRule, SelectionDraggedLeftOrUpIsCopiedMirrored) {
  struct Case {
    const char* name;
    TPoint from, to;
    std::function<TColor(int, int)> want;
  };
  const Case cases[] = {
      {"leftwards and upwards", {110, 60}, {10, 10}, [](int i, int j) { return patternColor(110 - i, 60 - j); }},
      {"leftwards", {110, 10}, {10, 60}, [](int i, int j) { return patternColor(110 - i, 10 + j); }},
      {"upwards", {10, 60}, {110, 10}, [](int i, int j) { return patternColor(10 + i, 60 - j); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver s;
    paintPattern(s.e.picture());
    const auto before = copyOf(s.e.picture());
    s.e.menuvyberClick();
    s.drag({c.from, {60, 35}, c.to});
    s.e.menukopirujClick();
    ASSERT_TRUE(s.clipboard.held);
    EXPECT_TRUE(bitmapIs(*s.clipboard.held, 100, 50, c.want));
    EXPECT_TRUE(samePixels(s.e.picture(), *before));
  }
}

// The copy starts white; the picture has nothing to give beyond its edges.
TEST_F(ClipboardRules, SelectionReachingBeyondThePictureIsCopiedAtFullSize) {
  paintPattern(e.picture());
  select({790, 500}, {830, 560});
  e.menukopirujClick();
  ASSERT_TRUE(clipboard.held);
  EXPECT_TRUE(bitmapIs(*clipboard.held, 40, 60, [](int i, int j) {
    return 790 + i < 809 && 500 + j < 529 ? patternColor(790 + i, 500 + j) : clWhite;
  }));
}

// "Zruš výběr" and a right press take the marquee away, back to idle.
TEST_F(ClipboardRules, CancellingASelectionTakesTheMarqueeAway) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  const std::function<void()> cancels[] = {
      [this] { e.tlbzrusvyberClick(); },
      [this] {
        press(400, 400, mbRight);
        release(400, 400, mbRight);
      },
  };
  for (const auto& cancel : cancels) {
    select({30, 40}, {5, 90});
    ASSERT_EQ(e.rezim, Mode::SelectionMade);
    cancel();
    EXPECT_EQ(e.rezim, Mode::Idle);
    EXPECT_TRUE(samePixels(e.picture(), *before));
    EXPECT_EQ(e.pocetzaloh(), 0);
    EXPECT_TRUE(e.isEnabled(Command::menuvyber));
    EXPECT_TRUE(e.isEnabled(Command::tlbvyber));
  }
}

// A failed write leaves the selection as it stood, marquee included, so that
// the copy can be tried again and a cancel still takes the marquee away.
TEST_F(ClipboardRules, FailedCopyKeepsTheSelection) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  select({10, 10}, {110, 60});
  const auto withMarquee = copyOf(e.picture());
  const Flags flags = flagsOf(e);

  clipboard.unwritable = true;
  EXPECT_THROW(e.menukopirujClick(), EGraphicsError);
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_TRUE(samePixels(e.picture(), *withMarquee));
  EXPECT_TRUE(flagsOf(e) == flags);

  clipboard.unwritable = false;
  e.menukopirujClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(e.picture(), *before));
  ASSERT_TRUE(clipboard.held);
  EXPECT_TRUE(bitmapIs(*clipboard.held, 100, 50, [](int i, int j) { return patternColor(10 + i, 10 + j); }));

  select({10, 10}, {110, 60});
  clipboard.unwritable = true;
  EXPECT_THROW(e.menukopirujClick(), EGraphicsError);
  e.tlbzrusvyberClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(e.picture(), *before));
}

// "Vyber oblast" in the middle of another tool's drag is ignored: the drag
// ends as it would have, with nothing of a selection on the picture.
TEST(ClipboardRule, SelectionDuringAnotherToolsDragIsIgnored) {
  for (bool idle : {false, true}) {
    SCOPED_TRACE(idle ? "no tool" : "line");
    Driver s;
    if (!idle) s.e.menuuseckaClick();
    s.press(10, 10);
    s.move(40, 30);
    s.e.menuvyberClick();
    s.move(60, 40);
    s.release(60, 40);
    EXPECT_EQ(s.e.rezim, idle ? Mode::Idle : Mode::Line);
    auto want = white();
    if (!idle) {
      want->Canvas().MoveTo(10, 10);
      want->Canvas().LineTo(60, 40);
    }
    EXPECT_TRUE(samePixels(s.e.picture(), *want));
    EXPECT_TRUE(s.e.isEnabled(Command::tlbvyber));
  }
}

// --- Pasting -----------------------------------------------------------------

// A 100 × 50 picture placed with the last move at (750, 500) paints only what
// fits; the picture keeps its size. One undo step takes it all back.
TEST_F(ClipboardRules, PastePlacesThePictureWhereTheOutlineWas) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  hold(100, 50);

  e.menuvlozClick();
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.pocatek, (TPoint{100, 50}));
  EXPECT_FALSE(e.isEnabled(Command::menukresli));
  EXPECT_TRUE(e.toolButtonEnabled[static_cast<std::size_t>(toolIndex(Tool::Pencil))]);
  // The first outline stands at posledni, here (0, 0) of the start.
  EXPECT_TRUE(edgeShown(e.picture(), *before, 0, 0, 100));

  move(300, 200);
  move(750, 500);
  EXPECT_TRUE(edgeShown(e.picture(), *before, 750, 500, 100));
  EXPECT_FALSE(edgeShown(e.picture(), *before, 0, 0, 100));
  EXPECT_FALSE(edgeShown(e.picture(), *before, 300, 200, 100));
  press(750, 500);
  EXPECT_NO_THROW(release(750, 500));

  EXPECT_TRUE(samePixels(e.picture(), *withClipAt(*before, 100, 50, 750, 500)));
  EXPECT_EQ(e.picture().Width(), 809);
  EXPECT_EQ(e.picture().Height(), 529);
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(e.isEnabled(Command::menukresli));
  EXPECT_TRUE(e.isEnabled(Command::tlbzpet));

  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *before));
}

// With no picture on the clipboard "vlož" only ends in idle mode: no check
// mark, every other flag, the picture and the history as they were.
TEST_F(ClipboardRules, PasteWithNoPictureOnTheClipboardOnlyEndsInIdleMode) {
  e.menubodClick();
  drag({{10, 10}, {20, 20}});
  e.menuuseckaClick();
  const auto before = copyOf(e.picture());
  const Flags flags = flagsOf(e);
  e.menuvlozClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(checkedTools(e), "");
  e.menuuseckaClick();  // the check mark as it was, to compare everything else
  EXPECT_TRUE(flagsOf(e) == flags);
  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.pocetzaloh(), 1);
}

TEST_F(ClipboardRules, SecondPasteDuringAPasteDoesNothing) {
  hold(30, 20);
  e.menuvlozClick();
  move(100, 100);
  const auto withOutline = copyOf(e.picture());
  hold(60, 10);
  e.menuvlozClick();
  e.menuvlozClick();
  EXPECT_TRUE(samePixels(e.picture(), *withOutline));
  EXPECT_EQ(e.pocatek, (TPoint{30, 20}));
  EXPECT_EQ(e.rezim, Mode::Paste);
}

// A right press or "Zruš výběr" drops the paste: the outline goes, nothing
// else changes, no undo step.
TEST(ClipboardRule, CancellingAPasteTakesTheOutlineAway) {
  const std::function<void(Driver&)> cancels[] = {
      [](Driver& s) {
        s.press(200, 150, mbRight);
        s.release(200, 150, mbRight);
      },
      [](Driver& s) { s.e.tlbzrusvyberClick(); },
  };
  for (const auto& cancel : cancels) {
    Driver s;
    paintPattern(s.e.picture());
    s.e.menubodClick();
    s.drag({{5, 5}, {9, 9}});
    const auto before = copyOf(s.e.picture());
    s.clipboard.held.emplace().Assign(*clipBitmap(30, 20));
    s.e.menuvlozClick();
    s.move(190, 140);
    ASSERT_FALSE(samePixels(s.e.picture(), *before));
    cancel(s);
    EXPECT_TRUE(samePixels(s.e.picture(), *before));
    EXPECT_EQ(s.e.rezim, Mode::Idle);
    EXPECT_FALSE(s.e.tazeni);
    EXPECT_EQ(s.e.pocetzaloh(), 1);
    EXPECT_TRUE(s.e.isEnabled(Command::menukresli));
    s.move(100, 100);
    EXPECT_TRUE(samePixels(s.e.picture(), *before));
  }
}

// The release that follows the placing click finds mode 15 and draws
// nothing, whatever tool was active before the paste.
TEST(ClipboardRule, ReleaseAfterThePlacingClickDrawsNothing) {
  for (const ToolInfo& tool : kTools) {
    SCOPED_TRACE(tool.hint);
    Driver s;
    s.clipboard.held.emplace().Assign(*clipBitmap(40, 30));
    s.e.barvapera = kRed;
    s.e.barvapozadi = rgbColor(0, 0, 255);
    s.e.penWidth = 7;
    s.e.chooseTool(tool.tool);
    const auto before = copyOf(s.e.picture());
    s.e.menuvlozClick();
    s.move(120, 80);
    s.press(120, 80);
    s.release(120, 80);
    const auto placed = withPictureAt(*before, 40, 30, clipColor, 120, 80);
    EXPECT_TRUE(samePixels(s.e.picture(), *placed));
    EXPECT_EQ(s.e.pocetzaloh(), 1);
    // And nothing is drawn by the pointer afterwards.
    s.move(300, 300);
    s.drag({{300, 300}, {350, 320}});
    EXPECT_TRUE(samePixels(s.e.picture(), *placed));
  }
}

// The clipboard is read again at the click: the picture then on it is drawn
// at its own size, and with none on it nothing is drawn, yet the step is taken.
TEST_F(ClipboardRules, ClickReadsTheClipboardAfresh) {
  hold(30, 20);
  e.menuvlozClick();
  move(50, 60);
  clipboard.held.emplace(70, 5, 24, 0x00FF00);
  press(50, 60);
  release(50, 60);
  EXPECT_TRUE(samePixels(e.picture(), *withPictureAt(*white(), 70, 5, [](int, int) { return rgbColor(0, 255, 0); },
                                                     50, 60)));

  const auto placed = copyOf(e.picture());
  e.menuvlozClick();
  move(200, 200);
  clipboard.held.reset();
  EXPECT_NO_THROW(press(200, 200));
  EXPECT_NO_THROW(release(200, 200));
  EXPECT_TRUE(samePixels(e.picture(), *placed));
  EXPECT_EQ(e.pocetzaloh(), 2);
  EXPECT_EQ(e.rezim, Mode::Idle);
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *placed));
}

// A press whose drag leaves the picture and is released outside places
// nothing; the paste goes on and the outline follows the pointer again.
TEST_F(ClipboardRules, PasteReleasedOutsideThePictureGoesOn) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  hold(30, 20);
  e.menuvlozClick();
  move(100, 100);
  press(100, 100);
  move(400, 300);
  move(900, 300);
  release(900, 300);
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_EQ(e.pocatek, (TPoint{30, 20}));

  move(200, 250);
  EXPECT_FALSE(edgeShown(e.picture(), *before, 400, 300, 30));
  EXPECT_TRUE(edgeShown(e.picture(), *before, 200, 250, 30));
  press(200, 250);
  release(200, 250);
  EXPECT_TRUE(samePixels(e.picture(), *withClipAt(*before, 30, 20, 200, 250)));
  EXPECT_EQ(e.pocetzaloh(), 1);
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *before));

  // A cancel after such a release still takes the outline away.
  e.menuvlozClick();
  move(100, 100);
  press(100, 100);
  move(-10, 100);
  release(-10, 100);
  e.tlbzrusvyberClick();
  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.rezim, Mode::Idle);
}

// "vlož" in the middle of another tool's drag takes the gesture over: the
// drag's preview goes, the outline comes where the drag had got to, and
// the release of the held button places the picture.
TEST_F(ClipboardRules, PasteDuringAnotherToolsDragTakesItOver) {
  hold(30, 20);
  e.menuobdelnikClick();
  press(10, 10);
  move(40, 30);
  e.menuvlozClick();
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.posledni, (TPoint{40, 30}));
  EXPECT_TRUE(edgeShown(e.picture(), *white(), 40, 30, 30));
  EXPECT_FALSE(edgeShown(e.picture(), *white(), 10, 10, 30));
  move(60, 40);
  release(60, 40);
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  // The rectangle drag drew nothing: the paste's own snapshot is the one step.
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(samePixels(e.picture(), *withClipAt(*white(), 30, 20, 60, 40)));
}

// "Vyber oblast" during a paste drops the paste's outline before the
// selection begins.
TEST_F(ClipboardRules, SelectionDuringAPasteTakesTheOutlineAway) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  hold(30, 20);
  e.menuvlozClick();
  move(100, 100);
  e.menuvyberClick();
  EXPECT_EQ(e.rezim, Mode::Selecting);
  EXPECT_FALSE(e.tazeni);
  EXPECT_TRUE(samePixels(e.picture(), *before));
  select({10, 10}, {20, 30});
  e.menukopirujClick();
  EXPECT_TRUE(samePixels(e.picture(), *before));
  ASSERT_TRUE(clipboard.held);
  EXPECT_TRUE(bitmapIs(*clipboard.held, 10, 20, [](int i, int j) { return patternColor(10 + i, 10 + j); }));
}

// --- Failed reads ----------------------------------------------------------------

// A clipboard that cannot be read at "vlož" holds no picture for the editor:
// the error goes to the caller and the editor is idle, as with no picture.
TEST_F(ClipboardRules, FailedReadAtPasteEndsInIdleMode) {
  e.menuelipsaClick();
  const auto before = copyOf(e.picture());
  hold(30, 20);
  clipboard.unreadable = true;
  EXPECT_THROW(e.menuvlozClick(), EGraphicsError);
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(checkedTools(e), "");
  EXPECT_TRUE(e.isEnabled(Command::menukresli));
  EXPECT_TRUE(samePixels(e.picture(), *before));
}

// A read that fails at the placing click: the outline is gone, the step
// taken, nothing drawn, and the editor idle, ready for the next gesture.
TEST_F(ClipboardRules, FailedReadAtTheClickLeavesTheEditorIdle) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  hold(30, 20);
  e.menuvlozClick();
  move(100, 100);
  clipboard.unreadable = true;
  press(100, 100);
  // The failed click keeps the release from its handler, as the surface does.
  EXPECT_THROW(release(100, 100), EGraphicsError);
  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_TRUE(e.isEnabled(Command::menukresli));

  clipboard.unreadable = false;
  e.menubodClick();
  drag({{300, 300}, {310, 300}});
  EXPECT_EQ(e.picture().PixelColor(305, 300), clBlack);
  EXPECT_EQ(e.pocetzaloh(), 2);
}

// Select, copy and paste act only where they may: before anything is
// dragged copy, cancel and a right press do nothing; with the selection made
// a left press starts no new one; a copy outside a selection copies nothing.
TEST_F(ClipboardRules, SelectCopyAndPasteOnlyWhereTheyMay) {
  paintPattern(e.picture());
  const auto before = copyOf(e.picture());
  hold(20, 10);

  e.menuvyberClick();
  EXPECT_EQ(e.rezim, Mode::Selecting);
  EXPECT_FALSE(e.isEnabled(Command::tlbvyber));
  EXPECT_TRUE(e.isEnabled(Command::menuvyber));
  EXPECT_FALSE(e.isEnabled(Command::menukresli));
  EXPECT_TRUE(e.isEnabled(Command::menukopiruj));
  EXPECT_TRUE(samePixels(e.picture(), *before));

  e.menukopirujClick();
  e.tlbzrusvyberClick();
  press(50, 50, mbRight);
  release(50, 50, mbRight);
  EXPECT_EQ(e.rezim, Mode::Selecting);
  EXPECT_EQ(clipboard.held->Width(), 20);
  EXPECT_TRUE(samePixels(e.picture(), *before));

  drag({{20, 30}, {50, 40}});
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_FALSE(e.isEnabled(Command::menuvyber));
  drag({{200, 200}, {300, 300}});
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_EQ(e.pocatek, (TPoint{20, 30}));

  e.menukopirujClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_TRUE(bitmapIs(*clipboard.held, 30, 10, [](int i, int j) { return patternColor(20 + i, 30 + j); }));
  hold(20, 10);
  e.menukopirujClick();
  EXPECT_EQ(clipboard.held->Width(), 20);

  e.menuvlozClick();
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.pocatek, (TPoint{20, 10}));
  EXPECT_FALSE(samePixels(e.picture(), *before)) << "the outline is on the picture";
  e.tlbzrusvyberClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_TRUE(samePixels(e.picture(), *before));
}
