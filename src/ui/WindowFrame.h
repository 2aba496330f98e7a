// Placing a window before it is shown needs the size of its frame (title bar
// and borders), which not every platform knows that early.
#pragma once

#include <QMargins>

class QWidget;

// The frame the top-level window will get: its own if the platform already
// knows it, else that of model (an open window of the program with the same
// title bar), else none.
QMargins expectedFrame(QWidget* window, const QWidget* model);
