// The walk of the ellipse's quarter, the quarter kept for the next call, and
// the four images of it that make the path.
#include "graphics/internal/EllipsePath.h"

#include <algorithm>

namespace ellipse {
namespace {

__extension__ using Int128 = __int128;

// The quarter of the curve from the right end of the middle row down to the
// bottom, box-relative, for a box of at least 3 × 3. Consecutive points are
// neighbours (one step across, down or both). The error terms reach about
// 16·a·b·max(a, b) for box sides a and b: Int must hold that. With `steps`,
// each point also gets the step that reaches it from the one before: bit 0
// set when x changed (by -1), bit 1 when y changed (by +1); 0 for the first.
template <class Int>
std::size_t walkQuarter(int w, int h, TPoint* out, std::uint8_t* steps) {
  const Int a = w - 1;
  const Int b = h - 1;
  const Int aStep = 8 * a * a;
  const Int bStep = 8 * b * b;
  Int dx = 4 * b * b * (1 - a);
  Int dy = 4 * a * a * (1 + b % 2);
  Int err = dx + dy + a * a * (b % 2);
  int x = w - 1;
  int y = h / 2;
  std::size_t n = 0;
  std::uint8_t into = 0;
  // Without branches: in the diagonal stretches the two steps come in no
  // pattern that a branch predictor could follow.
  while (x >= w / 2) {
    const Int e2 = 2 * err;
    if (steps != nullptr) steps[n] = into;
    out[n++] = {x, y};
    const bool across = e2 >= dx, down = e2 <= dy;
    dx += across ? bStep : 0;
    err += across ? dx : 0;
    x -= across;
    dy += down ? aStep : 0;
    err += down ? dy : 0;
    y += down;
    into = static_cast<std::uint8_t>(across | (down << 1));
  }
  return n;
}

void lowerRightQuarter(int w, int h, std::vector<TPoint>& out, std::vector<std::uint8_t>* steps = nullptr) {
  // Every step moves left, down or both: at most this many points.
  const std::size_t most = static_cast<std::size_t>(w - w / 2) + static_cast<std::size_t>(h - h / 2);
  out.resize(most);
  if (steps != nullptr) steps->resize(most);
  std::uint8_t* stepData = steps != nullptr ? steps->data() : nullptr;
  const std::size_t n = std::max(w, h) < (1 << 19) ? walkQuarter<long long>(w, h, out.data(), stepData)
                                                   : walkQuarter<Int128>(w, h, out.data(), stepData);
  out.resize(n);
  if (steps != nullptr) steps->resize(n);
}

}  // namespace

// The quarter for a box w × h: the last one walked is kept for the next
// call, as a preview is taken away by a call for the same box as the one
// that drew it. Huge quarters go to `scratch` and are not kept.
const Quarter& quarterFor(int w, int h, Quarter& scratch) {
  struct Kept {
    int w = 0, h = 0;
    Quarter quarter;
  };
  thread_local Kept kept;
  if (kept.w == w && kept.h == h) return kept.quarter;
  if (static_cast<long long>(w) + h > (1 << 16)) {
    lowerRightQuarter(w, h, scratch.points, &scratch.steps);
    return scratch;
  }
  kept.w = 0;  // not valid while it is being walked, should that fail
  lowerRightQuarter(w, h, kept.quarter.points, &kept.quarter.steps);
  kept.w = w;
  kept.h = h;
  return kept.quarter;
}

EllipseImages ellipseImages(int w, int h, const std::vector<TPoint>& q, int ox, int oy) {
  const int n = static_cast<int>(q.size());
  const int onMiddleRow = q[0].y == h - 1 - q[0].y ? 1 : 0;
  const int onMiddleColumn = q[n - 1].x == w - 1 - q[n - 1].x ? 1 : 0;
  auto image = [&](int first, int last, int step, bool mirrorX, bool mirrorY) {
    return QuarterImage{first,
                        std::max(0, (last - first) * step + 1),
                        step,
                        mirrorX ? -1 : 0,
                        ox + (mirrorX ? w : 0),
                        mirrorY ? -1 : 0,
                        oy + (mirrorY ? h : 0)};
  };
  return {image(0, n - 1, 1, false, true), image(n - 1 - onMiddleColumn, 0, -1, true, true),
          image(onMiddleRow, n - 1, 1, true, false), image(n - 1 - onMiddleColumn, onMiddleRow, -1, false, false)};
}

}  // namespace ellipse
