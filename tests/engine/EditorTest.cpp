// The editor without a window: its state machine driven through its
// operations, on a plain bitmap and a clipboard of the test's own, and the
// undo history and the tool table on their own.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "EditorDriver.h"

using namespace editortest;

// The editor's start state: no tool, no gesture, black on white, an empty
// history.
TEST_F(EditorTest, StartState) {
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocatek, (TPoint{0, 0}));
  EXPECT_EQ(e.posledni, (TPoint{0, 0}));
  EXPECT_EQ(e.barvapera, clBlack);
  EXPECT_EQ(e.barvapozadi, clWhite);
  EXPECT_EQ(e.pocetzaloh(), 0);
}

// The command layouts as data, through a whole round of selecting and
// copying, and the commands that no layout touches.
TEST_F(EditorTest, CommandLayoutsFollowTheSelectionRound) {
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_EQ(layout(e), "KTVScdPQzu");
  drag(Tool::Pencil, {5, 5}, {20, 5});
  EXPECT_EQ(layout(e), "KTVScdPQZU");
  e.menuvyberClick();
  EXPECT_EQ(e.rezim, Mode::Selecting);
  EXPECT_EQ(layout(e), "ktVsCDpqzu");
  e.imgkresleniMouseDown(mbLeft, 10, 10);
  e.imgkresleniMouseMove(40, 30);
  e.imgkresleniMouseUp(mbLeft, 40, 30);
  EXPECT_EQ(e.rezim, Mode::SelectionMade);
  EXPECT_EQ(layout(e), "ktvsCDpqzu");
  e.menukopirujClick();
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_EQ(layout(e), "KTVScdPQZU");
  ASSERT_TRUE(clipboard.held.has_value());
  EXPECT_EQ(clipboard.held->Width(), 30);
  for (Command c : {Command::menusoubor, Command::menuupravy, Command::menunapoveda, Command::menuotevri,
                    Command::menuuloz, Command::menukonec, Command::menuzrusvyber, Command::menuoprogramu1,
                    Command::tlbotevri, Command::tlbuloz, Command::tlbzrusvyber}) {
    EXPECT_TRUE(e.isEnabled(c)) << static_cast<int>(c);
  }
  EXPECT_EQ(e.checked, (std::array<bool, kToolCount>{}));
}

// A line drag draws only the real line with the pen width of the moment;
// the status texts follow the pointer.
TEST_F(EditorTest, LineDragDrawsTheRealLineWithThePenWidth) {
  e.penWidth = 3;
  drag(Tool::Line, {100, 100}, {200, 150});
  EXPECT_TRUE(e.checked[static_cast<std::size_t>(toolIndex(Tool::Line))]);
  EXPECT_EQ(e.statusX, "X=200");
  EXPECT_EQ(e.statusY, "Y=150");
  auto want = white();
  want->Canvas().Pen.Width = 3;
  want->Canvas().MoveTo(100, 100);
  want->Canvas().LineTo(200, 150);
  EXPECT_TRUE(samePixels(e.picture(), *want));
  EXPECT_EQ(e.pocetzaloh(), 1);
  EXPECT_GT(surface.changes, 0);
}

// A paste from the clipboard: the outline follows the moves, the click
// places the picture with one undo step; a clipboard that cannot be read
// ends the paste in idle mode, the error going to the caller.
TEST_F(EditorTest, PastePlacesTheClipboardPictureAndAFailedReadEndsIt) {
  clipboard.held.emplace(3, 2, 24, 0x0000FF);
  e.menuvlozClick();
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_FALSE(e.isEnabled(Command::menukresli));
  e.imgkresleniMouseMove(50, 60);
  e.imgkresleniMouseDown(mbLeft, 50, 60);
  e.imgkresleniClick();
  e.imgkresleniMouseUp(mbLeft, 50, 60);
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 1);
  auto want = white();
  for (int y = 60; y < 62; ++y)
    for (int x = 50; x < 53; ++x) want->SetPixelValue(x, y, 0x0000FF);
  EXPECT_TRUE(samePixels(e.picture(), *want));

  clipboard.unreadable = true;
  EXPECT_THROW(e.menuvlozClick(), EGraphicsError);
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
  EXPECT_TRUE(e.isEnabled(Command::menukresli));
}

