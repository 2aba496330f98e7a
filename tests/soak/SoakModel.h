// A small model of the editor that the soak keeps beside the real window:
// the mode, the gesture flag, the number of undo steps, the enabled flag of
// every command and the check marks, as the command layouts and the pointer
// rules say they follow from what has happened; plus what each event must do
// besides (snapshots pushed, messages shown, dialogs opened), for the soak to
// check against the window after every event.
//
// It is written from the rules of the commands, not from the window's code.
// Where the rules leave the handling to the program, it follows the choices
// this program made:
// - "Vyber oblast" typed in the middle of another tool's drag is ignored;
//   during a paste it takes the outline away and selects;
// - "vlož" in the middle of a drag takes the drag's preview away and the
//   gesture over; a line, ellipse or rectangle drag, which has changed
//   nothing, gives back the snapshot of its press unless an undo has taken
//   it already;
// - a tool command during a paste ends the paste as "Zruš výběr" does; in
//   the middle of a drag it does nothing;
// - an undo during a drag or a paste puts the figure back over the restored
//   picture: the gesture goes on;
// - a left release that places nothing during a paste (outside the
//   picture, or ending a double click) is not a release: the paste goes on;
// - a left release that goes elsewhere ends the drag at the first event that
//   shows it, as the release at the drag's last point would; a paste goes on;
// - a clipboard that cannot be read at "vlož" ends in the idle command layout;
//   one that cannot be read at the placing click ends the gesture.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Modes.h"
#include "engine/Tools.h"
#include "graphics/Types.h"

namespace soak {

enum class Mouse;

// Every command whose enabled flag the window shows.
enum class Cmd {
  menusoubor, menuupravy, menukresli, menunapoveda,
  menuotevri, menuuloz, menukonec, menuzpet, menuvyber, menukopiruj, menuvloz, menuzrusvyber,
  menubod, menuusecka, menuelipsa, menuobdelnik, menuvypln, menuguma, menuoprogramu1,
  tlbotevri, tlbuloz, tlbzpet, tlbvyber, tlbvloz, tlbzrusvyber, tlbkopiruj,
  tlbtuzka, tlbusecka, tlbelipsa, tlbobdelnik, tlbvypln, tlbguma,
  pnlpopredi, pnlpozadi, tbpero,
  count
};
inline constexpr int kCmdCount = static_cast<int>(Cmd::count);
const char* cmdName(Cmd c);

// The tools' mode codes in the order of the "Kresli" menu, from the tool
// table. The model drives the first six by their given names (Cmd).
inline const std::array<Mode, kToolCount> kToolModes = [] {
  std::array<Mode, kToolCount> modes{};
  for (std::size_t t = 0; t < modes.size(); ++t) modes[t] = kTools[t].mode;
  return modes;
}();

// What the clipboard offers, as far as the editor can tell.
struct ClipModel {
  enum Kind { None, Image, Undecodable, NoData } kind = None;
  int width = 0, height = 0;
  bool blocked = false;  // another program holds it open
};

// What the platform answers when a file is opened or saved: the size of the
// picture read, or the message of the error.
struct FileOutcome {
  bool ok = false;
  int width = 0, height = 0;
  std::string error;
};

// What one event must have done, besides the state the model holds.
struct Effects {
  // Each push, by the step of the event before which the picture was the
  // snapshot's; -1 for the placing click of a paste, whose snapshot is the
  // picture as it was before "vlož".
  std::vector<int> pushes;
  bool undone = false;
  bool snapshotDropped = false;    // the newest snapshot taken back unused
  bool selectionEntered = false;   // "Vyber oblast" carried out
  bool leftPaste = false;          // ... from a paste whose outline it took away
  bool selectionLeft = false;      // a copy or a cancel left the selection
  bool copied = false;             // ... the copy
  bool copyFailed = false;
  bool pasteStarted = false;
  bool pasteCancelled = false;
  bool pastePlaced = false;        // the placing click ran
  bool pasteDrawn = false;         // ... and drew the clipboard's picture
  TPoint placedAt;                 // ... with its corner there
  // An undo came while the gesture had its figure on the picture (a
  // preview, the paste outline): the restored picture is what the gesture
  // now runs over.
  bool undoneUnderFigure = false;
  // The press of this step (an index into the steps) began a line, ellipse
  // or rectangle drag; -1 for none.
  int figureDragStep = -1;
  bool figureEnded = false;        // "vlož" ended such a drag, its preview taken away
  // The release of such a drag drew its real figure.
  struct Figure {
    Mode mode = Mode::None;
    TPoint from, to;
    int pen = 0;
    TColor colour = clBlack;
    bool previewed = false;  // a preview was drawn in the drag: the brush is clear
  };
  bool figureDrawn = false;
  Figure figure;
  // A command (an index into kMenuItems) whose handler ran in the middle of
  // a gesture, and the gesture's mode; -1 for none.
  int interruptedItem = -1;
  Mode interruptedMode = Mode::None;
  bool opened = false;
  bool saved = false;
  int fileDialogs = 0;
  int colourDialogs = 0;
  int aboutBoxes = 0;
  std::vector<std::string> errors;  // as the error box shows them
};

class Model {
 public:
  Model();

