// kresli and kreslivyber: every stroke, figure, fill, preview, marquee and
// paste outline goes through these two.
//
// kresli has two faces. While a gesture is in progress (tazeni) it draws a
// thin black inverting figure that a second identical call takes away; once
// the gesture has ended it draws for real with the user's pen. The canvas
// keeps whatever these routines set: nothing is reset between calls.

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "pikolorunit1.h"

#include <QAction>
#include <QSlider>

void Tfrmpikolor::kresli(int x, int y) {
  // Scheduled first, so that a picture left half drawn by an error is shown too.
  imgkresleni->changed();
  TCanvas& c = canvas();
  // The user's pen: the track bar's width, solid, copying.
  const auto realPen = [&](TColor color) {
    c.Pen.Width = tbpero->value();
    c.Pen.Color = color;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
  };
  if (tazeni) {
    c.Brush.SetStyle(bsClear);
    c.Pen.Width = 1;
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clBlack;
  } else {
    realPen(barvapera);
  }
  switch (rezim) {
    case modes::kLine:
      c.LineTo(x, y);
      break;
    case modes::kEllipse:
      c.Ellipse(pocatek.x, pocatek.y, x, y);
      break;
    case modes::kRectangle:
      c.Rectangle(pocatek.x, pocatek.y, x, y);
      break;
    case modes::kFill: {
      // Both faces fill, so a drag fills at every point it passes.
      c.Brush.SetColor(barvapera);
      const TColor under = c.Pixel(x, y);
      c.FloodFill(x, y, under, fsSurface);
      break;
    }
    case modes::kPencil:
      // The pencil draws for real in both faces.
      realPen(barvapera);
      c.LineTo(x, y);
      pocatek = {x, y};
      break;
    case modes::kSelecting:
      kreslivyber(x, y);
      if (!tazeni) {
        // The drag has ended: the marquee drawn by the last move stays.
        menuvyber->setEnabled(false);
        kreslivyber(x, y);
        rezim = modes::kSelectionMade;
      }
      break;
    case modes::kPaste:
      c.Pen.Mode = pmNotXor;
      c.Pen.Style = psDot;
      c.Brush.SetStyle(bsClear);
      c.Rectangle(x, y, x + pocatek.x, y + pocatek.y);
      if (!tazeni) c.Rectangle(x, y, x + pocatek.x, y + pocatek.y);
      break;
    case modes::kEraser:
      // The eraser: the pencil in the background colour.
      realPen(barvapozadi);
      c.LineTo(x, y);
      pocatek = {x, y};
      break;
    default:
      break;
  }
}

// The selection marquee from pocatek to (x, y); the brush is left clear by
// the selection drag's previews.
void Tfrmpikolor::kreslivyber(int x, int y) {
  imgkresleni->changed();
  TCanvas& c = canvas();
  c.Pen.Width = 1;
  c.Pen.Color = clBlack;
  c.Pen.Mode = pmNotXor;
  c.Pen.Style = psDot;
  c.Rectangle(pocatek.x, pocatek.y, x, y);
}
