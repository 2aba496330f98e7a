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
  TCanvas& c = canvas();
  c.Pen.Style = psDash;
  if (tazeni) {
    c.MoveTo(pocatek.x, pocatek.y);
    kresli(posledni.x, posledni.y);
    posledni = {x, y};
    c.MoveTo(pocatek.x, pocatek.y);
    kresli(x, y);
  }
}

// A move redraws the preview that the next move redraws again, and the
// coordinates; it leaves a mark of its own only when it drags a tool that
// draws along the pointer's way.
bool Tfrmpikolor::moveLeavesNoMark() const {
  if (!tazeni) return true;
  switch (rezim) {
    case modes::kLine:
    case modes::kEllipse:
    case modes::kRectangle:
    case modes::kSelecting:
    case modes::kPaste:
    case modes::kIdle: return true;
    default: return false;
  }
}

void Tfrmpikolor::imgkresleniMouseUp(TMouseButton button, int x, int y) {
  if (tazeni && button == mbLeft) {
    canvas().MoveTo(pocatek.x, pocatek.y);
    tazeni = false;
    posledni = {x, y};
    kresli(x, y);
  }
}
