// The editor's mode, rezim. The codes are the program's own numbers and keep
// them, gaps and all; None until the main window is created.
#pragma once

enum class Mode : int {
  None = 0,
  Line = 1,
  Ellipse = 2,
  Rectangle = 3,
  Fill = 4,
  Pencil = 6,
  Selecting = 7,      // waiting for, or dragging, the selection rectangle
  SelectionMade = 8,  // the marquee stands on the picture
  Paste = 9,          // the clipboard picture's outline follows the pointer
  Eraser = 10,
  Idle = 15,          // no tool chosen
};
