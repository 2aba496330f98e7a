// Commands that come in the middle of a drag or a paste, on the editor: what
// they leave of the gesture, the mode and the check marks.

#include <gtest/gtest.h>

#include "EditorDriver.h"
#include "Patterns.h"

using namespace editortest;

// A tool command in the middle of a drag waits for it to end: the mode and
// the check marks stay.
TEST_F(EditorTest, ToolCommandDuringADragChangesNothing) {
  e.menuobdelnikClick();
  press(10, 10);
  move(30, 20);
  for (void (Editor::*tool)() : {&Editor::menuuseckaClick, &Editor::menuelipsaClick, &Editor::menuobdelnikClick}) {
    (e.*tool)();
    EXPECT_TRUE(e.tazeni);
    EXPECT_EQ(e.rezim, Mode::Rectangle);
    EXPECT_EQ(checkedTools(e), "Obdélník");
  }
  release(30, 20);
  e.menuuseckaClick();
  EXPECT_EQ(e.rezim, Mode::Line);
}

// During a paste a tool command ends it, its outline taken away, and an undo
// leaves it going on; "Zruš výběr" then takes the outline away wherever it
// has got to.
TEST(PasteInterrupted, OutlineGoesWithTheCancelAfterAnUndoOrATool) {
  for (bool viaTool : {false, true}) {
    SCOPED_TRACE(viaTool ? "a tool" : "an undo");
    Driver s;
    Editor& e = s.e;
    s.clipboard.held.emplace().Assign(*clipBitmap(30, 20));
    e.menuuseckaClick();
    s.drag({{10, 10}, {60, 40}});
    const auto drawn = copyOf(e.picture());
    e.menuvlozClick();
    s.move(100, 100);
    if (viaTool) {
      e.menuuseckaClick();
      EXPECT_EQ(e.rezim, Mode::Line);
      EXPECT_EQ(checkedTools(e), "Úsečka");
      EXPECT_TRUE(e.isEnabled(Command::menukresli));
    } else {
      e.menuzpetClick();
      EXPECT_EQ(e.rezim, Mode::Paste);
    }
    s.move(150, 120);
    e.tlbzrusvyberClick();
    EXPECT_TRUE(samePixels(e.picture(), viaTool ? *drawn : *white()));
  }
}
