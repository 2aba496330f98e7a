// The events of the soak: everything a person (and the desktop around the
// program) can do to the window, each with every parameter it needs, so that
// a list of them replays the same way every time. An event has a one-line
// text form, which is what a failure prints and what --replay reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

enum class Kind {
  Press,        // a mouse button pressed at (x, y)
  Release,      // released at (x, y)
  Move,         // the pointer moved to (x, y)
  DoubleClick,  // press, release, press, release at (x, y)
  Menu,         // a menu item chosen (its action triggered), enabled or not
  Button,       // a tool bar button clicked with the mouse
  Key,          // a key typed into the window
  Swatch,       // a colour swatch clicked and the colour dialog answered
  Open,         // "Otevřít" or its button, the file dialog answered
  Save,         // "Ulož" or its button, the file dialog answered
  Clipboard,    // another program changes the clipboard
  About,        // "O programu", the box closed again
  Quit,         // "Konec"
  // The left button, held in a drag on the picture, let go where the
  // picture cannot see it: index 0, into the "Soubor" menu opened by Alt+S
  // (then Esc, Esc); 1, while the about box opened by Alt+N, O is up.
  LostRelease,
  Wheel,        // the wheel turned a notch where the pointer is: index 0 down,
                // 1 up, 2 down with Shift (right), 3 up with Shift (left)
};

enum class Mouse { Left, Right, Middle };

// The menu items, in menu order, by their component names.
inline constexpr const char* kMenuItems[] = {
    "menuotevri", "menuuloz",  "menukonec",    "menuzpet",   "menuvyber",
    "menukopiruj", "menuvloz", "menuzrusvyber", "menubod",   "menuusecka",
    "menuelipsa", "menuobdelnik", "menuvypln",  "menuguma",   "menuoprogramu1"};
inline constexpr int kMenuItemCount = 15;

// The tool bar buttons, left to right.
inline constexpr const char* kToolButtons[] = {
    "tlbotevri", "tlbuloz",  "tlbzpet",   "tlbvyber",    "tlbvloz",  "tlbzrusvyber", "tlbkopiruj",
    "tlbtuzka",  "tlbusecka", "tlbelipsa", "tlbobdelnik", "tlbvypln", "tlbguma"};
inline constexpr int kToolButtonCount = 13;

// The keys the soak types: the shortcuts, the track bar's keys and a few that
// should do nothing.
inline constexpr const char* kKeys[] = {"Ctrl+Z", "Ctrl+V", "Ctrl+C", "Shift+Ins", "Del",   "Left",
                                        "Right",  "Up",     "Down",   "PgUp",      "PgDown", "Home",
                                        "End",    "Esc",    "Space",  "A"};
inline constexpr int kKeyCount = 16;

inline constexpr const char* kWheelTurns[] = {"down", "up", "right", "left"};

// What another program can put on the clipboard.
enum class ClipAction { Image, Text, Clear, Undecodable, NoData, Block, Unblock };

// How the about box is closed.
enum class AboutAnswer { OkButton, Enter, EscThenOk };

struct Event {
  Kind kind = Kind::Move;
  Mouse button = Mouse::Left;        // Press, Release, DoubleClick
  int x = 0, y = 0;                  // picture coordinates; Clipboard Image: its size
  int index = 0;                     // Menu item, Button, Key, Swatch (0 pen, 1 background),
                                     // Open/Save: the file's index, -1 to cancel
  bool viaButton = false;            // Open, Save: the tool button rather than the menu item
  std::optional<std::int32_t> colour;  // Swatch: the colour confirmed, none to cancel
  ClipAction clip = ClipAction::Text;
  AboutAnswer about = AboutAnswer::OkButton;
};

inline Event makeEvent(Kind kind, int index = 0) {
  Event e;
  e.kind = kind;
  e.index = index;
  return e;
}

inline Event makePointer(Kind kind, Mouse button, int x, int y) {
  Event e;
  e.kind = kind;
  e.button = button;
  e.x = x;
  e.y = y;
  return e;
}

// The files the open dialog is answered with, by index, and the names the
// save dialog is given; both live in the run's own folder.
extern const std::vector<std::string> kOpenFiles;
extern const std::vector<std::string> kSaveFiles;

std::string format(const Event& e);
// Parses the text form; nothing for a line that is not an event.
std::optional<Event> parse(const std::string& line);

}  // namespace soak
