// The pointer gestures on the drawing surface. A left press starts a gesture,
// each move takes the previous preview away and draws the next one, and the
// left release ends the gesture with the real figure. All drawing goes
// through kresli.

#include "engine/Editor.h"
#include "graphics/TCanvas.h"

void Editor::imgkresleniMouseDown(TMouseButton button, int x, int y) {
  if (!tazeni && button == mbLeft && rezim != Mode::SelectionMade) {
    // Only the tools change the picture, so only their gestures take a snapshot.
    const ToolInfo* tool = toolOfMode(rezim);
    pressSnapshot_ = false;
    if (tool && tool->takesSnapshot) {
      ulozzalohu();
      pressSnapshot_ = true;
    }
    pocatek = {x, y};
    posledni = {x, y};
    tazeni = true;
  }
  if (button == mbRight && (rezim == Mode::Paste || rezim == Mode::SelectionMade)) tlbzrusvyberClick();
}

void Editor::imgkresleniMouseMove(int x, int y) {
  statusX = "X=" + std::to_string(x);
  statusY = "Y=" + std::to_string(y);
  canvas().Pen.Style = psDash;
  if (tazeni) {
    kresliFromAnchor(posledni);
    posledni = {x, y};
    kresliFromAnchor(posledni);
  }
}

void Editor::kresliFromAnchor(TPoint p) {
  canvas().MoveTo(pocatek.x, pocatek.y);
  kresli(p.x, p.y);
}

bool Editor::figureShown() const {
  if (!tazeni) return false;
  if (rezim == Mode::Selecting || rezim == Mode::Paste) return true;
  const ToolInfo* tool = toolOfMode(rezim);
  return tool && !tool->drawsAlongPath;
}

void Editor::invertFigure() {
  canvas().Pen.Style = psDash;
  kresliFromAnchor(posledni);
}

// A move redraws the preview that the next move redraws again, and the
// coordinates; it leaves a mark of its own only when it drags a tool that
// draws along the pointer's way.
bool Editor::moveLeavesNoMark() const {
  const ToolInfo* tool = toolOfMode(rezim);
  return !tazeni || !(tool && tool->drawsAlongPath);
}

void Editor::imgkresleniMouseUp(TMouseButton button, int x, int y) {
  // Only the click places a paste. A release that brings none (outside the
  // picture, or ending the second press of a double click) leaves the paste
  // going on, the outline following the pointer; ending the gesture here
  // would leave the outline behind on the picture, out of reach of a move
  // or a cancel.
  if (rezim == Mode::Paste) return;
  if (tazeni && button == mbLeft) {
    canvas().MoveTo(pocatek.x, pocatek.y);
    tazeni = false;
    posledni = {x, y};
    kresli(x, y);
  }
}

void Editor::leftReleaseMissed() { imgkresleniMouseUp(mbLeft, posledni.x, posledni.y); }
