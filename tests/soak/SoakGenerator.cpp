#include "SoakGenerator.h"

#include <algorithm>
#include <vector>

namespace soak {

namespace {
// Menu items and buttons by what they do: indices into kMenuItems and
// kToolButtons.
enum Category { Tool, Undo, Select, Copy, Paste, Cancel };
constexpr int kMenuOf[6][6] = {{8, 9, 10, 11, 12, 13}, {3}, {4}, {5}, {6}, {7}};
constexpr int kButtonOf[6][6] = {{7, 8, 9, 10, 11, 12}, {2}, {3}, {6}, {4}, {5}};
}  // namespace

int Generator::pick(const double* weights, int n) {
  double total = 0;
  for (int i = 0; i < n; ++i) total += weights[i];
  double r = std::uniform_real_distribution<double>(0, total)(rng_);
  for (int i = 0; i < n; ++i) {
    if (r < weights[i]) return i;
    r -= weights[i];
  }
  return n - 1;
}

void Generator::nextPhase() {
  phase_ = static_cast<Phase>(pick({30, 20, 15, 15, 6, 3}));
  phaseLeft_ = phase_ == Phase::Marathon ? uniform(20000, 30000) : uniform(150, 600);
}

// Mostly near where the pointer is, now and then anywhere on the picture.
void Generator::picturePoint(const Model& m, int& x, int& y) {
  const int x0 = m.scrollX(), y0 = m.scrollY(), x1 = m.shownRight(), y1 = m.shownBottom();
  if (x1 <= x0 || y1 <= y0) return neutralPoint(m, x, y);
  if (m.onPicture(m.pointerX(), m.pointerY()) && chance(0.7)) {
    x = std::clamp(m.pointerX() + uniform(-40, 40), x0, x1 - 1);
    y = std::clamp(m.pointerY() + uniform(-40, 40), y0, y1 - 1);
  } else {
    x = uniform(x0, x1 - 1);
    y = uniform(y0, y1 - 1);
  }
}

// Places where a press lands on nothing that reacts: the window's margin,
// the status bar, the client area left by a small picture, or outside the
// window altogether.
// The places are the window's: in picture coordinates they move with the
// scroll.
void Generator::neutralPoint(const Model& m, int& x, int& y) {
  switch (pick({2, 2, 3, 2, 2, 1})) {
    case 0: x = uniform(-8, -1), y = uniform(0, 531); break;          // left margin
    case 1: x = uniform(-8, 813), y = uniform(532, 552); break;        // status bar
    case 2: x = uniform(0, 813), y = uniform(0, 531); break;           // the client area
    case 3: x = uniform(-400, -9), y = uniform(-200, 800); break;      // left of the window
    case 4: x = uniform(814, 1100), y = uniform(-50, 800); break;      // right of it
    default: x = uniform(-400, 1100), y = uniform(553, 900); break;    // below it
  }
  x += m.scrollX();
  y += m.scrollY();
}

// With a button held anything goes: small steps, out of the picture and
// back, far away, over the tool bar.
void Generator::dragPoint(const Model& m, int& x, int& y) {
  switch (pick({70, 15, 10, 5})) {
    case 0:
      x = m.pointerX() + uniform(-30, 30);
      y = m.pointerY() + uniform(-30, 30);
      break;
    case 1:
      x = uniform(-60, m.pictureWidth + 60);
      y = uniform(-80, m.pictureHeight + 60);
      break;
    case 2: neutralPoint(m, x, y); break;
    default:
      x = uniform(-2000, 2000);
      y = uniform(-2000, 2000);
      break;
  }
}

int Generator::command(bool menu) {
  // Tool, undo, select, copy, paste, cancel.
  static constexpr double kWeights[][6] = {{45, 12, 8, 12, 10, 13}, {80, 3, 4, 5, 4, 4},   {20, 60, 5, 5, 5, 5},
                                           {15, 10, 20, 22, 20, 13}, {45, 12, 8, 12, 10, 13}, {90, 0, 2, 4, 2, 2}};
  const int c = pick(kWeights[static_cast<int>(phase_)], 6);
  const auto& table = menu ? kMenuOf : kButtonOf;
  return table[c][c == Tool ? uniform(0, 5) : 0];
}

Event Generator::pointer(const Model& m) {
  Event e;
  // Over a picture that scrolls, now and then a notch of the wheel.
  if (m.onPicture(m.pointerX(), m.pointerY()) && (m.shownRight() < m.pictureWidth || m.scrollX() > 0 ||
                                                  m.shownBottom() < m.pictureHeight || m.scrollY() > 0) &&
      chance(0.15)) {
    e.kind = Kind::Wheel;
    e.index = pick({4, 3, 2, 1});
    return e;
  }
  e.kind = pick({60, 32, 8}) == 1 ? Kind::Move : Kind::Press;
  if (e.kind == Kind::Press && chance(0.12)) e.kind = Kind::DoubleClick;
  if (e.kind != Kind::Move) e.button = static_cast<Mouse>(pick({75, 18, 7}));
  if (chance(e.kind == Kind::Move ? 0.75 : 0.82)) {
    picturePoint(m, e.x, e.y);
  } else {
    neutralPoint(m, e.x, e.y);
  }
  return e;
}

// A button is held: mostly moves, then its release; now and then another
// button, a key, a command from the menus or another program's clipboard.
Event Generator::held(const Model& m) {
  Event e;
  const bool leftAlone = m.held(Mouse::Left) && !m.held(Mouse::Right) && !m.held(Mouse::Middle);
  if (leftAlone && m.grabbedByPicture() && chance(0.02)) {
    e.kind = Kind::LostRelease;
    e.index = uniform(0, 1);
    return e;
  }
  switch (pick({55, 25, 4, 12, 4, 10, m.grabbedByPicture() && m.onPicture(m.pointerX(), m.pointerY()) ? 3.0 : 0})) {
    case 6:
      e.kind = Kind::Wheel;
      e.index = pick({4, 3, 2, 1});
      return e;
    case 0:
      e.kind = Kind::Move;
      dragPoint(m, e.x, e.y);
      return e;
    case 1:
    case 2: {
      std::vector<Mouse> held, free;
      for (Mouse b : {Mouse::Left, Mouse::Right, Mouse::Middle}) (m.held(b) ? held : free).push_back(b);
      const bool release = free.empty() || pick({25, 4}) == 0;
      e.kind = release ? Kind::Release : Kind::Press;
      const auto& from = release ? held : free;
      e.button = from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
      if (chance(0.8)) {
        e.x = m.pointerX(), e.y = m.pointerY();
      } else {
        dragPoint(m, e.x, e.y);
      }
      return e;
    }
    case 3: return key();
    case 4: return clipboard(m);
    default: {
      // Undo, the selection, copy, paste and cancel commands, and the tools;
      // undo and paste, which carry something out in the middle of a drag,
      // twice as often.
      static constexpr int kEditorItems[] = {3, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13};
      e.kind = Kind::Menu;
      e.index = kEditorItems[uniform(0, 12)];
      return e;
    }
  }
}

Event Generator::key() {
  Event e;
  e.kind = Kind::Key;
  switch (pick({45, 45, 10})) {
    case 0: e.index = phase_ == Phase::Marathon ? uniform(1, 4) : uniform(0, 4); break;
    case 1: e.index = uniform(5, 12); break;
    default: e.index = uniform(13, 15); break;
  }
  return e;
}

Event Generator::clipboard(const Model& m) {
  Event e;
  e.kind = Kind::Clipboard;
  if (m.clip().blocked && chance(0.5)) {
    e.clip = ClipAction::Unblock;
    return e;
  }
  e.clip = static_cast<ClipAction>(pick({50, 10, 8, 10, 7, 5, 5}));
  if (e.clip == ClipAction::Image) {
    const bool large = chance(0.1);
    e.x = uniform(1, large ? 900 : 60);
    e.y = uniform(1, large ? 700 : 60);
  }
  return e;
}

Event Generator::next(const Model& m, const std::function<bool(int, int)>& usable) {
  if (--phaseLeft_ <= 0) nextPhase();
  for (;;) {
    Event e;
    if (m.anyHeld()) {
      e = held(m);
    } else {
      // A person left with a picture too small to draw on opens another.
      const bool small = m.pictureWidth < 32 || m.pictureHeight < 32;
      const bool files = phase_ == Phase::Files || small;
      const bool marathon = phase_ == Phase::Marathon;
      switch (pick({marathon ? 45.0 : 34.0, 13, 13, 12, 1.5, files ? 6 : 0.8, files ? 4 : 0.5, 4, 0.2, 0.05})) {
        case 0: e = pointer(m); break;
        case 1: e.kind = Kind::Menu, e.index = command(true); break;
        case 2: e.kind = Kind::Button, e.index = command(false); break;
        case 3: e = key(); break;
        case 4:
          e.kind = Kind::Swatch;
          e.index = uniform(0, 1);
          if (chance(0.75)) {
            static constexpr TColor kColours[] = {clBlack, clWhite, rgbColor(255, 0, 0), rgbColor(0, 128, 0),
                                                  rgbColor(0, 0, 255)};
            e.colour = chance(0.6) ? kColours[uniform(0, 4)] : rgbColor(uniform(0, 255), uniform(0, 255), uniform(0, 255));
          }
          break;
        case 5:
          if (marathon) continue;
          e.kind = Kind::Open;
          e.viaButton = chance(0.5);
          // Mostly the pictures that open: the first five files and the
          // last three good ones of the BMP test suite.
          if (chance(0.12)) {
            e.index = -1;
          } else if (chance(0.6)) {
            static constexpr int kGood[] = {0, 1, 2, 4, 19, 20, 21};
            e.index = kGood[uniform(0, 6)];
          } else {
            e.index = uniform(0, static_cast<int>(kOpenFiles.size()) - 1);
          }
          break;
        case 6:
          e.kind = Kind::Save;
          e.viaButton = chance(0.5);
          e.index = chance(0.12) ? -1 : uniform(0, static_cast<int>(kSaveFiles.size()) - 1);
          break;
        case 7: e = clipboard(m); break;
        case 8:
          e.kind = Kind::About;
          e.about = static_cast<AboutAnswer>(uniform(0, 2));
          break;
        default: e.kind = Kind::Quit; break;
      }
    }
    const bool positioned = e.kind == Kind::Press || e.kind == Kind::Release || e.kind == Kind::Move ||
                            e.kind == Kind::DoubleClick;
    if (positioned && !usable(e.x, e.y)) continue;
    // A move to where the pointer is already is no event at all.
    if (e.kind == Kind::Move && e.x == m.pointerX() && e.y == m.pointerY()) continue;
    return e;
  }
}

}  // namespace soak
