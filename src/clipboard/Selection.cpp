// Selecting an area and copying it to the clipboard. The marquee is inverted
// in by the selection drag and inverted out again here, so neither selecting
// nor copying changes the picture; neither takes an undo step.
//
// The selection is pocatek (the press point) and posledni (the release
// point), never normalised: the copy takes the source rectangle as given, so
// an area dragged leftwards or upwards comes out mirrored.

#include <cstdlib>

#include "engine/Editor.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "picture/TPicture.h"

void Editor::menuvyberClick() {
  // A selection command typed while the left button is held in another
  // tool's drag is ignored: that drag's preview would stay on the picture
  // and the drag would turn into a selection halfway. In mode 7 this changes
  // nothing anyway; a paste (mode 9) gives way to the selection.
  if (tazeni && rezim != Mode::Paste) return;
  if (rezim == Mode::Paste && tazeni) {
    // The paste outline would otherwise stay behind on the picture.
    kresli(posledni.x, posledni.y);
    tazeni = false;
  }
  odznacnastroje();
  rezim = Mode::Selecting;
  applySelectionLayout();
}

void Editor::menukopirujClick() {
  if (tazeni || rezim != Mode::SelectionMade) return;
  // The marquee is never part of the copy.
  kreslivyber(posledni.x, posledni.y);
  const int width = std::abs(posledni.x - pocatek.x);
  const int height = std::abs(posledni.y - pocatek.y);
  try {
    TPicture copy;
    copy.Bitmap().SetWidth(width, 0xFFFFFF);
    copy.Bitmap().SetHeight(height, 0xFFFFFF);
    copy.Bitmap().Canvas().CopyRect({0, 0, width, height}, canvas(),
                                     {pocatek.x, pocatek.y, posledni.x, posledni.y});
    clipboard_.Assign(copy);
  } catch (...) {
    // The selection stays, with its marquee back on the picture, so that
    // "Kopíruj" can be tried again or the selection dropped.
    kreslivyber(posledni.x, posledni.y);
    throw;
  }
  konecvyberu();
}

// Drops the selection or the paste, whichever stands; at most one branch
// runs, since the first leaves mode 15. Neither changes the picture.
void Editor::tlbzrusvyberClick() {
  if (rezim == Mode::SelectionMade) {
    kreslivyber(posledni.x, posledni.y);
    konecvyberu();
  }
  if (rezim == Mode::Paste) {
    // tazeni is set while the outline is shown, so this inverts it away.
    kresli(posledni.x, posledni.y);
    konecvyberu();
    tazeni = false;
  }
}
