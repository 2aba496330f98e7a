// The editor: the program's whole working state and every operation on it,
// with no window. The main window (pikolorunit1) turns Qt's events and
// commands into these operations and, after each, shows the editor's values
// on its controls (Tfrmpikolor::showEditor); dialogs, the clipboard's Qt
// side and the error box stay in the window. One editor is made with the
// window, so a fresh window is a fresh editor.
//
// The class is defined by subject: the state, the start, the tool commands,
// the command layouts and open's reset in Editor.cpp; kresli and
// kreslivyber in Drawing.cpp; the pointer gestures in Gestures.cpp; the undo
// history in UndoHistory.cpp; selection, copy and paste in clipboard/.
//
// The given names are the program's own, Czech, and kept as they are:
//   rezim           the mode (Mode)            tazeni       a gesture is in progress
//   pocatek         the gesture's anchor; during a paste the clipboard picture's size
//   posledni        the gesture's last point; during a paste the outline's corner
//   barvapera       the pen colour             barvapozadi  the background (eraser) colour
//   zalohy          the undo snapshots         pocetzaloh   how many there are
//   kresli          draws with the mode's tool kreslivyber  draws the selection marquee
//   ulozzalohu      pushes a snapshot          konecvyberu  back to the idle command layout
//   odznacnastroje  clears the tools' check marks
//   rozmeryschranky reads the clipboard picture's size
//   vlozobrazek     draws the clipboard picture
//   imgkresleni     the drawing surface; imgkresleniMouseDown/Move/Up and
//                   imgkresleniClick are its handlers
//   menu…, tlb…     menu items and tool bar buttons, by what they do:
//                   otevri open, uloz save, konec quit, zpet undo, vyber
//                   select an area, kopiruj copy, vloz paste, zrusvyber drop
//                   the selection or paste, bod (the pencil; its button is
//                   tlbtuzka), usecka line, elipsa ellipse, obdelnik
//                   rectangle, vypln fill, guma eraser, oprogramu1 about;
//                   soubor, upravy, kresli and napoveda are the four menus
//                   (File, Edit, Draw, Help); menu…Click is the handler of an
//                   item and of the button of the same command
//   tbpero          the pen width's track bar; stbrkresleni the status bar
//
// The mode codes (Mode): 1 line, 2 ellipse, 3 rectangle, 4 fill, 6 pencil,
// 7 selecting, 8 a selection made, 9 paste, 10 eraser, 15 no tool.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/Modes.h"
#include "engine/Ports.h"
#include "engine/Tools.h"
#include "engine/UndoHistory.h"
#include "graphics/Types.h"

class TCanvas;

// Every command whose enabled flag the window shows, but the tools', by its
// given name: the four menus, the items, the tool bar buttons, each kind
// after the one before. The window's controls of each are built from the
// table of commands (Commands.h, beside the window).
enum class Command {
  menusoubor, menuupravy, menukresli, menunapoveda,
  menuotevri, menuuloz, menukonec, menuzpet, menuvyber, menukopiruj, menuvloz, menuzrusvyber, menuoprogramu1,
  tlbotevri, tlbuloz, tlbzpet, tlbvyber, tlbvloz, tlbzrusvyber, tlbkopiruj,
  count
};
inline constexpr int kCommandCount = static_cast<int>(Command::count);

// The tool bar button of each menu item that has one, the item first.
inline constexpr std::pair<Command, Command> kItemButtons[] = {
    {Command::menuotevri, Command::tlbotevri}, {Command::menuuloz, Command::tlbuloz},
    {Command::menuzpet, Command::tlbzpet},     {Command::menuvyber, Command::tlbvyber},
    {Command::menuvloz, Command::tlbvloz},     {Command::menuzrusvyber, Command::tlbzrusvyber},
    {Command::menukopiruj, Command::tlbkopiruj},
};
// The button of the item's command; the item itself where it has none.
constexpr Command buttonOf(Command item) {
  for (const auto& [i, b] : kItemButtons) {
    if (i == item) return b;
  }
  return item;
}

class Editor {
 public:
  Editor(PictureSurface& surface, PictureClipboard& clipboard);

  // --- The editor's state ---------------------------------------------------
  Mode rezim = Mode::None;
  bool tazeni = false;
  TPoint pocatek;
  TPoint posledni;
  TColor barvapera = clBlack;
  TColor barvapozadi = 0;
  UndoHistory zalohy;
  int pocetzaloh() const { return zalohy.size(); }

