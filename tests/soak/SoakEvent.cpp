/*
 * Turns soak events into one line of text and back. format() starts each line with a word for the
 * event's kind and adds the parameters that kind uses; parse() reads that word first, then expects
 * the same parameters in the same order. Parameters that are table indices in memory are written
 * as names from the tables, so both directions share the tables here and in the header. A change
 * to a kind's wording has to be made in both functions, or printed events no longer replay.
 */
#include "SoakEvent.h"

#include <cstdio>
#include <sstream>

namespace soak {

// The position in this list is the event's index, and the generator picks some files by fixed
// number (0, 1, 2, 4, 19, 20, 21, from small.bmp to pal1.bmp), so inserting or reordering names
// changes what it opens. Printed lines carry the name and survive a reordering.
const std::vector<std::string> kOpenFiles = {
    "small.bmp",     "big.bmp",       "pal8.bmp",     "empty.bmp",      "SHOUT.BMP",   "text.bmp",
    "short.bmp",     "noext",         "note.txt",     "missing.bmp",    "saved-a.bmp", "saved-b.ico",
    "saved c.bmp",   "multi.ico",     "bad.ico",      "pic.wmf",        "badplanes.bmp", "badrle.bmp",
    "reallybig.bmp", "pal4rle.bmp",   "rgb16-565.bmp", "pal1.bmp",      "nofolder/x.bmp"};

// Each of these names is also in kOpenFiles, so a later open can ask for a file that a save wrote.
// The positions differ, though: index 0 is saved-a.bmp here but small.bmp there.
const std::vector<std::string> kSaveFiles = {"saved-a.bmp", "saved-b.ico", "saved c.bmp", "nofolder/x.bmp",
                                             "SHOUT.BMP"};

namespace {
const char* buttonName(Mouse b) { return b == Mouse::Left ? "L" : b == Mouse::Right ? "R" : "M"; }

std::optional<Mouse> buttonOf(const std::string& s) {
  if (s == "L") return Mouse::Left;
  if (s == "R") return Mouse::Right;
  if (s == "M") return Mouse::Middle;
  return std::nullopt;
}

const char* clipName(ClipAction a) {
  switch (a) {
    case ClipAction::Image: return "image";
    case ClipAction::Text: return "text";
    case ClipAction::Clear: return "clear";
    case ClipAction::Undecodable: return "undecodable";
    case ClipAction::NoData: return "nodata";
    case ClipAction::Block: return "block";
    case ClipAction::Unblock: return "unblock";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, compilers can
  // warn when a new action lacks its name.
  return "?";
}

const char* aboutName(AboutAnswer a) {
  switch (a) {
    case AboutAnswer::OkButton: return "ok";
    case AboutAnswer::Enter: return "enter";
    case AboutAnswer::EscThenOk: return "esc-ok";
  }
  return "?";
}

// Taking the array by reference lets its length be deduced, so the tables in the header can grow
// without a count passed here. The comparison is by content and by exact case; -1 means the name
// is not in the table.
template <std::size_t N>
int indexIn(const char* const (&names)[N], const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

int indexIn(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// File names may hold spaces: they are the rest of the line, quoted.
std::string quoted(const std::string& s) { return '"' + s + '"'; }
}  // namespace

// Table indices are used unchecked, so they must be in range for the event's kind. A negative
// index has a meaning for Open and Save alone.
std::string format(const Event& e) {
  std::ostringstream out;
  switch (e.kind) {
    case Kind::Press: out << "press " << buttonName(e.button) << ' ' << e.x << ' ' << e.y; break;
    case Kind::Release: out << "release " << buttonName(e.button) << ' ' << e.x << ' ' << e.y; break;
    case Kind::Move: out << "move " << e.x << ' ' << e.y; break;
    case Kind::DoubleClick: out << "dclick " << buttonName(e.button) << ' ' << e.x << ' ' << e.y; break;
    case Kind::Menu: out << "menu " << kMenuItems[e.index]; break;
    case Kind::Button: out << "button " << kToolButtons[e.index]; break;
    case Kind::Key: out << "key " << kKeys[e.index]; break;
    case Kind::Swatch: {
      out << "swatch " << (e.index == 0 ? "pen " : "background ");
      if (e.colour) {
        char hex[16];
        // 255 becomes 0x0000ff. Even a negative colour, which prints as eight digits, fits the
        // buffer.
        std::snprintf(hex, sizeof hex, "0x%06x", static_cast<unsigned>(*e.colour));
        out << hex;
      } else {
        out << "cancel";
      }
      break;
    }
    case Kind::Open:
    case Kind::Save: {
      out << (e.kind == Kind::Open ? "open " : "save ") << (e.viaButton ? "button " : "menu ");
      const auto& names = e.kind == Kind::Open ? kOpenFiles : kSaveFiles;
      // Cancel goes out without quotes, which keeps it apart from any file name.
      out << (e.index < 0 ? std::string("cancel") : quoted(names[e.index]));
      break;
    }
    case Kind::Clipboard:
      out << "clipboard " << clipName(e.clip);
      if (e.clip == ClipAction::Image) out << ' ' << e.x << ' ' << e.y;
      break;
    case Kind::About: out << "about " << aboutName(e.about); break;
    case Kind::Quit: out << "quit"; break;
    case Kind::LostRelease: out << "lost-release " << (e.index == 0 ? "menu" : "about"); break;
    case Kind::Wheel: out << "wheel " << kWheelTurns[e.index]; break;
  }
  return out.str();
}

// Fields that the line doesn't mention keep the defaults of Event.
std::optional<Event> parse(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  Event e;
  // Reading with >> would stop at the first space of a file name. This takes what is left of the
  // line and drops the spaces in front, but not those at the end.
  auto rest = [&in] {
    std::string r;
    std::getline(in, r);
    const auto first = r.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : r.substr(first);
  };
  if (word == "press" || word == "release" || word == "dclick") {
    e.kind = word == "press" ? Kind::Press : word == "release" ? Kind::Release : Kind::DoubleClick;
    std::string b;
    if (!(in >> b >> e.x >> e.y)) return std::nullopt;
    const auto button = buttonOf(b);
    if (!button) return std::nullopt;
    e.button = *button;
    return e;
  }
  if (word == "move") {
    e.kind = Kind::Move;
    if (!(in >> e.x >> e.y)) return std::nullopt;
    return e;
  }
  if (word == "menu" || word == "button" || word == "key") {
    std::string name;
    if (!(in >> name)) return std::nullopt;
    e.kind = word == "menu" ? Kind::Menu : word == "button" ? Kind::Button : Kind::Key;
    // The same number means different things in the three tables: "menu menuguma" gives 13,
    // "button tlbguma" gives 12.
    e.index = word == "menu" ? indexIn(kMenuItems, name) : word == "button" ? indexIn(kToolButtons, name)
                                                                             : indexIn(kKeys, name);
    if (e.index < 0) return std::nullopt;
    return e;
  }
  if (word == "swatch") {
    std::string which, answer;
    if (!(in >> which >> answer)) return std::nullopt;
    e.kind = Kind::Swatch;
    if (which != "pen" && which != "background") return std::nullopt;
    e.index = which == "pen" ? 0 : 1;
    // Base 16 accepts the 0x prefix, so 0x0000ff reads back as 255. On cancel the colour stays
    // empty, which is how format() recognises it.
    if (answer != "cancel") e.colour = static_cast<std::int32_t>(std::stoul(answer, nullptr, 16));
    return e;
  }
  if (word == "open" || word == "save") {
    std::string via;
    if (!(in >> via)) return std::nullopt;
    e.kind = word == "open" ? Kind::Open : Kind::Save;
    e.viaButton = via == "button";
    std::string name = rest();
    if (name == "cancel") {
      e.index = -1;
      return e;
    }
    // The size test comes first: it keeps front() and back() off an empty string and rejects a
    // lone quote, which would pass as both ends. A blank after the closing quote also fails the
    // line.
    if (name.size() < 2 || name.front() != '"' || name.back() != '"') return std::nullopt;
    name = name.substr(1, name.size() - 2);
    // For "saved c.bmp" this gives 12 when opening and 2 when saving.
    e.index = indexIn(e.kind == Kind::Open ? kOpenFiles : kSaveFiles, name);
    if (e.index < 0) return std::nullopt;
    return e;
  }
  if (word == "clipboard") {
    std::string what;
    if (!(in >> what)) return std::nullopt;
    e.kind = Kind::Clipboard;
    for (ClipAction a : {ClipAction::Image, ClipAction::Text, ClipAction::Clear, ClipAction::Undecodable,
                         ClipAction::NoData, ClipAction::Block, ClipAction::Unblock}) {
      if (what == clipName(a)) e.clip = a;
    }
    // An unknown word matches nothing in the loop and leaves the default, Text, whose name then
    // differs from the word. That is how it is told from a real "text".
    if (what != clipName(e.clip)) return std::nullopt;
    // Only an image carries a size; for the other actions the test stops before reading further.
    if (e.clip == ClipAction::Image && !(in >> e.x >> e.y)) return std::nullopt;
    return e;
  }
  if (word == "about") {
    std::string how;
    if (!(in >> how)) return std::nullopt;
    e.kind = Kind::About;
    for (AboutAnswer a : {AboutAnswer::OkButton, AboutAnswer::Enter, AboutAnswer::EscThenOk}) {
      if (how == aboutName(a)) e.about = a;
    }
    // Works as for the clipboard: an unknown word leaves OkButton, whose name "ok" doesn't match
    // it.
    if (how != aboutName(e.about)) return std::nullopt;
    return e;
  }
  if (word == "wheel") {
    std::string turn;
    if (!(in >> turn)) return std::nullopt;
    e.kind = Kind::Wheel;
    e.index = indexIn(kWheelTurns, turn);
    if (e.index < 0) return std::nullopt;
    return e;
  }
  if (word == "quit") {
    e.kind = Kind::Quit;
    return e;
  }
  if (word == "lost-release") {
    std::string where;
    if (!(in >> where) || (where != "menu" && where != "about")) return std::nullopt;
    e.kind = Kind::LostRelease;
    // The same numbering as in format(): 0 for the menu, 1 for the about box.
    e.index = where == "menu" ? 0 : 1;
    return e;
  }
  return std::nullopt;
}

}  // namespace soak
