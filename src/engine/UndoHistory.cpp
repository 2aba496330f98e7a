// The undo history: a stack of up to 999 whole-picture snapshots.
//
// A snapshot is a bitmap assigned from the picture. Bitmaps share their pixel
// tiles until one of them is written, so a push copies no pixels and each
// step costs only the tiles that the following stroke touches.

#include "graphics/TBitmap.h"
#include "pikolorunit1.h"

#include <QAction>
#include <QToolButton>

void Tfrmpikolor::ulozzalohu() {
  // The snapshot is complete before it is counted, so a failure leaves the
  // history as it was.
  auto snapshot = std::make_unique<TBitmap>();
  snapshot->Assign(imgkresleni->Bitmap());
  ++pocetzaloh;
  zalohy[pocetzaloh - 1] = std::move(snapshot);
  if (pocetzaloh == kSlots) {
    // Full: the oldest gives way; the slots move down by reference.
    zalohy[0].reset();
    for (int k = 1; k < kSlots; ++k) zalohy[k - 1] = std::move(zalohy[k]);
    pocetzaloh = kSlots - 1;
  }
  menuzpet->setEnabled(true);
  tlbzpet->setEnabled(true);
}

// The picture's bitmap object stays, and with it its canvas and the canvas's
// drawing state; only its content is replaced. During a drag or a paste the
// gesture goes on over the restored picture.
void Tfrmpikolor::menuzpetClick() {
  if (pocetzaloh > 0 && rezim != modes::kSelectionMade) {
    imgkresleni->Bitmap().Assign(*zalohy[pocetzaloh - 1]);
    imgkresleni->changed();
    zalohy[pocetzaloh - 1].reset();
    --pocetzaloh;
    // The restore took the gesture's figure away with the rest of the
    // picture; it goes back, for the next move to take away where it is.
    if (figureShown()) invertFigure();
  }
  if (pocetzaloh == 0) {
    menuzpet->setEnabled(false);
    tlbzpet->setEnabled(false);
  }
}
