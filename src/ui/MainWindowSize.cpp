#include "ui/MainWindowSize.h"

#include <QWidget>
#include <QWindow>

#include "ui/WindowFrame.h"

namespace {
// The step of a normal window's size: none that a drag can reach.
constexpr int kNoResizeStep = 10000;

// The main window's functions on X11: moved, minimised, maximised and
// closed, and resized only where the window manager would not maximise
// otherwise (Qt's own hints of the window flags).
constexpr MotifHints kMainHintsWithoutResize{
    MotifHints::kFunctionsGiven | MotifHints::kDecorationsGiven,
    MotifHints::kMove | MotifHints::kMinimize | MotifHints::kMaximize | MotifHints::kClose,
    MotifHints::kBorder | MotifHints::kTitle | MotifHints::kMenu | MotifHints::kMinimizeButton |
        MotifHints::kMaximizeButton};
constexpr MotifHints kMainHintsWithResize{
    MotifHints::kFunctionsGiven | MotifHints::kDecorationsGiven,
    kMainHintsWithoutResize.functions | MotifHints::kResize,
    kMainHintsWithoutResize.decorations | MotifHints::kResizeHandles};
}  // namespace

MainWindowSize::MainWindowSize(QWidget& window, QSize normalSize) : window_(window), normalSize_(normalSize) {
  keepMotifHints(&window_, kMainHintsWithoutResize);
  onFirstAllowedActions(&window_, [this](AllowedActions allowed) {
    if (allowed.maximise && !allowed.resize) return;
    resizeAskedBack_ = true;
    keepMotifHints(&window_, kMainHintsWithResize);
    if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) setNormalHints();
  });
  fitSizeToState();
}

void MainWindowSize::stateChanged() { fitSizeToState(); }

// The size steps reach the native window only once it exists: they are set
// again as it is about to be shown.
void MainWindowSize::aboutToShow() { fitSizeToState(); }

void MainWindowSize::resized() {
  if (normalLimitsPending_ &&
      !(window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      window_.size() == normalSize_)
    applyNormalLimits();
}

// Maximised or full screen, the window takes the size it is given. In the
// normal state the edges cannot be dragged and the window has its designed
// size. Window managers refuse to maximise a window whose least and greatest
// sizes are equal, so the greatest is one pixel taller; the size steps from
// the designed size are far taller than that, so no drag reaches it. A
// minimised window keeps the limits of the state it will be restored to.
//
// On X11 the window manager learns more than those limits: see
// setNormalHints.
void MainWindowSize::fitSizeToState() {
  const Qt::WindowStates state = window_.windowState();
  if (state & Qt::WindowMinimized) return;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    normalLimitsPending_ = false;
    window_.setSizeIncrement(0, 0);
    window_.setBaseSize(0, 0);
    window_.setMinimumSize(0, 0);
    window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else if (window_.isVisible() && window_.size() != normalSize_) {
    // Restored from maximised: the window manager tells of it before it
    // gives the window its place and size back. Limits set on the widget
    // now would have the window resized where the maximised one stood, so
    // the window manager gets them as hints only, and the widget once the
    // normal size has come.
    normalLimitsPending_ = true;
    setNormalHints();
  } else {
    applyNormalLimits();
  }
}

void MainWindowSize::applyNormalLimits() {
  normalLimitsPending_ = false;
  window_.setBaseSize(normalSize_);
  window_.setSizeIncrement(1, kNoResizeStep);
  window_.setMinimumSize(normalSize_);
  window_.setMaximumSize(normalSize_.width(), normalSize_.height() + 1);
  setNormalHints();
  window_.resize(normalSize_);
}

// The normal window's limits as the window manager gets them. The widget
// hands the steps to its native window only when they change, and the
// native window made at the first showing takes none.
//
// On X11 the Motif hints ask for maximising without resizing. Where the
// window manager grants that, the window has no greatest size (one window
// manager maximises no window that has one) and steps no drag reaches both
// ways. Where its first answer does not, the window asks for resizing again
// and takes the limits it has elsewhere. Which window managers answer how:
// docs/window-managers.md.
bool MainWindowSize::resizeWithheld() const { return canWriteX11Hints() && !resizeAskedBack_; }

void MainWindowSize::setNormalHints() {
  QWindow* native = window_.windowHandle();
  if (!native) return;
  native->setMinimumSize(normalSize_);
  native->setBaseSize(normalSize_);
  if (resizeWithheld()) {
    native->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    native->setSizeIncrement(QSize(kNoResizeStep, kNoResizeStep));
  } else {
    native->setMaximumSize(QSize(normalSize_.width(), normalSize_.height() + 1));
    native->setSizeIncrement(QSize(1, kNoResizeStep));
  }
}
