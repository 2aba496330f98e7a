// Repaints, and moves that only redraw a preview, wait for the window's next
// frame. A test that looks at the window, or at the picture, lets that frame
// come first, as a user's look comes after it.
#pragma once

#include <QWidget>

#include "ui/FrameClock.h"

inline void letFrameCome(const QWidget* widget) {
  if (FrameClock* clock = FrameClock::of(widget)) clock->catchUp();
}
