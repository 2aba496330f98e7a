// kresli and kreslivyber: every stroke, figure, fill, preview, marquee and
// paste outline goes through these two.
//
// kresli has two faces. While a gesture is in progress (tazeni) it draws a
// thin black inverting figure that a second identical call takes away; once
// the gesture has ended it draws for real with the user's pen. The canvas
// keeps whatever these routines set: nothing is reset between calls.

#include "engine/Editor.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

void Editor::kresli(int x, int y) {
  // Scheduled first, so that a picture left half drawn by an error is shown too.
  surface_.changed();
  TCanvas& c = canvas();
  // The user's pen: the track bar's width, solid, copying.
  const auto realPen = [&](TColor color) {
    c.Pen.Width = penWidth;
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
    case Mode::Line:
      c.LineTo(x, y);
      break;
    case Mode::Ellipse:
      c.Ellipse(pocatek.x, pocatek.y, x, y);
      break;
    case Mode::Rectangle:
      c.Rectangle(pocatek.x, pocatek.y, x, y);
      break;
    case Mode::Fill: {
      // Both faces fill, so a drag fills at every point it passes.
      c.Brush.SetColor(barvapera);
      const TColor under = c.Pixel(x, y);
      c.FloodFill(x, y, under, fsSurface);
      break;
    }
    case Mode::Pencil:
      // The pencil draws for real in both faces.
      realPen(barvapera);
      c.LineTo(x, y);
      pocatek = {x, y};
      break;
    case Mode::Selecting:
      kreslivyber(x, y);
      if (!tazeni) {
        // The drag has ended: the marquee drawn by the last move stays.
        enable(Command::menuvyber, false);
        kreslivyber(x, y);
        rezim = Mode::SelectionMade;
      }
      break;
    case Mode::Paste:
      c.Pen.Mode = pmNotXor;
      c.Pen.Style = psDot;
      c.Brush.SetStyle(bsClear);
      c.Rectangle(x, y, x + pocatek.x, y + pocatek.y);
      if (!tazeni) c.Rectangle(x, y, x + pocatek.x, y + pocatek.y);
      break;
    case Mode::Eraser:
      // The eraser: the pencil in the background colour.
      realPen(barvapozadi);
      c.LineTo(x, y);
      pocatek = {x, y};
      break;
    case Mode::SelectionMade:
    case Mode::Idle:
    case Mode::None:
      break;
  }
}

// The selection marquee from pocatek to (x, y); the brush is left clear by
// the selection drag's previews.
void Editor::kreslivyber(int x, int y) {
  surface_.changed();
  TCanvas& c = canvas();
  c.Pen.Width = 1;
  c.Pen.Color = clBlack;
  c.Pen.Mode = pmNotXor;
  c.Pen.Style = psDot;
  c.Rectangle(pocatek.x, pocatek.y, x, y);
}
