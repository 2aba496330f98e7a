// Pasting the clipboard's picture: "vlož" reads the picture's size and puts a
// dotted outline of that size on the picture, the outline's top left corner
// follows the pointer, and a click inside the picture places the picture
// there, one undo step. The outline is inverted in and out like every
// preview; only the placing draws for real.
//
// During a paste pocatek holds the clipboard picture's size and posledni the
// outline's corner; tazeni is set while the outline is on the picture.

#include "engine/Editor.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

bool Editor::rozmeryschranky() {
  if (!clipboard_.HasFormat(CF_BITMAP)) return false;
  TBitmap picture;
  clipboard_.AssignTo(picture);
  pocatek = {picture.Width(), picture.Height()};
  return true;
}

// Reads the clipboard afresh: the picture drawn is whatever it holds now, at
// its own size.
void Editor::vlozobrazek() {
  if (!clipboard_.HasFormat(CF_BITMAP)) return;
  TBitmap picture;
  clipboard_.AssignTo(picture);
  surface_.changed();
  canvas().Draw(posledni.x, posledni.y, picture);
}

void Editor::menuvlozClick() {
  if (rezim == Mode::Paste) return;
  // In the middle of another tool's drag the paste takes the gesture over:
  // the drag's preview goes first, and the release of the held button
  // places the picture where the outline has got to. A line, ellipse or
  // rectangle drag has changed nothing yet, so the snapshot of its press
  // would be a step that undoes nothing: the paste's own is the step. A
  // pencil, eraser or fill drag keeps its step for what it drew.
  if (figureShown()) {
    invertFigure();
    dropPressSnapshot();
  }
  odznacnastroje();
  rezim = Mode::Paste;
  enable(Command::menukresli, false);
  try {
    tazeni = rozmeryschranky();
  } catch (...) {
    // A clipboard that cannot be read holds no picture for us: back to idle,
    // as when it offers none, and the error is reported.
    tazeni = false;
    konecvyberu();
    throw;
  }
  if (!tazeni) {
    konecvyberu();
    return;
  }
  // The pointer is on the menu or the tool bar now; the first move over the
  // picture takes this outline away and draws it at the pointer.
  kresli(posledni.x, posledni.y);
}

// The click of a left release inside the picture; the release handler runs
// after it. The picture lands where the outline was, at posledni.
void Editor::imgkresleniClick() {
  if (rezim != Mode::Paste) return;
  kresli(posledni.x, posledni.y);
  ulozzalohu();
  konecvyberu();
  try {
    vlozobrazek();
  } catch (...) {
    // A failed click keeps the release from its handler, which would have
    // ended the gesture: end it here, so the editor is plainly idle.
    tazeni = false;
    throw;
  }
}
