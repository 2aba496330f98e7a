// Placing a window before it is shown needs the size of its frame (title bar
// and borders), which not every platform knows that early. And what a window
// manager on X11 is asked to offer in that frame, and what it offers.
#pragma once

#include <QMargins>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>

class QWidget;

// The frame the top-level window will get: its own if the platform already
// knows it, else that of model (an open window of the program with the same
// title bar), else none.
QMargins expectedFrame(QWidget* window, const QWidget* model);

// The frame of the about box and the error box: a title bar with a close
// button only, no minimise or maximise button. On X11 the Motif hints
// kCloseOnlyHints ask for the same functions: no resizing either
// (askForCloseOnly). How the window managers read them:
// docs/window-managers.md.
inline constexpr Qt::WindowFlags kCloseButtonOnly =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The Motif window manager hints of an X11 window (_MOTIF_WM_HINTS): the
// functions the window manager may offer and what its frame may show.
// Most window managers read them beside the size hints.
struct MotifHints {
  enum : std::uint32_t { kFunctionsGiven = 1, kDecorationsGiven = 2 };
  enum : std::uint32_t { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
  enum : std::uint32_t {
    kBorder = 2,
    kResizeHandles = 4,
    kTitle = 8,
    kMenu = 16,
    kMinimizeButton = 32,
    kMaximizeButton = 64
  };
  std::uint32_t flags = 0;
  std::uint32_t functions = 0;
  std::uint32_t decorations = 0;
};

// A box to move and to close, nothing more: a title bar with its window menu.
inline constexpr MotifHints kCloseOnlyHints{MotifHints::kFunctionsGiven | MotifHints::kDecorationsGiven,
                                            MotifHints::kMove | MotifHints::kClose,
                                            MotifHints::kBorder | MotifHints::kTitle | MotifHints::kMenu};

// Whether the program runs on X11 (Qt's xcb platform) and can write hints
// of its own there.
bool canWriteX11Hints();

// The name the running X11 window manager gives itself (_NET_WM_NAME of
// its _NET_SUPPORTING_WM_CHECK window); empty elsewhere or without one.
QString x11WindowManagerName();

// Makes the dialog a box with a close button only under openbox too, which
// reads no button out of the Motif hints: there the dialog is also a tool
// bar (_NET_WM_WINDOW_TYPE_TOOLBAR before _NET_WM_WINDOW_TYPE_DIALOG), and
// under openbox only, since other window managers give a tool bar no close
// button (docs/window-managers.md). Called before the dialog is shown.
void askForCloseOnly(QWidget* dialog);

// Keeps the window's Motif hints at these on X11, over those Qt writes of
// the window flags when it makes the native window: written now if the
// native window exists, and again before every showing. Called again for
// the same window, it takes the new hints and writes them at once.
// Elsewhere it does nothing.
void keepMotifHints(QWidget* window, MotifHints hints);

// What a window manager allows a window, of what the program asks for.
struct AllowedActions {
  bool maximise = false;  // in either direction
  bool resize = false;
};

// Calls told, on X11, the first time the window manager sets the actions
// it allows the window (_NET_WM_ALLOWED_ACTIONS), and then stops watching.
// Elsewhere it is never called.
void onFirstAllowedActions(QWidget* window, std::function<void(AllowedActions)> told);