  // --- What the window shows --------------------------------------------------
  // The enabled flags, switched one at a time where the commands say; a
  // menu item and the button of one command each have their own.
  bool isEnabled(Command c) const { return enabled_[static_cast<std::size_t>(c)]; }
  void enable(Command c, bool on) { enabled_[static_cast<std::size_t>(c)] = on; }
  // The item and its button (buttonOf) switched together, as most rules do.
  void enableWithButton(Command item, bool on) {
    enable(item, on);
    enable(buttonOf(item), on);
  }
  const std::array<bool, kCommandCount>& enabledFlags() const { return enabled_; }
  // The tools' buttons (their menu items are never disabled but with their
  // menu) and the check marks of their menu items; indexed by Tool.
  std::array<bool, kToolCount> toolButtonEnabled{};
  std::array<bool, kToolCount> checked{};
  // The pen width, 0 to 15: the track bar's position, set as it moves.
  int penWidth = 0;
  // The texts of the status bar's coordinate panels.
  std::string statusX = "X=";
  std::string statusY = "Y=";

  // --- Start --------------------------------------------------------------------
  // The start state, once the window is made: the white start picture, no
  // tool, an empty history.
  void start();

  // --- Pointer gestures (Gestures.cpp) -------------------------------------------
  void imgkresleniMouseDown(TMouseButton button, int x, int y);
  void imgkresleniMouseMove(int x, int y);
  void imgkresleniMouseUp(TMouseButton button, int x, int y);
  // The click of a left release inside the picture, before its release.
  void imgkresleniClick();
  // The left button was let go where the surface did not see it (a menu or
  // a dialog had the pointer): the gesture ends as its release at the last
  // point would have ended it. A paste goes on; only a click places it.
  void leftReleaseMissed();
  // Whether a move only redraws what the next move redraws again (a
  // preview, the coordinates), and so may be replaced by it unseen.
  bool moveLeavesNoMark() const;

  // --- Drawing (Drawing.cpp) -----------------------------------------------------
  void kresli(int x, int y);
  void kreslivyber(int x, int y);
  // The tools' drawing routines, which kresli calls through the tool table.
  void drawPencil(int x, int y);
  void drawLine(int x, int y);
  void drawEllipse(int x, int y);
  void drawRectangle(int x, int y);
  void drawFill(int x, int y);
  void drawEraser(int x, int y);

  // --- Undo history (UndoHistory.cpp) ----------------------------------------------
  void ulozzalohu();
  void menuzpetClick();

  // --- Tool commands and command layouts -------------------------------------------
  // Every tool's menu item and button choose it (chooseTool); the given
  // names of the first six tools' commands stay as handlers of their own.
  void menubodClick();
  void menuuseckaClick();
  void menuelipsaClick();
  void menuobdelnikClick();
  void menuvyplnClick();
  void menugumaClick();
  void chooseTool(Tool tool);
  void odznacnastroje();
  void applySelectionLayout();
  void konecvyberu();

  // --- Selection, copy and paste (clipboard/) ----------------------------------------
  void menuvyberClick();
  void menukopirujClick();
  void tlbzrusvyberClick();
  void menuvlozClick();
  bool rozmeryschranky();
  void vlozobrazek();

  // --- Open and save ---------------------------------------------------------------
  // Open and save are refused while a gesture, a standing selection or a
  // paste outline is on the picture.
  bool fileCommandsAllowed() const { return !tazeni && rezim != Mode::SelectionMade; }
  // A picture was loaded: it replaces the picture, with a canvas of its own,
  // and the snapshots of the previous one go.
  void pictureOpened(std::unique_ptr<TBitmap> picture);

  // The picture and its canvas.
  TBitmap& picture();
  TCanvas& canvas();

 private:
  // The snapshot the press of the gesture in progress pushed, while it is
  // the newest one; dropped again where the gesture turns out to change
  // nothing.
  bool pressSnapshot_ = false;
  void dropPressSnapshot();
  // The user's pen in the given colour: the track bar's width, solid, copying.
  void useRealPen(TColor color);
  // kresli at p, the canvas's position moved to the anchor first: each half
  // of a move.
  void kresliFromAnchor(TPoint p);
  // Whether the gesture has an inverted figure on the picture at posledni
  // (a preview, the marquee, the paste outline), the one the next move
  // takes away; and that figure inverted once more, in or out.
  bool figureShown() const;
  void invertFigure();

  PictureSurface& surface_;
  PictureClipboard& clipboard_;
  std::array<bool, kCommandCount> enabled_{};
};
