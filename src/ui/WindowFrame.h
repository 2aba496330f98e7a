// Placing a window before it is shown needs the size of its frame (title bar
// and borders), which not every platform knows that early.
#pragma once

#include <QMargins>
#include <Qt>

class QWidget;

// The frame the top-level window will get: its own if the platform already
// knows it, else that of model (an open window of the program with the same
// title bar), else none.
QMargins expectedFrame(QWidget* window, const QWidget* model);

// The frame of the about box and the error box: a title bar with a close
// button only, no minimise or maximise button. (Openbox
// keeps a minimise button on every dialog whatever a window asks for, and
// draws a maximise button that does nothing on a window of fixed size.)
inline constexpr Qt::WindowFlags kCloseButtonOnly =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
