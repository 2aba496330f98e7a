// The pointer gestures on the drawing surface. A left press starts a gesture,
// each move takes the previous preview away and draws the next one, and the
// left release ends the gesture with the real figure. All drawing goes
// through kresli.

#include "graphics/TCanvas.h"
#include "pikolorunit1.h"

#include <QLabel>

void Tfrmpikolor::imgkresleniMouseDown(TMouseButton button, int x, int y) {
  if (!tazeni && button == mbLeft && rezim != modes::kSelectionMade) {
    // Only the drawing tools change the picture, so only they take a snapshot.
    if (rezim != modes::kSelecting && rezim != modes::kPaste && rezim != modes::kIdle) ulozzalohu();
    pocatek = {x, y};
    posledni = {x, y};
    tazeni = true;
  }
  if (button == mbRight && (rezim == modes::kPaste || rezim == modes::kSelectionMade)) tlbzrusvyberClick();
}

void Tfrmpikolor::imgkresleniMouseMove(int x, int y) {
  stbrkresleniPanels[1]->setText(QStringLiteral("X=") + QString::number(x));
  stbrkresleniPanels[2]->setText(QStringLiteral("Y=") + QString::number(y));
  canvas().Pen.Style = psDash;
  if (tazeni) {
    kresliFromAnchor(posledni);
    posledni = {x, y};
    kresliFromAnchor(posledni);
  }
}

void Tfrmpikolor::kresliFromAnchor(TPoint p) {
  canvas().MoveTo(pocatek.x, pocatek.y);
  kresli(p.x, p.y);
}

bool Tfrmpikolor::figureShown() const {
  if (!tazeni) return false;
  switch (rezim) {
    case modes::kLine:
    case modes::kEllipse:
    case modes::kRectangle:
    case modes::kSelecting:
    case modes::kPaste: return true;
    default: return false;
  }
}

void Tfrmpikolor::invertFigure() {
  canvas().Pen.Style = psDash;
  kresliFromAnchor(posledni);
}

// A move redraws the preview that the next move redraws again, and the
// coordinates; it leaves a mark of its own only when it drags a tool that
// draws along the pointer's way.
bool Tfrmpikolor::moveLeavesNoMark() const { return !tazeni || figureShown() || rezim == modes::kIdle; }

void Tfrmpikolor::imgkresleniMouseUp(TMouseButton button, int x, int y) {
  // Only the click places a paste. A release that brings none (outside the
  // picture, or ending the second press of a double click) leaves the paste
  // going on, the outline following the pointer; ending the gesture here
  // would leave the outline behind on the picture, out of reach of a move
  // or a cancel.
  if (rezim == modes::kPaste) return;
  if (tazeni && button == mbLeft) {
    canvas().MoveTo(pocatek.x, pocatek.y);
    tazeni = false;
    posledni = {x, y};
    kresli(x, y);
  }
}
