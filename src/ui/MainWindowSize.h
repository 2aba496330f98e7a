// The main window's size by its state: its designed size in the normal
// state, with edges no drag can move, and whatever it is given maximised or
// full screen. On X11 the window manager is also told so through the Motif
// hints and the size hints; each window manager reads them its own way, and
// docs/window-managers.md tells how and why the hints are what they are.
#pragma once

#include <QSize>

class QWidget;

class MainWindowSize {
 public:
  // Sets the window's limits and hints for its state now, and keeps them
  // from then on through the calls below. normalSize: the designed size.
  MainWindowSize(QWidget& window, QSize normalSize);
  MainWindowSize(const MainWindowSize&) = delete;
  MainWindowSize& operator=(const MainWindowSize&) = delete;

  // Each called by the window after its own handling of the event: a change
  // of its state, a show event that is not spontaneous, a resize.
  void stateChanged();
  void aboutToShow();
  void resized();

 private:
  void fitSizeToState();
  void applyNormalLimits();
  void setNormalHints();
  bool resizeWithheld() const;

  QWidget& window_;
  // The window's size in the normal state: the menu bar and the designed
  // client area.
  const QSize normalSize_;
  // Restored from maximised, the normal window's limits wait for the
  // window manager to give it its normal size back.
  bool normalLimitsPending_ = false;
  // On X11 the window manager is asked to offer maximising but no resizing;
  // one whose first answer does not grant that is let resize the normal
  // window by steps no size limit leaves room for.
  bool resizeAskedBack_ = false;
};
