// The table of commands that the menu bar and the tool bar's command buttons
// are built from: each row complete and its own, and the controls made from
// it showing the row and the editor's flag of its Command.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "WindowFixture.h"

namespace {
using CommandTable = WindowTest;

// The Commands of a menu and of its items, by the table.
const MenuInfo* menuOf(Command c) {
  for (const MenuInfo& m : kMenus) {
    if (m.command == c) return &m;
  }
  return nullptr;
}
}  // namespace

// A row missing a part, or sharing one with another row, fails here; so does
// a Command that no menu, item or button shows.
TEST(CommandRows, EachRowIsACompleteCommandOfItsOwn) {
  std::vector<int> shown(kCommandCount, 0);
  for (const MenuInfo& m : kMenus) {
    SCOPED_TRACE(m.caption);
    ASSERT_TRUE(m.caption && *m.caption && m.menu);
    ++shown[static_cast<std::size_t>(m.command)];
  }
  std::set<std::string> captions;
  std::set<const void*> members;
  std::vector<int> places, glyphs;
  for (const CommandInfo& c : kCommands) {
    SCOPED_TRACE(c.caption ? c.caption : "a row with no caption");
    ASSERT_TRUE(c.caption && *c.caption);
    captions.insert(c.caption);
    const MenuInfo* menu = menuOf(c.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->holdsTools);
    EXPECT_EQ((c.editorHandler != nullptr) + (c.windowHandler != nullptr), 1);
    ++shown[static_cast<std::size_t>(c.item)];
    const bool hasButton = buttonOf(c.item) != c.item;
    EXPECT_EQ(c.hint != nullptr, hasButton);
    if (!hasButton) { EXPECT_EQ(c.buttonMember, nullptr); }
    if (hasButton) {
      ++shown[static_cast<std::size_t>(buttonOf(c.item))];
      ASSERT_TRUE(c.hint && *c.hint);
      EXPECT_GE(c.glyph, 0);
      places.push_back(c.place);
      glyphs.push_back(c.glyph);
    }
  }
  EXPECT_EQ(captions.size(), kCommands.size());
  for (int c = 0; c < kCommandCount; ++c) EXPECT_EQ(shown[static_cast<std::size_t>(c)], 1) << "Command " << c;
  // The places run from 0 without a gap; the glyphs are the buttons' own,
  // none a tool's.
  std::sort(places.begin(), places.end());
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i));
  for (const ToolInfo& t : kTools) glyphs.push_back(t.glyph);
  EXPECT_EQ(std::set<int>(glyphs.begin(), glyphs.end()).size(), glyphs.size());
}

// Each row's item stands in its menu under its separator with its caption
// and shortcut; its button stands at its place with its hint and glyph, the
// tools' buttons after all of them.
TEST_F(CommandTable, EachRowsControlsShowTheRow) {
  for (const CommandInfo& c : kCommands) {
    SCOPED_TRACE(c.caption);
    QAction* item = w->commandAction(c.item);
    ASSERT_NE(item, nullptr);
    if (c.itemMember) { EXPECT_EQ(w.get()->*c.itemMember, item); }
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), QString::fromUtf8(c.caption));
    EXPECT_EQ(item->shortcut(), QKeySequence(c.shortcut));
    const QList<QAction*> actions = (w.get()->*menuOf(c.menu)->menu)->actions();
    const qsizetype at = actions.indexOf(item);
    ASSERT_GE(at, 0);
    QAction* above = at > 0 ? actions[at - 1] : nullptr;
    if (c.separatorBefore) {
      EXPECT_EQ(above, w.get()->*c.separatorBefore);
      ASSERT_NE(above, nullptr);
      EXPECT_TRUE(above->isSeparator());
    } else {
      EXPECT_TRUE(!above || !above->isSeparator());
    }
    QToolButton* button = w->commandButton(buttonOf(c.item));
    EXPECT_EQ(button != nullptr, c.hint != nullptr);
    if (!button) continue;
    if (c.buttonMember) { EXPECT_EQ(w.get()->*c.buttonMember, button); }
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8(c.hint));
    ASSERT_LT(static_cast<std::size_t>(c.glyph), w->imgltoolbar.size());
    EXPECT_EQ(button->icon().cacheKey(), w->imgltoolbar[static_cast<std::size_t>(c.glyph)].cacheKey());
    // The buttons left of it are those of the lower places.
    int before = 0;
    for (const CommandInfo& o : kCommands) {
      QToolButton* other = w->commandButton(buttonOf(o.item));
      if (other && other->x() < button->x()) ++before;
    }
    EXPECT_EQ(before, c.place);
    EXPECT_LT(button->x(), w->toolButtons.front()->x());
  }
  // The menu bar's menus in the table's order, and nothing else in them.
  const QList<QAction*> bar = w->menuhlavni->actions();
  ASSERT_EQ(static_cast<std::size_t>(bar.size()), kMenus.size());
  for (std::size_t i = 0; i < kMenus.size(); ++i) {
    QMenu* menu = w.get()->*kMenus[i].menu;
    EXPECT_EQ(bar[static_cast<qsizetype>(i)], menu->menuAction());
    EXPECT_EQ(menu->title().remove(QLatin1Char('&')), QString::fromUtf8(kMenus[i].caption));
    std::size_t items = kMenus[i].holdsTools ? kTools.size() : 0;
    for (const CommandInfo& c : kCommands) items += c.menu == kMenus[i].command ? 1 + (c.separatorBefore != nullptr) : 0;
    EXPECT_EQ(static_cast<std::size_t>(menu->actions().size()), items);
  }
}

// Each Command's flag disables exactly its own control: the item, the button
// and the menu of one command each keep their own.
TEST_F(CommandTable, EachCommandsFlagShowsOnItsOwnControl) {
  std::vector<std::pair<Command, QObject*>> controls;
  for (const MenuInfo& m : kMenus) controls.emplace_back(m.command, (w.get()->*m.menu)->menuAction());
  for (const CommandInfo& c : kCommands) {
    controls.emplace_back(c.item, w->commandAction(c.item));
    if (c.hint) controls.emplace_back(buttonOf(c.item), w->commandButton(buttonOf(c.item)));
  }
  // Every Command, each on a control of its own.
  ASSERT_EQ(controls.size(), static_cast<std::size_t>(kCommandCount));
  for (const auto& [c, o] : controls) ASSERT_NE(o, nullptr) << "Command " << static_cast<int>(c);
  const auto enabled = [](QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    return static_cast<QWidget*>(o)->isEnabled();
  };
  Editor& e = w->editor();
  for (const auto& [c, o] : controls) e.enable(c, true);
  for (const auto& [off, control] : controls) {
    SCOPED_TRACE(static_cast<int>(off));
    e.enable(off, false);
    w->showEditor();
    for (const auto& [c, o] : controls) EXPECT_EQ(enabled(o), c != off) << "Command " << static_cast<int>(c);
    e.enable(off, true);
    w->showEditor();
  }
}
