// The six tool commands with their check marks, and the idle and selection
// command layouts.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "WindowFixture.h"

namespace {
struct ToolControls {
  const char* name;
  QAction* Tfrmpikolor::*item;
  QToolButton* Tfrmpikolor::*button;
  Mode mode;
};
const ToolControls kToolControls[] = {
    {"pencil", &Tfrmpikolor::menubod, &Tfrmpikolor::tlbtuzka, Mode::Pencil},
    {"line", &Tfrmpikolor::menuusecka, &Tfrmpikolor::tlbusecka, Mode::Line},
    {"ellipse", &Tfrmpikolor::menuelipsa, &Tfrmpikolor::tlbelipsa, Mode::Ellipse},
    {"rectangle", &Tfrmpikolor::menuobdelnik, &Tfrmpikolor::tlbobdelnik, Mode::Rectangle},
    {"fill", &Tfrmpikolor::menuvypln, &Tfrmpikolor::tlbvypln, Mode::Fill},
    {"eraser", &Tfrmpikolor::menuguma, &Tfrmpikolor::tlbguma, Mode::Eraser},
};

// Every enabled flag the command layouts switch, in one string, so that a
// test states a whole layout at once: one letter per command, upper case for
// enabled. K: "Kresli" menu, t: the six tool buttons (all alike, else '?'),
// V/v: menuvyber, S/s: tlbvyber, C/c: menukopiruj, D/d: tlbkopiruj,
// P/p: menuvloz, Q/q: tlbvloz, Z/z: menuzpet, U/u: tlbzpet.
std::string layout(Tfrmpikolor& w) {
  auto flag = [](bool on, char c) { return on ? static_cast<char>(std::toupper(c)) : c; };
  std::string s;
  s += flag(w.menukresli->menuAction()->isEnabled(), 'k');
  int tools = 0;
  for (const ToolControls& t : kToolControls) tools += (w.*t.button)->isEnabled();
  s += tools == 6 ? 'T' : tools == 0 ? 't' : '?';
  s += flag(w.menuvyber->isEnabled(), 'v');
  s += flag(w.tlbvyber->isEnabled(), 's');
  s += flag(w.menukopiruj->isEnabled(), 'c');
  s += flag(w.tlbkopiruj->isEnabled(), 'd');
  s += flag(w.menuvloz->isEnabled(), 'p');
  s += flag(w.tlbvloz->isEnabled(), 'q');
  s += flag(w.menuzpet->isEnabled(), 'z');
  s += flag(w.tlbzpet->isEnabled(), 'u');
  return s;
}

std::string checkedItems(Tfrmpikolor& w) {
  std::string s;
  for (const ToolControls& t : kToolControls) {
    if ((w.*t.item)->isChecked()) s += std::string(s.empty() ? "" : ",") + t.name;
  }
  return s;
}

// The other commands, which no layout ever disables.
void expectNeverDisabledCommandsEnabled(Tfrmpikolor& w) {
  for (QMenu* m : {w.menusoubor, w.menuupravy, w.menunapoveda}) EXPECT_TRUE(m->menuAction()->isEnabled());
  for (QAction* a : {w.menuotevri, w.menuuloz, w.menukonec, w.menuzrusvyber, w.menuoprogramu1, w.menubod,
                     w.menuusecka, w.menuelipsa, w.menuobdelnik, w.menuvypln, w.menuguma}) {
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  }
  for (QToolButton* b : {w.tlbotevri, w.tlbuloz, w.tlbzrusvyber}) EXPECT_TRUE(b->isEnabled());
}
}  // namespace

class ToolCommands : public WindowTest {};

