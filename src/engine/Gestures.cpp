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

void Tfrmpikolor::imgkresleniMouseUp(TMouseButton button, int x, int y) {
  if (tazeni && button == mbLeft) {
    canvas().MoveTo(pocatek.x, pocatek.y);
    tazeni = false;
    posledni = {x, y};
    kresli(x, y);
  }
}
