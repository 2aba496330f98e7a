// The main window's commands but the tools' (engine/Tools.h), one row each:
// the four menus of the menu bar, and every menu item with its tool bar
// button if it has one. The menu bar, the tool bar's command buttons, the
// wiring of the handlers and the controls that show each Command's enabled
// flag are all built from these tables.
//
// A new command is its Commands (engine/Editor.h: the item's, and with a
// button the button's and its pair in kItemButtons), its row in
// Commands.cpp and its handler; nothing else names the commands one by one.
// The window's members of the given names (menuotevri, tlbzpet, ...) are
// set from the rows that name them.
#pragma once

#include <QKeyCombination>
#include <array>
#include <span>

#include "engine/Editor.h"

class QAction;
class QMenu;
class QToolButton;
class Tfrmpikolor;

// A row with no shortcut.
inline constexpr QKeyCombination kNoShortcut = QKeyCombination::fromCombined(0);

struct MenuInfo {
  Command command;
  const char* caption;  // UTF-8
  QMenu* Tfrmpikolor::*menu;
  // Its items are the tools' (kTools), not rows of kCommands.
  bool holdsTools;
};

// In the order of the menu bar.
extern const std::array<MenuInfo, 4> kMenus;

struct CommandInfo {
  Command item;  // the menu item's; its button's is buttonOf(item)
  Command menu;  // the menu it is in, one of kMenus
  const char* caption;  // the item's, UTF-8; the access key is chosen by the menu
  QKeyCombination shortcut;
  // The separator above the item, by its given name; null for none.
  QAction* Tfrmpikolor::*separatorBefore;
  // The window's member of the item's given name; null for an item with
  // none, which commandAction finds.
  QAction* Tfrmpikolor::*itemMember;
  // What the item and the button run: the editor's handler, or the
  // window's where the command needs the window (a dialog, the program's
  // end). Exactly one is set.
  void (Editor::*editorHandler)();
  void (Tfrmpikolor::*windowHandler)();
  // The tool bar button, for an item that has one (buttonOf): its member
  // of the given name (null for none, commandButton finds it), its hint,
  // its glyph and its place. Without a button the hint is null.
  QToolButton* Tfrmpikolor::*buttonMember;
  const char* hint;  // UTF-8
  int glyph;         // resources/glyphs/glyphNN
  int place;         // from the tool bar's left end, 0 first; the tools' buttons follow
};

// In the order of the menus' items.
extern const std::span<const CommandInfo> kCommands;