// The rules of the tool commands are the editor's (tests/engine); here the
// window's items and buttons carry them out and show their check marks.
TEST_F(ToolCommands, EachToolFromMenuOrButtonSetsItsModeAndOnlyItsCheckMark) {
  for (const ToolControls& t : kToolControls) {
    SCOPED_TRACE(t.name);
    // The menu first, from another tool, then the button from yet another.
    w->menuguma->trigger();
    (w.get()->*t.item)->trigger();
    EXPECT_EQ(w->editor().rezim, t.mode);
    EXPECT_EQ(checkedItems(*w), t.name);
    command(&Editor::menubodClick);
    (w.get()->*t.button)->click();
    EXPECT_EQ(w->editor().rezim, t.mode);
    EXPECT_EQ(checkedItems(*w), t.name);
    EXPECT_FALSE((w.get()->*t.button)->isDown());
  }
}

// A checkable item unchecks itself when triggered while checked: the window
// shows the editor's check mark again.
TEST_F(ToolCommands, ChoosingTheActiveToolAgainKeepsItsCheckMarkShown) {
  w->menuusecka->trigger();
  w->menuelipsa->trigger();
  w->menuelipsa->trigger();
  EXPECT_EQ(checkedItems(*w), "ellipse");
}

// The layouts as the window's controls show them.
TEST_F(ToolCommands, SelectionLayoutAndBackToIdle) {
  command(&Editor::menuelipsaClick);
  command(&Editor::odznacnastroje);
  EXPECT_EQ(checkedItems(*w), "");
  command(&Editor::applySelectionLayout);
  // "Vyber oblast" stays enabled until a selection has been dragged.
  EXPECT_EQ(layout(*w), "ktVsCDpqzu");
  expectNeverDisabledCommandsEnabled(*w);

  command(&Editor::konecvyberu);
  EXPECT_EQ(layout(*w), "KTVScdPQzu");  // no snapshot: undo stays disabled
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  expectNeverDisabledCommandsEnabled(*w);
}

// An item of a disabled menu does nothing, even when triggered directly as a
// shortcut would.
TEST_F(ToolCommands, ItemsOfADisabledMenuDoNothing) {
  w->menuusecka->trigger();
  command(&Editor::applySelectionLayout);
  w->menubod->trigger();
  EXPECT_EQ(w->editor().rezim, Mode::Line);
  EXPECT_EQ(checkedItems(*w), "line");
  // Tool buttons are switched by the layout on their own.
  command(&Editor::konecvyberu);
  w->tlbtuzka->click();
  EXPECT_EQ(w->editor().rezim, Mode::Pencil);
}

// The window's controls of each row: the item and button carry the row's
// caption, hint, glyph and given names, the given-name members are those
// controls, and the tool bar ends as far after the last button as always.
TEST_F(ToolCommands, EachRowsControlsShowTheRowAndCarryItsGivenNames) {
  ASSERT_EQ(std::size(kToolControls), kTools.size());
  for (const ToolInfo& t : kTools) {
    SCOPED_TRACE(t.hint);
    const auto i = static_cast<std::size_t>(toolIndex(t.tool));
    QAction* item = w->toolItems[i];
    QToolButton* button = w->toolButtons[i];
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), QString::fromUtf8(t.caption));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(t.hint));
    EXPECT_EQ(item->objectName(), QLatin1String(t.itemName));
    EXPECT_EQ(button->objectName(), QLatin1String(t.buttonName));
    ASSERT_LT(static_cast<std::size_t>(t.glyph), w->imgltoolbar.size());
    EXPECT_FALSE(w->imgltoolbar[static_cast<std::size_t>(t.glyph)].isNull());
    EXPECT_EQ(button->icon().cacheKey(), w->imgltoolbar[static_cast<std::size_t>(t.glyph)].cacheKey());
    EXPECT_EQ(w.get()->*kToolControls[i].item, item);
    EXPECT_EQ(w.get()->*kToolControls[i].button, button);
    EXPECT_EQ(kToolControls[i].mode, t.mode);
  }
  for (const QIcon& glyph : w->imgltoolbar) EXPECT_FALSE(glyph.isNull());
  EXPECT_EQ(w->ToolBar1->width(), w->toolButtons.back()->geometry().right() + 1 + 6);
}