// A left release the surface never saw ends the gesture as the release at
// its last point would have: the same picture, state and command flags, for
// every tool, with no tool and for the selection; a second call, with no
// gesture left, changes nothing. A paste goes on, its outline following the
// pointer, until a click places it.
TEST(LeftReleaseMissed, EndsTheGestureAsItsReleaseAtTheLastPointWould) {
  struct Driver {
    Surface surface;
    Clipboard clipboard;
    Editor e{surface, clipboard};
    explicit Driver(Mode mode) {
      e.start();
      e.barvapera = rgbColor(255, 0, 0);
      // Two areas, so that fills at different points fill different areas.
      e.canvas().Rectangle(150, 80, 260, 170);
      if (const ToolInfo* tool = toolOfMode(mode)) e.chooseTool(tool->tool);
      if (mode == Mode::Selecting) e.menuvyberClick();
      e.imgkresleniMouseDown(mbLeft, 100, 60);
      e.imgkresleniMouseMove(200, 120);
    }
  };
  for (Mode mode : {Mode::Pencil, Mode::Line, Mode::Ellipse, Mode::Rectangle, Mode::Fill, Mode::Eraser,
                    Mode::Idle, Mode::Selecting}) {
    SCOPED_TRACE(::testing::PrintToString(mode));
    Driver released(mode), missed(mode);
    released.e.imgkresleniMouseUp(mbLeft, 200, 120);
    missed.e.leftReleaseMissed();
    missed.e.leftReleaseMissed();
    for (Driver* s : {&released, &missed}) s->e.imgkresleniMouseMove(300, 200);
    EXPECT_TRUE(samePixels(missed.e.picture(), released.e.picture()));
    EXPECT_FALSE(missed.e.tazeni);
    EXPECT_EQ(missed.e.rezim, released.e.rezim);
    EXPECT_EQ(missed.e.posledni, released.e.posledni);
    EXPECT_EQ(missed.e.pocetzaloh(), released.e.pocetzaloh());
    EXPECT_EQ(layout(missed.e), layout(released.e));
  }

  Surface surface;
  Clipboard clipboard;
  Editor e(surface, clipboard);
  e.start();
  clipboard.held.emplace(3, 2, 24, 0x0000FF);
  e.menuvlozClick();
  e.imgkresleniMouseMove(50, 60);
  e.imgkresleniMouseDown(mbLeft, 50, 60);
  e.leftReleaseMissed();
  EXPECT_EQ(e.rezim, Mode::Paste);
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.pocetzaloh(), 0);
  e.imgkresleniMouseMove(70, 80);
  e.imgkresleniMouseDown(mbLeft, 70, 80);
  e.imgkresleniClick();
  e.imgkresleniMouseUp(mbLeft, 70, 80);
  auto want = white();
  for (int y = 80; y < 82; ++y)
    for (int x = 70; x < 73; ++x) want->SetPixelValue(x, y, 0x0000FF);
  EXPECT_TRUE(samePixels(e.picture(), *want));
  EXPECT_EQ(e.rezim, Mode::Idle);
  EXPECT_FALSE(e.tazeni);
}

// "vlož" that takes over a line, ellipse or rectangle drag takes back the
// snapshot of its press, which undoes nothing: with it gone an empty history
// disables "Zpět" again. A snapshot the drag's press pushed and an undo in
// the drag consumed is not taken back in its place: the step below it is an
// earlier gesture's. Pencil, eraser and fill drags keep theirs.
TEST_F(EditorTest, PasteTakingOverADragKeepsOnlyASnapshotThatUndoesSomething) {
  clipboard.held.emplace(3, 2, 24, 0x0000FF);
  const auto takeOver = [&](Tool tool, bool undoFirst) {
    e.chooseTool(tool);
    e.imgkresleniMouseDown(mbLeft, 10, 10);
    e.imgkresleniMouseMove(40, 30);
    if (undoFirst) e.menuzpetClick();
    e.menuvlozClick();
  };
  takeOver(Tool::Ellipse, false);
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_EQ(layout(e), "kTVScdPQzu");
  e.tlbzrusvyberClick();
  EXPECT_TRUE(samePixels(e.picture(), *white()));

  for (Tool tool : {Tool::Pencil, Tool::Eraser, Tool::Fill}) {
    takeOver(tool, false);
    EXPECT_EQ(e.pocetzaloh(), 1) << toolInfo(tool).hint;
    e.tlbzrusvyberClick();
    e.menuzpetClick();
  }

  drag(Tool::Pencil, {5, 5}, {20, 5});
  TBitmap stroke;
  stroke.Assign(e.picture());
  takeOver(Tool::Line, true);
  EXPECT_EQ(e.pocetzaloh(), 1);
  e.imgkresleniMouseMove(60, 70);
  e.imgkresleniClick();
  e.imgkresleniMouseUp(mbLeft, 60, 70);
  EXPECT_EQ(e.pocetzaloh(), 2);
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), stroke));
  e.menuzpetClick();
  EXPECT_TRUE(samePixels(e.picture(), *white()));
  EXPECT_EQ(layout(e), "KTVScdPQzu");
}

