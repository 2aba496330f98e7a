// A fresh main window per test, shown on the offscreen platform, driven with
// real mouse and key events through its native window, and with the error
// box replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QSlider>
#include <QToolButton>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "SamePixels.h"
#include "pikolorunit1.h"

// A mode as a failure shows it: its code.
inline void PrintTo(Mode mode, std::ostream* os) { *os << "mode " << static_cast<int>(mode); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh window in place of the current one, for tests that run a table
  // of cases.
  void restart() {
    TearDown();
    SetUp();
  }

  // Mouse events at picture coordinates, delivered to the window as the
  // platform delivers them (so the pointer grab and click rules apply).
  void press(int x, int y, Qt::MouseButton button = Qt::LeftButton);
  void move(int x, int y);
  void release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
  // A left drag: press at the first point, a move to each further point,
  // release at the last.
  void drag(std::initializer_list<QPoint> points);
  // One of the editor's operations, carried out as the window carries out a
  // command: the window then shows the editor's state.
  void command(void (Editor::*op)()) {
    (w->editor().*op)();
    w->showEditor();
  }
  // A key with modifiers, sent to the window as typed.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The picture and the status texts as they are once the window's next
  // frame has come.
  TBitmap& picture();
  QString status(int panel) const;

  // Whether the error box has been asked to show nothing; a failure lists
  // what it showed.
  ::testing::AssertionResult noErrorBox() const;

  std::unique_ptr<Tfrmpikolor> w;
  QStringList errors;  // what the error box was asked to show
};

// The part of a bitmap from (x0, y0) to (x1, y1), exclusive, one line per
// row: '.' for white, '#' for black, 'o' for any other colour.
std::string grid(const TBitmap& b, int x0, int y0, int x1, int y1);
// A white 24-bit bitmap of the given size, for building the pictures a test
// expects with the canvas directly.
std::unique_ptr<TBitmap> whiteBitmap(int width, int height);
// A bitmap holding a copy of b's current content.
std::unique_ptr<TBitmap> copyOf(const TBitmap& b);
// Lets the repaints that wait for the window's next frame be painted.
void paintWaiting(QWidget& window);
// Whether the surface's pixels as the window's backing store holds them (the
// offscreen platform keeps it as an image) equal the picture's, over the
// part of the surface the window shows.
::testing::AssertionResult showsPicture(Tfrmpikolor& w);
// The same for `picture` in the surface's place, over as much of it as the
// surface covers, as the backing store holds it now: no paint waiting is
// let through first.
::testing::AssertionResult showsNow(Tfrmpikolor& w, const TBitmap& picture);
