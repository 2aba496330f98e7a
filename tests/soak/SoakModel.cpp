#include "SoakModel.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "SoakEvent.h"
#include "graphics/Errors.h"

namespace soak {

namespace {
// The part of the surface that a window of the designed size shows: the
// client area right of and below the surface's corner, above the status bar.

constexpr int kMaxSnapshots = 999;

int idx(Mouse b) { return static_cast<int>(b); }

// The commands of the six tools, in menu order.
constexpr Cmd kToolItems[6] = {Cmd::menubod, Cmd::menuusecka, Cmd::menuelipsa,
                               Cmd::menuobdelnik, Cmd::menuvypln, Cmd::menuguma};
constexpr Cmd kToolButtonsCmd[6] = {Cmd::tlbtuzka, Cmd::tlbusecka, Cmd::tlbelipsa,
                                    Cmd::tlbobdelnik, Cmd::tlbvypln, Cmd::tlbguma};

// Menu item index (kMenuItems) -> its command and its menu.
struct ItemInfo {
  Cmd item;
  Cmd menu;
};
constexpr ItemInfo kItems[kMenuItemCount] = {
    {Cmd::menuotevri, Cmd::menusoubor},    {Cmd::menuuloz, Cmd::menusoubor},
    {Cmd::menukonec, Cmd::menusoubor},     {Cmd::menuzpet, Cmd::menuupravy},
    {Cmd::menuvyber, Cmd::menuupravy},     {Cmd::menukopiruj, Cmd::menuupravy},
    {Cmd::menuvloz, Cmd::menuupravy},      {Cmd::menuzrusvyber, Cmd::menuupravy},
    {Cmd::menubod, Cmd::menukresli},       {Cmd::menuusecka, Cmd::menukresli},
    {Cmd::menuelipsa, Cmd::menukresli},    {Cmd::menuobdelnik, Cmd::menukresli},
    {Cmd::menuvypln, Cmd::menukresli},     {Cmd::menuguma, Cmd::menukresli},
    {Cmd::menuoprogramu1, Cmd::menunapoveda}};

// Tool button index (kToolButtons) -> its command and the menu item whose
// handler it shares.
struct ButtonInfo {
  Cmd button;
  int item;
};
constexpr ButtonInfo kButtons[kToolButtonCount] = {
    {Cmd::tlbotevri, 0},  {Cmd::tlbuloz, 1},   {Cmd::tlbzpet, 3},     {Cmd::tlbvyber, 4},
    {Cmd::tlbvloz, 6},    {Cmd::tlbzrusvyber, 7}, {Cmd::tlbkopiruj, 5}, {Cmd::tlbtuzka, 8},
    {Cmd::tlbusecka, 9},  {Cmd::tlbelipsa, 10}, {Cmd::tlbobdelnik, 11}, {Cmd::tlbvypln, 12},
    {Cmd::tlbguma, 13}};

constexpr const char* kCmdNames[kCmdCount] = {
    "menusoubor", "menuupravy", "menukresli", "menunapoveda", "menuotevri", "menuuloz", "menukonec",
    "menuzpet", "menuvyber", "menukopiruj", "menuvloz", "menuzrusvyber", "menubod", "menuusecka",
    "menuelipsa", "menuobdelnik", "menuvypln", "menuguma", "menuoprogramu1", "tlbotevri", "tlbuloz",
    "tlbzpet", "tlbvyber", "tlbvloz", "tlbzrusvyber", "tlbkopiruj", "tlbtuzka", "tlbusecka",
    "tlbelipsa", "tlbobdelnik", "tlbvypln", "tlbguma", "pnlpopredi", "pnlpozadi", "tbpero"};
}  // namespace

const char* cmdName(Cmd c) { return kCmdNames[static_cast<int>(c)]; }

Model::Model() {
  // At start: the idle command layout with an empty undo history.
  enabled.fill(true);
  set(Cmd::menuzpet, false);
  set(Cmd::tlbzpet, false);
  set(Cmd::menukopiruj, false);
  set(Cmd::tlbkopiruj, false);
}

bool Model::onPicture(int x, int y) const {
  return x >= scrollX_ && y >= scrollY_ && x < shownRight() && y < shownBottom();
}

void Model::wheel(int index, Effects&) {
  constexpr int kNotch = 3 * 20;
  const bool sideways = index >= 2;
  const int by = index % 2 == 0 ? kNotch : -kNotch;
  int& scroll = sideways ? scrollX_ : scrollY_;
  const int farthest = std::max(0, sideways ? pictureWidth - shownWidth_ : pictureHeight - shownHeight_);
  const int to = std::clamp(scroll + by, 0, farthest);
  if (to == scroll) return;
  (sideways ? px_ : py_) += to - scroll;
  scroll = to;
  // The move reaches the surface when the surface holds the pointer, or
  // when it last heard of the pointer over the shown part.
  if (grab_ == Grab::Picture || (grab_ == Grab::None && hovering_)) mouseMove(px_, py_);
}

bool Model::held(Mouse b) const { return held_[idx(b)]; }

// --- The platform's delivery ------------------------------------------------

// A press or a release at a new position comes after a move there. A move
// reaches the surface when the surface holds the pointer grab, or when no
// button is held and the pointer is over the surface; one to elsewhere with
// no button held leaves it.
void Model::pointerTo(int x, int y, Effects&) {
  if (x == px_ && y == py_) return;
  px_ = x;
  py_ = y;
  if (grab_ == Grab::Picture || (grab_ == Grab::None && onPicture(x, y))) {
    hovering_ = onPicture(x, y);
    mouseMove(x, y);
  } else if (grab_ == Grab::None) {
    hovering_ = false;
  }
}

void Model::move(int x, int y, Effects& fx) { pointerTo(x, y, fx); }

void Model::press(Mouse b, int x, int y, bool second, int step, Effects& fx) {
  pointerTo(x, y, fx);
  const bool first = !anyHeld();
  held_[idx(b)] = true;
  // The widget under the first button pressed holds the pointer until the
  // last one is released.
  if (first) grab_ = onPicture(x, y) ? Grab::Picture : Grab::Other;
  if (grab_ != Grab::Picture) return;
  hovering_ = onPicture(x, y);
  if (b == Mouse::Left) clickArmed_ = !second;
  mouseDown(b, x, y, step, fx);
}

void Model::release(Mouse b, int x, int y, Effects& fx) {
  pointerTo(x, y, fx);
  held_[idx(b)] = false;
  const Grab g = grab_;
  if (!anyHeld()) grab_ = Grab::None;
  // Another control let go of the pointer over the picture: the surface
  // hears it come in.
  if (g == Grab::Other && grab_ == Grab::None) hovering_ = onPicture(x, y);
  if (g != Grab::Picture) return;
  hovering_ = onPicture(x, y);
  const bool inside = x >= 0 && y >= 0 && x < pictureWidth && y < pictureHeight;
  bool clicks = false;
  if (b == Mouse::Left) {
    clicks = clickArmed_ && inside;
    clickArmed_ = false;
  }
  // The click comes first; one that fails keeps the release from its handler.
  if (clicks && !click(fx)) return;
  mouseUp(b, x, y, fx);
}

void Model::lostRelease(bool underAboutBox, Effects& fx) {
  held_[idx(Mouse::Left)] = false;
  grab_ = Grab::None;
  clickArmed_ = false;
  if (underAboutBox) menuItem(14, fx);
  mouseUp(Mouse::Left, posledni.x, posledni.y, fx);
}

// --- Pointer gestures ---------------------------------------------------------

// A left press starts a gesture unless one is in progress or a selection
// stands; the gesture of one of the six tools changes the picture and so
// begins with a snapshot. A right press cancels a selection or a paste.
void Model::mouseDown(Mouse b, int x, int y, int step, Effects& fx) {
  const bool tool = std::find(std::begin(kToolModes), std::end(kToolModes), rezim) != std::end(kToolModes);
  if (b == Mouse::Left && !tazeni && rezim != Mode::SelectionMade) {
    if (tool) push(step, fx);
    pressSnapshot_ = tool;
    if (rezim == Mode::Line || rezim == Mode::Ellipse || rezim == Mode::Rectangle) fx.figureDragStep = step;
    pocatek = posledni = {x, y};
    tazeni = true;
    previewed_ = false;
  }
  const bool cancellable = rezim == Mode::SelectionMade || rezim == Mode::Paste;
  if (b == Mouse::Right && cancellable) zrusvyber(fx);
}

void Model::mouseMove(int x, int y) {
  statusX = "X=" + std::to_string(x);
  statusY = "Y=" + std::to_string(y);
  if (tazeni) {
    if (figureShown()) previewed_ = true;
    drawAt(posledni.x, posledni.y);
    posledni = {x, y};
    drawAt(x, y);
  }
}

// Only the click ends a paste.
void Model::mouseUp(Mouse b, int x, int y, Effects& fx) {
  if (rezim == Mode::Paste) return;
  if (tazeni && b == Mouse::Left) {
    if (rezim == Mode::Line || rezim == Mode::Ellipse || rezim == Mode::Rectangle) {
      fx.figureDrawn = true;
      fx.figure = {rezim, pocatek, {x, y}, pen, barvapera, previewed_};
    }
    tazeni = false;
    posledni = {x, y};
    drawAt(x, y);
  }
}

bool Model::figureShown() const {
  if (!tazeni) return false;
  switch (rezim) {
    case Mode::Line:
    case Mode::Ellipse:
    case Mode::Rectangle:
    case Mode::Selecting:
    case Mode::Paste: return true;
    default: return false;
  }
}

// kresli as far as the state goes: the pencil and the eraser carry the
// anchor along; the release of a selection drag makes the selection.
void Model::drawAt(int x, int y) {
  if (rezim == Mode::Pencil || rezim == Mode::Eraser) pocatek = {x, y};
  if (rezim == Mode::Selecting && !tazeni) {
    set(Cmd::menuvyber, false);
    rezim = Mode::SelectionMade;
  }
}

// --- Undo history -------------------------------------------------------------

void Model::push(int step, Effects& fx) {
  pocetzaloh = std::min(pocetzaloh + 1, kMaxSnapshots);
  fx.pushes.push_back(step);
  set(Cmd::menuzpet, true);
  set(Cmd::tlbzpet, true);
}

void Model::undo(Effects& fx) {
  if (pocetzaloh > 0 && rezim != Mode::SelectionMade) {
    fx.undone = true;
    if (figureShown()) {
      fx.undoneUnderFigure = true;
      previewed_ = true;
    }
    --pocetzaloh;
    pressSnapshot_ = false;
  }
  if (pocetzaloh == 0) {
    set(Cmd::menuzpet, false);
    set(Cmd::tlbzpet, false);
  }
}

// --- Tool commands and command layouts ------------------------------------------

void Model::tool(int t, Effects& fx) {
  if (rezim == Mode::Paste) {
    zrusvyber(fx);
  } else if (tazeni) {
    return;
  }
  uncheckTools();
  checked[t] = true;
  rezim = kToolModes[t];
}

void Model::selectionLayout() {
  set(Cmd::menukresli, false);
  for (Cmd c : kToolButtonsCmd) set(c, false);
  set(Cmd::tlbvloz, false);
  set(Cmd::tlbkopiruj, true);
  set(Cmd::tlbvyber, false);
  set(Cmd::tlbzpet, false);
  set(Cmd::menukopiruj, true);
  set(Cmd::menuvloz, false);
  set(Cmd::menuzpet, false);
}

void Model::konecvyberu() {
  set(Cmd::menukresli, true);
  set(Cmd::menukopiruj, false);
  set(Cmd::menuvloz, true);
  set(Cmd::menuvyber, true);
  for (Cmd c : kToolButtonsCmd) set(c, true);
  set(Cmd::tlbvloz, true);
  set(Cmd::tlbkopiruj, false);
  set(Cmd::tlbvyber, true);
  if (pocetzaloh > 0) {
    set(Cmd::tlbzpet, true);
    set(Cmd::menuzpet, true);
  }
  rezim = Mode::Idle;
}

// --- Selection, copy and paste ------------------------------------------------------

void Model::vyber(Effects& fx) {
  if (tazeni && rezim != Mode::Paste) return;
  if (rezim == Mode::Paste && tazeni) {
    tazeni = false;
    fx.leftPaste = true;
  }
  uncheckTools();
  rezim = Mode::Selecting;
  selectionLayout();
  fx.selectionEntered = true;
}

void Model::kopiruj(Effects& fx) {
  if (tazeni || rezim != Mode::SelectionMade) return;
  if (clip_.blocked) {
    fx.errors.push_back(withFullStop(kCannotOpenClipboard));
    fx.copyFailed = true;
    return;
  }
  const int w = std::abs(posledni.x - pocatek.x);
  const int h = std::abs(posledni.y - pocatek.y);
  // An area without pixels leaves the clipboard empty.
  clip_.kind = w > 0 && h > 0 ? ClipModel::Image : ClipModel::None;
  clip_.width = w;
  clip_.height = h;
  konecvyberu();
  fx.selectionLeft = true;
  fx.copied = true;
}

void Model::zrusvyber(Effects& fx) {
  if (rezim == Mode::SelectionMade) {
    konecvyberu();
    fx.selectionLeft = true;
  }
  if (rezim == Mode::Paste) {
    konecvyberu();
    tazeni = false;
    fx.pasteCancelled = true;
  }
}

bool Model::readClipboard(Effects& fx) {
  if (clip_.blocked || clip_.kind == ClipModel::NoData) {
    fx.errors.push_back(withFullStop(kCannotOpenClipboard));
    return false;
  }
  if (clip_.kind == ClipModel::Undecodable) {
    fx.errors.push_back(withFullStop(kUnsupportedClipboardFormat));
    return false;
  }
  return true;
}

void Model::vloz(Effects& fx) {
  if (rezim == Mode::Paste) return;
  if (figureShown()) {
    fx.figureEnded = true;
    if (pressSnapshot_) {
      pressSnapshot_ = false;
      --pocetzaloh;
      fx.snapshotDropped = true;
      if (pocetzaloh == 0) {
        set(Cmd::menuzpet, false);
        set(Cmd::tlbzpet, false);
      }
    }
  }
  uncheckTools();
  rezim = Mode::Paste;
  set(Cmd::menukresli, false);
  if (clip_.kind == ClipModel::None || !readClipboard(fx)) {
    tazeni = false;
    konecvyberu();
    return;
  }
  pocatek = {clip_.width, clip_.height};
  tazeni = true;
  fx.pasteStarted = true;
}

// The placing click: false when reading the clipboard failed.
bool Model::click(Effects& fx) {
  if (rezim != Mode::Paste) return true;
  push(-1, fx);
  konecvyberu();
  fx.pastePlaced = true;
  fx.placedAt = posledni;
  if (clip_.kind == ClipModel::None) return true;
  if (!readClipboard(fx)) {
    tazeni = false;
    return false;
  }
  fx.pasteDrawn = true;
  return true;
}

// --- Commands -------------------------------------------------------------------------

void Model::runItem(int index, Effects& fx) {
  if (tazeni) {
    fx.interruptedItem = index;
    fx.interruptedMode = rezim;
  }
  switch (index) {
    case 0:  // menuotevri, menuuloz: through open() and save(), which know the answer
    case 1:
      break;
    case 2:  // menukonec: the program ends; the harness checks that
      break;
    case 3: undo(fx); break;
    case 4: vyber(fx); break;
    case 5: kopiruj(fx); break;
    case 6: vloz(fx); break;
    case 7: zrusvyber(fx); break;
    case 8: case 9: case 10: case 11: case 12: case 13: tool(index - 8, fx); break;
    case 14: fx.aboutBoxes = 1; break;
    default: break;
  }
}

void Model::menuItem(int index, Effects& fx) {
  const ItemInfo& i = kItems[index];
  if (on(i.item) && on(i.menu)) runItem(index, fx);
}

void Model::toolButton(int index, Effects& fx) {
  // The pointer goes to the button, away from the picture.
  if (on(kButtons[index].button)) runItem(kButtons[index].item, fx);
}

void Model::key(int index, Effects& fx) {
  static constexpr int kShortcutItems[5] = {3, 4, 5, 6, 7};  // Ctrl+Z, Ctrl+V, Ctrl+C, Shift+Ins, Del
  if (index < 5) {
    menuItem(kShortcutItems[index], fx);
    return;
  }
  // The track bar: the arrows by 1, the page keys by 2, Home and End to the
  // ends; it has the keyboard focus.
  switch (index) {
    case 5: case 8: pen -= 1; break;    // Left, Down
    case 6: case 7: pen += 1; break;    // Right, Up
    case 9: pen += 2; break;            // PgUp
    case 10: pen -= 2; break;           // PgDown
    case 11: pen = 0; break;            // Home
    case 12: pen = 15; break;           // End
    default: break;                     // keys that do nothing
  }
  pen = std::clamp(pen, 0, 15);
}

// What open and save share: whether the command runs, shows its dialog, is
// not cancelled and its file operation succeeds (a failure is reported).
bool Model::fileCommandSucceeds(Cmd command, bool cancel, const FileOutcome& outcome, Effects& fx) {
  if (!on(command)) return false;
  if (tazeni || rezim == Mode::SelectionMade) return false;
  fx.fileDialogs = 1;
  if (cancel) return false;
  if (!outcome.ok) {
    fx.errors.push_back(withFullStop(outcome.error));
    return false;
  }
  return true;
}

void Model::open(bool viaButton, bool cancel, const FileOutcome& outcome, Effects& fx) {
  if (!fileCommandSucceeds(viaButton ? Cmd::tlbotevri : Cmd::menuotevri, cancel, outcome, fx)) return;
  pocetzaloh = 0;
  pressSnapshot_ = false;
  set(Cmd::menuzpet, false);
  set(Cmd::tlbzpet, false);
  pictureWidth = outcome.width;
  pictureHeight = outcome.height;
  // The new picture shows from its origin; the pointer stays where it is
  // in the window, over another picture pixel, and no move comes.
  px_ -= scrollX_, py_ -= scrollY_;
  scrollX_ = scrollY_ = 0;
  fx.opened = true;
}

void Model::save(bool viaButton, bool cancel, const FileOutcome& outcome, Effects& fx) {
  if (!fileCommandSucceeds(viaButton ? Cmd::tlbuloz : Cmd::menuuloz, cancel, outcome, fx)) return;
  fx.saved = true;
}

void Model::swatch(int which, bool confirmed, TColor colour, Effects& fx) {
  fx.colourDialogs = 1;
  if (!confirmed) return;
  dialogColour = colour;
  if (which == 0) {
    barvapera = colour;
    penSwatchSet = true;
  } else {
    barvapozadi = colour;
  }
}

}  // namespace soak
