// The tool commands with their check marks, and the idle and selection
// command layouts, on the editor.

#include <gtest/gtest.h>

#include <string>

#include "EditorDriver.h"

using namespace editortest;

namespace {
// The given names' handlers, each of its tool.
struct GivenHandler {
  Tool tool;
  void (Editor::*handler)();
};
const GivenHandler kGivenHandlers[] = {
    {Tool::Pencil, &Editor::menubodClick},       {Tool::Line, &Editor::menuuseckaClick},
    {Tool::Ellipse, &Editor::menuelipsaClick},   {Tool::Rectangle, &Editor::menuobdelnikClick},
    {Tool::Fill, &Editor::menuvyplnClick},       {Tool::Eraser, &Editor::menugumaClick},
};
}  // namespace

class ToolRules : public EditorTest {};

// From another tool, each tool command sets the tool's mode and only its
// check mark; the idle layout stays as it was. The given-name handlers
// choose their own tools.
TEST_F(ToolRules, EachToolSetsItsModeAndOnlyItsCheckMark) {
  const std::string idle = layout(e);
  EXPECT_EQ(idle, "KTVScdPQzu");
  for (const GivenHandler& h : kGivenHandlers) {
    const ToolInfo& t = toolInfo(h.tool);
    SCOPED_TRACE(t.hint);
    e.chooseTool(Tool::Eraser);
    e.chooseTool(t.tool);
    EXPECT_EQ(e.rezim, t.mode);
    EXPECT_EQ(checkedTools(e), t.hint);
    e.menubodClick();
    (e.*h.handler)();
    EXPECT_EQ(e.rezim, t.mode);
    EXPECT_EQ(checkedTools(e), t.hint);
    EXPECT_EQ(layout(e), idle);
  }
}

TEST_F(ToolRules, ChoosingTheActiveToolAgainKeepsIt) {
  e.menuuseckaClick();
  e.menuelipsaClick();
  EXPECT_EQ(checkedTools(e), "Elipsa");
  e.menuelipsaClick();
  EXPECT_EQ(checkedTools(e), "Elipsa");
  EXPECT_EQ(e.rezim, Mode::Ellipse);
}

TEST_F(ToolRules, SelectionLayoutAndBackToIdle) {
  e.menuelipsaClick();
  e.odznacnastroje();
  EXPECT_EQ(checkedTools(e), "");
  e.applySelectionLayout();
  // "Vyber oblast" stays enabled until a selection has been dragged.
  EXPECT_EQ(layout(e), "ktVsCDpqzu");
  expectNeverDisabledCommandsEnabled(e);

  e.konecvyberu();
  EXPECT_EQ(layout(e), "KTVScdPQzu");  // no snapshot: undo stays disabled
  EXPECT_EQ(e.rezim, Mode::Idle);
  expectNeverDisabledCommandsEnabled(e);
}

TEST_F(ToolRules, IdleLayoutEnablesUndoWhenSnapshotsAreHeld) {
  e.menubodClick();
  drag({{5, 5}, {10, 5}});
  ASSERT_EQ(e.pocetzaloh(), 1);
  e.menuelipsaClick();
  e.tazeni = true;
  e.applySelectionLayout();
  EXPECT_EQ(layout(e), "ktVsCDpqzu");
  e.konecvyberu();
  EXPECT_EQ(layout(e), "KTVScdPQZU");
  // The check marks and the gesture flag are not the layout's business.
  EXPECT_EQ(checkedTools(e), "Elipsa");
  EXPECT_TRUE(e.tazeni);
  EXPECT_EQ(e.rezim, Mode::Idle);
}

// After leaving a selection no tool is active: a drag draws nothing and
// takes no undo step.
TEST_F(ToolRules, NoToolAfterLeavingTheSelection) {
  e.menubodClick();
  e.odznacnastroje();
  e.rezim = Mode::Selecting;
  e.applySelectionLayout();
  e.konecvyberu();
  const auto before = copyOf(e.picture());
  drag({{10, 10}, {40, 30}, {60, 60}});
  EXPECT_TRUE(samePixels(e.picture(), *before));
  EXPECT_EQ(e.pocetzaloh(), 0);
  EXPECT_EQ(checkedTools(e), "");
}
