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
  if (tazeni) {
    c.Brush.SetStyle(bsClear);
    c.Pen.Width = 1;
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clBlack;
  } else {
    useRealPen(barvapera);
  }
  if (const ToolInfo* tool = toolOfMode(rezim)) {
    (this->*tool->draw)(x, y);
    return;
  }
  switch (rezim) {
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
    default:
      // A selection made, no tool, or before the start: nothing to draw.
      break;
  }
}

void Editor::useRealPen(TColor color) {
  TCanvas& c = canvas();
  c.Pen.Width = penWidth;
  c.Pen.Color = color;
  c.Pen.Style = psSolid;
  c.Pen.Mode = pmCopy;
}

// --- The tools' routines ----------------------------------------------------

void Editor::drawLine(int x, int y) { canvas().LineTo(x, y); }

void Editor::drawEllipse(int x, int y) { canvas().Ellipse(pocatek.x, pocatek.y, x, y); }

void Editor::drawRectangle(int x, int y) { canvas().Rectangle(pocatek.x, pocatek.y, x, y); }

// Both faces fill, so a drag fills at every point it passes.
void Editor::drawFill(int x, int y) {
  TCanvas& c = canvas();
  c.Brush.SetColor(barvapera);
  const TColor under = c.Pixel(x, y);
  c.FloodFill(x, y, under, fsSurface);
}

// The pencil draws for real in both faces, each stroke from the last point.
void Editor::drawPencil(int x, int y) {
  useRealPen(barvapera);
  canvas().LineTo(x, y);
  pocatek = {x, y};
}

// The eraser: the pencil in the background colour.
void Editor::drawEraser(int x, int y) {
  useRealPen(barvapozadi);
  canvas().LineTo(x, y);
  pocatek = {x, y};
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
