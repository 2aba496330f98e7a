// An editor with no window, on a plain bitmap and a clipboard of the test's
// own, driven as the window drives it: the pointer's presses, moves and
// releases (a press or release elsewhere than the pointer was comes after a
// move there; a left release inside the picture after a press clicks
// first), and the commands as the editor's operations.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "PixelGrid.h"
#include "SamePixels.h"
#include "engine/Editor.h"
#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "picture/TPicture.h"

// A mode as a failure shows it: its code.
inline void PrintTo(Mode mode, std::ostream* os) { *os << "mode " << static_cast<int>(mode); }

namespace editortest {

class Surface : public PictureSurface {
 public:
  TBitmap& Bitmap() override {
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>(809, 529, 24, 0xFFFFFF);
    return *bitmap_;
  }
  void changed() override { ++changes; }
  void setBitmap(std::unique_ptr<TBitmap> bitmap) override { bitmap_ = std::move(bitmap); }
  int changes = 0;

 private:
  std::unique_ptr<TBitmap> bitmap_;
};

// One bitmap, or none; a read can be made to fail as the desktop's fails.
class Clipboard : public PictureClipboard {
 public:
  void Assign(const TPicture& picture) override {
    if (unwritable) throw EGraphicsError(kCannotOpenClipboard);
    held.emplace();
    held->Assign(picture.Bitmap());
  }
  bool HasFormat(TClipboardFormat) const override { return held.has_value(); }
  void AssignTo(TBitmap& bitmap) const override {
    if (unreadable) throw EGraphicsError(kCannotOpenClipboard);
    bitmap.Assign(*held);
  }
  std::optional<TBitmap> held;
  bool unreadable = false;
  bool unwritable = false;
};

// The start picture: white, 809 x 529, 24 bits.
inline std::unique_ptr<TBitmap> white(int width = 809, int height = 529) {
  return std::make_unique<TBitmap>(width, height, 24, 0xFFFFFF);
}

// The part of a bitmap from (x0, y0) to (x1, y1), exclusive, one line per
// row: '.' for white, '#' for black, 'o' for any other colour.
inline std::string grid(const TBitmap& b, int x0, int y0, int x1, int y1) {
  return pixelgrid::joined(pixelgrid::rows(b, x0, y0, x1, y1));
}

inline std::unique_ptr<TBitmap> copyOf(const TBitmap& b) {
  auto c = std::make_unique<TBitmap>();
  c->Assign(b);
  return c;
}

// The flags the command layouts switch, one letter each, upper case for
// enabled: K "Kresli" menu, T the tool buttons (all alike, else '?'),
// V/S select item/button, C/D copy item/button, P/Q paste item/button,
// Z/U undo item/button.
inline std::string layout(const Editor& e) {
  const auto flag = [](bool on, char c) { return on ? static_cast<char>(c - 'a' + 'A') : c; };
  int tools = 0;
  for (bool on : e.toolButtonEnabled) tools += on;
  std::string s;
  s += flag(e.isEnabled(Command::menukresli), 'k');
  s += tools == kToolCount ? 'T' : tools == 0 ? 't' : '?';
  for (auto [c, letter] : {std::pair{Command::menuvyber, 'v'}, {Command::tlbvyber, 's'}, {Command::menukopiruj, 'c'},
                           {Command::tlbkopiruj, 'd'}, {Command::menuvloz, 'p'}, {Command::tlbvloz, 'q'},
                           {Command::menuzpet, 'z'}, {Command::tlbzpet, 'u'}}) {
    s += flag(e.isEnabled(c), letter);
  }
  return s;
}

// The hints of the tools whose items are checked, joined by commas.
inline std::string checkedTools(const Editor& e) {
  std::string s;
  for (const ToolInfo& t : kTools) {
    if (e.checked[static_cast<std::size_t>(toolIndex(t.tool))]) s += std::string(s.empty() ? "" : ",") + t.hint;
  }
  return s;
}

// The commands that no layout ever disables.
inline void expectNeverDisabledCommandsEnabled(const Editor& e) {
  for (Command c : {Command::menusoubor, Command::menuupravy, Command::menunapoveda, Command::menuotevri,
                    Command::menuuloz, Command::menukonec, Command::menuzrusvyber, Command::menuoprogramu1,
                    Command::tlbotevri, Command::tlbuloz, Command::tlbzrusvyber}) {
    EXPECT_TRUE(e.isEnabled(c)) << static_cast<int>(c);
  }
}

struct Driver {
  Surface surface;
  Clipboard clipboard;
  Editor e{surface, clipboard};
  bool clickArmed = false;
  std::optional<TPoint> pointer;

  Driver() { e.start(); }
  void press(int x, int y, TMouseButton button = mbLeft) {
    moveTo(x, y);
    if (button == mbLeft) clickArmed = true;
    e.imgkresleniMouseDown(button, x, y);
  }
  void move(int x, int y) {
    pointer = TPoint{x, y};
    e.imgkresleniMouseMove(x, y);
  }
  void release(int x, int y, TMouseButton button = mbLeft) {
    moveTo(x, y);
    if (button == mbLeft) {
      const bool inside = x >= 0 && y >= 0 && x < e.picture().Width() && y < e.picture().Height();
      if (clickArmed && inside) e.imgkresleniClick();
      clickArmed = false;
    }
    e.imgkresleniMouseUp(button, x, y);
  }
  void moveTo(int x, int y) {
    if (pointer != TPoint{x, y}) move(x, y);
  }
  // A left drag: the press at the first point, a move to each further
  // point, the release at the last.
  void drag(std::initializer_list<TPoint> points) {
    const TPoint* p = points.begin();
    press(p->x, p->y);
    for (++p; p != points.end(); ++p) move(p->x, p->y);
    const TPoint last = *(points.end() - 1);
    release(last.x, last.y);
  }
};

// A fresh editor per test.
class EditorTest : public ::testing::Test, protected Driver {
 protected:
  void drag(Tool tool, TPoint from, TPoint to) {
    e.chooseTool(tool);
    Driver::drag({from, to});
  }
  using Driver::drag;
};

}  // namespace editortest