  // --- The pointer, step by step as the platform delivers it --------------
  // Positions are picture coordinates. second: the second press of a double
  // click.
  void press(Mouse button, int x, int y, bool second, int step, Effects& fx);
  void release(Mouse button, int x, int y, Effects& fx);
  void move(int x, int y, Effects& fx);
  // Where the pointer is, without any event (at the start of a run).
  void placePointer(int x, int y) { px_ = x, py_ = y; }
  // The left button of a drag on the picture let go where the picture does
  // not see it: into an open menu, or while the about box keeps it from the
  // window, which the pointer coming back over the window shows.
  void lostRelease(bool underAboutBox, Effects& fx);

  // --- Commands, as the menu item, the button or the shortcut gives them ---
  // Each runs the handler only when the control is enabled.
  void menuItem(int index, Effects& fx);    // index into kMenuItems
  void toolButton(int index, Effects& fx);  // index into kToolButtons
  void key(int index, Effects& fx);         // index into kKeys
  // The file commands with the dialog's answer; outcome unused for a cancel.
  void open(bool viaButton, bool cancel, const FileOutcome& outcome, Effects& fx);
  void save(bool viaButton, bool cancel, const FileOutcome& outcome, Effects& fx);
  void swatch(int which, bool confirmed, TColor colour, Effects& fx);
  void clipboardChanged(const ClipModel& clip) { clip_ = clip; }

  // A notch of the wheel over the shown part of the picture (index as
  // Event's): it scrolls by three lines of 20 pixels, held within the
  // picture, and the pointer, which stays where it is in the window, lies
  // over another picture pixel; the surface delivers a move there.
  void wheel(int index, Effects& fx);
  // A window came in front of the main window and went (a dialog, the
  // about box): the pointer left the surface and came back to where it is.
  void windowInFrontGone() { hovering_ = onPicture(px_, py_); }
  // Whether a point is on the visible part of the picture: what a press
  // with no button held lands on.
  bool onPicture(int x, int y) const;
  // How much of the picture the window shows: the room right of and below
  // the surface's corner, less the scroll bars a larger picture brings.
  void showPart(int width, int height) { shownWidth_ = width, shownHeight_ = height; }
  // The shown part, in picture coordinates: from the scroll's origin to
  // the first column and row not shown.
  int scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }
  int shownRight() const { return std::min(pictureWidth, scrollX_ + shownWidth_); }
  int shownBottom() const { return std::min(pictureHeight, scrollY_ + shownHeight_); }
  bool held(Mouse b) const;
  bool anyHeld() const { return held_[0] || held_[1] || held_[2]; }
  bool grabbedByPicture() const { return grab_ == Grab::Picture; }
  int pointerX() const { return px_; }
  int pointerY() const { return py_; }

  // --- State ----------------------------------------------------------------
  Mode rezim = Mode::Idle;
  bool tazeni = false;
  int pocetzaloh = 0;
  TPoint pocatek, posledni;
  std::array<bool, kCmdCount> enabled{};
  std::array<bool, 6> checked{};
  int pen = 0;
  TColor barvapera = clBlack, barvapozadi = clWhite;
  TColor dialogColour = clBlack;          // what the colour dialog opens with
  bool penSwatchSet = false;              // the pen swatch shows barvapera once chosen
  std::string statusX = "X=", statusY = "Y=";
  int pictureWidth = 809, pictureHeight = 529;
  const ClipModel& clip() const { return clip_; }

 private:
  enum class Grab { None, Picture, Other };

  bool on(Cmd c) const { return enabled[static_cast<int>(c)]; }
  bool fileCommandSucceeds(Cmd command, bool cancel, const FileOutcome& outcome, Effects& fx);
  void set(Cmd c, bool v) { enabled[static_cast<int>(c)] = v; }
  void pointerTo(int x, int y, Effects& fx);
  void runItem(int index, Effects& fx);  // the handler behind menu item `index`

  // The editor's handlers and routines.
  void mouseDown(Mouse b, int x, int y, int step, Effects& fx);
  void mouseMove(int x, int y);
  void mouseUp(Mouse b, int x, int y, Effects& fx);
  // Whether the gesture has an inverted figure on the picture.
  bool figureShown() const;
  bool click(Effects& fx);
  void drawAt(int x, int y);  // what kresli changes of the state
  void push(int step, Effects& fx);
  void undo(Effects& fx);
  void tool(int t, Effects& fx);
  void uncheckTools() { checked.fill(false); }
  void selectionLayout();
  void konecvyberu();
  void vyber(Effects& fx);
  void kopiruj(Effects& fx);
  void zrusvyber(Effects& fx);
  void vloz(Effects& fx);
  bool readClipboard(Effects& fx);  // false with the error shown

  ClipModel clip_;
  int px_ = 0, py_ = 0;
  // The room of a window of the designed size.
  int shownWidth_ = 822 - 8, shownHeight_ = 609 - 21 - 56;
  int scrollX_ = 0, scrollY_ = 0;
  // The surface's last word of the pointer put it over the shown part.
  bool hovering_ = false;
  bool held_[3] = {false, false, false};
  Grab grab_ = Grab::None;
  bool clickArmed_ = false;
  bool previewed_ = false;  // since the gesture began
  // The newest snapshot is the one the press of the gesture in progress pushed.
  bool pressSnapshot_ = false;
};

}  // namespace soak
