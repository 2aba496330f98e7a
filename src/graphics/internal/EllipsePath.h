// The path of an ellipse: the pixels an outline visits, in drawing order,
// for a box w pixels wide and h high (corners in either order, right and
// bottom exclusive; nothing for an empty box):
//
// - Boxes at least 3 pixels each way: one quarter of the curve is traced with
//   an integer "ellipse in a rectangle" error walk whose end points are the
//   pixel centres of the box; the other three quarters are mirrors of it. The
//   four quarters, joined into one closed path of neighbouring pixels, start
//   at the right end of the middle row (its upper pixel for even heights) and
//   run counterclockwise (up first). The walk stops once it passes the middle
//   column, so very tall thin ellipses lose their end pixels, and the path may
//   come back over a pixel it has already visited on flat ellipses 3 high.
// - Boxes 1 or 2 pixels across one way: the path is the box outline as four
//   lines from the top right corner counterclockwise, each without its end
//   pixel, and there is no interior. A 1 × 1 box has no path pixel: a
//   one-pixel pen draws nothing there, a wider one its dot.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/Types.h"

namespace ellipse {

// The lower right quarter with the step into each of its points (see
// walkQuarter): writers that move along the path follow the steps instead
// of placing every point anew.
struct Quarter {
  std::vector<TPoint> points;
  std::vector<std::uint8_t> steps;
};

// The quarter for a box w × h: the last one walked is kept for the next
// call, as a preview is taken away by a call for the same box as the one
// that drew it. Huge quarters go to `scratch` and are not kept.
const Quarter& quarterFor(int w, int h, Quarter& scratch);

// The closed path of an ellipse in a box of at least 3 × 3 is four mirror
// images of its lower right quarter q: up the right side to the top, down the
// left side, along the bottom back to the right. One image is the points
// q[first], q[first + step], ... (count of them), each mapped to
// ((x ^ mx) + cx, (y ^ my) + cy): with mx = -1 that is cx - 1 - x, a mirror
// image. Where two images meet on a point of the middle row or column, the
// point belongs to the first of them only.
struct QuarterImage {
  int first, count, step;
  int mx, cx, my, cy;
};
using EllipseImages = std::array<QuarterImage, 4>;

// The images for a box w × h with its top left pixel at (ox, oy).
EllipseImages ellipseImages(int w, int h, const std::vector<TPoint>& q, int ox, int oy);

inline TPoint imagePoint(const QuarterImage& image, const TPoint& p) {
  return {(p.x ^ image.mx) + image.cx, (p.y ^ image.my) + image.cy};
}

// Calls visit(p) for every point of the path, in drawing order.
template <class Visit>
void walkImages(const std::vector<TPoint>& q, const EllipseImages& images, Visit visit) {
  for (const QuarterImage& image : images)
    for (int k = 0, i = image.first; k < image.count; ++k, i += image.step) visit(imagePoint(image, q[i]));
}

// Calls visit(p) for the pixels of a box 1 or 2 wide or high with its top
// left pixel at (ox, oy): its outline drawn as four lines, top right -> top
// left -> bottom left -> bottom right -> top right, each without its end
// pixel. Pixels may repeat (a 1-wide box is walked down and back up).
template <class Visit>
void walkFrame(int ox, int oy, int w, int h, Visit visit) {
  const TPoint corners[4] = {{ox + w - 1, oy}, {ox, oy}, {ox, oy + h - 1}, {ox + w - 1, oy + h - 1}};
  for (int k = 0; k < 4; ++k) {
    TPoint p = corners[k];
    const TPoint q = corners[(k + 1) % 4];
    const int sx = (q.x > p.x) - (q.x < p.x);
    const int sy = (q.y > p.y) - (q.y < p.y);
    while (!(p == q)) {
      visit(p);
      p.x += sx;
      p.y += sy;
    }
  }
}

// An ellipse as the drawing routines take it: its box, and the path through
// it (the frame of a thin box, else the images of the walked quarter).
struct Figure {
  int ox, oy, w, h;  // the box's top left pixel and size
  bool thin;         // 1 or 2 pixels across one way
  const Quarter& walked;
  EllipseImages images;
};

}  // namespace ellipse
