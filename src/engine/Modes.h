// The codes of the editor's mode, rezim. rezim stays a plain int that holds
// one of these (0 until the main window is created); the codes have gaps and
// keep their numbers, so they are named here rather than made a type.
#pragma once

namespace modes {
inline constexpr int kLine = 1;
inline constexpr int kEllipse = 2;
inline constexpr int kRectangle = 3;
inline constexpr int kFill = 4;
inline constexpr int kPencil = 6;
inline constexpr int kSelecting = 7;      // waiting for, or dragging, the selection rectangle
inline constexpr int kSelectionMade = 8;  // the marquee stands on the picture
inline constexpr int kPaste = 9;          // the clipboard picture's outline follows the pointer
inline constexpr int kEraser = 10;
inline constexpr int kIdle = 15;          // no tool chosen
}  // namespace modes