// Opening empties the history; open and save wait for a gesture, a standing
// selection or a paste to end.
TEST_F(EditorTest, OpenEmptiesTheHistoryAndFileCommandsWaitForGestures) {
  drag(Tool::Pencil, {5, 5}, {20, 5});
  e.pictureOpened(std::make_unique<TBitmap>(30, 20, 8, 0));
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_FALSE(e.isEnabled(Command::menuzpet));
  EXPECT_FALSE(e.isEnabled(Command::tlbzpet));
  EXPECT_EQ(e.picture().Width(), 30);
  EXPECT_EQ(e.picture().BitsPerPixel(), 8);
  EXPECT_TRUE(e.fileCommandsAllowed());
  e.chooseTool(Tool::Line);
  e.imgkresleniMouseDown(mbLeft, 5, 5);
  EXPECT_FALSE(e.fileCommandsAllowed());
  e.imgkresleniMouseUp(mbLeft, 5, 5);
  e.menuvyberClick();
  e.imgkresleniMouseDown(mbLeft, 1, 1);
  e.imgkresleniMouseUp(mbLeft, 9, 9);
  EXPECT_FALSE(e.fileCommandsAllowed());
}

// 999 steps at most, the oldest giving way; undo brings them back newest
// first; a snapshot costs no pixels until the picture is drawn on.
TEST(UndoHistoryTest, KeepsTheNewest999AndReleasesWhatItDrops) {
  TBitmap picture(64, 1, 24, 0xFFFFFF);
  UndoHistory history;
  const std::size_t before = TBitmap::TileBytesAllocated();
  history.push(picture);
  EXPECT_EQ(TBitmap::TileBytesAllocated(), before);
  EXPECT_TRUE(history.snapshot(0)->SharesPixelsWith(picture));
  for (std::uint32_t i = 1; i <= 1000; ++i) {
    picture.SetPixelValue(0, 0, i);
    history.push(picture);
  }
  ASSERT_EQ(history.size(), UndoHistory::kSteps);
  EXPECT_EQ(history.snapshot(0)->PixelValue(0, 0), 2u);  // the white one and the first step gave way
  EXPECT_EQ(history.snapshot(UndoHistory::kSteps), nullptr);
  picture.SetPixelValue(0, 0, 5000);
  history.undoInto(picture);
  EXPECT_EQ(picture.PixelValue(0, 0), 1000u);
  history.undoInto(picture);
  EXPECT_EQ(picture.PixelValue(0, 0), 999u);
  EXPECT_EQ(history.size(), UndoHistory::kSteps - 2);
  history.clear();
  EXPECT_EQ(history.size(), 0);
  history.undoInto(picture);
  EXPECT_EQ(picture.PixelValue(0, 0), 999u);
}

// The table that the menu, the tool bar, the gesture rules and kresli are
// built from: a row missing a part, or sharing one with another row, fails
// here. Each tool's drag draws with its own routine, which its row names.
TEST(ToolTable, EachRowIsACompleteToolOfItsOwn) {
  std::set<int> modes, glyphs;
  std::set<std::string> captions, hints, names;
  std::vector<std::unique_ptr<TBitmap>> drawn;
  for (const ToolInfo& t : kTools) {
    SCOPED_TRACE(t.itemName ? t.itemName : "a row with no item name");
    EXPECT_EQ(&toolInfo(t.tool), &t);
    EXPECT_EQ(toolOfMode(t.mode), &t);
    modes.insert(static_cast<int>(t.mode));
    glyphs.insert(t.glyph);
    EXPECT_GE(t.glyph, 0);
    ASSERT_TRUE(t.caption && *t.caption && t.hint && *t.hint);
    captions.insert(t.caption);
    hints.insert(t.hint);
    ASSERT_TRUE(t.itemName && t.buttonName);
    EXPECT_EQ(std::string(t.itemName).rfind("menu", 0), 0u);
    EXPECT_EQ(std::string(t.buttonName).rfind("tlb", 0), 0u);
    names.insert(t.itemName);
    names.insert(t.buttonName);
    ASSERT_NE(t.draw, nullptr);

    Surface surface;
    Clipboard clipboard;
    Editor e(surface, clipboard);
    e.start();
    e.barvapozadi = rgbColor(255, 0, 0);
    e.chooseTool(t.tool);
    EXPECT_EQ(e.rezim, t.mode);
    EXPECT_TRUE(e.checked[static_cast<std::size_t>(toolIndex(t.tool))]);
    e.imgkresleniMouseDown(mbLeft, 10, 10);
    EXPECT_EQ(e.pocetzaloh(), t.takesSnapshot ? 1 : 0);
    EXPECT_EQ(e.moveLeavesNoMark(), !t.drawsAlongPath);
    e.imgkresleniMouseMove(40, 10);
    e.imgkresleniMouseMove(40, 30);
    e.imgkresleniMouseUp(mbLeft, 40, 30);
    drawn.push_back(std::make_unique<TBitmap>());
    drawn.back()->Assign(e.picture());
  }
  // Each row's routine draws a picture of its own: none is left out, none
  // is another row's.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_FALSE(samePixels(*drawn[i], *white())) << kTools[i].hint;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(samePixels(*drawn[i], *drawn[j])) << kTools[i].hint << kTools[j].hint;
  }
  EXPECT_EQ(modes.size(), kTools.size());
  EXPECT_EQ(glyphs.size(), kTools.size());
  EXPECT_EQ(captions.size(), kTools.size());
  EXPECT_EQ(hints.size(), kTools.size());
  EXPECT_EQ(names.size(), 2 * kTools.size());
  for (Mode m : {Mode::None, Mode::Selecting, Mode::SelectionMade, Mode::Paste, Mode::Idle}) {
    EXPECT_EQ(toolOfMode(m), nullptr);
  }
}

// The pairs of item and button: every button belongs to one item, and the
// helper that switches a command switches its item and its button, and no
// other flag. A pair naming the wrong button fails here.
TEST(CommandPairs, EachButtonHasOneItemAndIsSwitchedWithIt) {
  const int firstButton = static_cast<int>(Command::tlbotevri);
  std::set<int> items, buttons;
  for (const auto& [item, button] : kItemButtons) {
    SCOPED_TRACE(static_cast<int>(item));
    EXPECT_LT(static_cast<int>(item), firstButton);
    EXPECT_GE(static_cast<int>(item), static_cast<int>(Command::menuotevri));
    EXPECT_GE(static_cast<int>(button), firstButton);
    items.insert(static_cast<int>(item));
    buttons.insert(static_cast<int>(button));
    EXPECT_EQ(buttonOf(item), button);
  }
  EXPECT_EQ(items.size(), std::size(kItemButtons));
  EXPECT_EQ(buttons.size(), static_cast<std::size_t>(kCommandCount - firstButton));
  // Items without a button and the menus have none.
  for (Command c : {Command::menusoubor, Command::menukresli, Command::menukonec, Command::menuoprogramu1}) {
    EXPECT_EQ(buttonOf(c), c);
  }

  Surface surface;
  Clipboard clipboard;
  for (int c = 0; c < firstButton; ++c) {
    const auto item = static_cast<Command>(c);
    SCOPED_TRACE(c);
    Editor e(surface, clipboard);
    for (int k = 0; k < kCommandCount; ++k) e.enable(static_cast<Command>(k), true);
    e.enableWithButton(item, false);
    for (int k = 0; k < kCommandCount; ++k) {
      const auto other = static_cast<Command>(k);
      EXPECT_EQ(e.isEnabled(other), other != item && other != buttonOf(item)) << k;
    }
    e.enableWithButton(item, true);
    for (int k = 0; k < kCommandCount; ++k) EXPECT_TRUE(e.isEnabled(static_cast<Command>(k))) << k;
  }
}
