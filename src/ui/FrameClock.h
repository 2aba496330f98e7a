// Paints a window at most once per frame of its screen. A pointer reports
// its moves faster than a screen shows frames; painting each of them would
// send the X server pictures nobody sees, so repaints asked for sooner than a
// frame after the last paint wait for the next frame and are painted there
// together. Work that decides what a paint must cover (the drawing surface
// taking what was drawn) is queued here too and runs just before the paint.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

class QWidget;

class FrameClock : public QObject {
  Q_OBJECT

 public:
  // The clock of a top-level window, owned by it.
  explicit FrameClock(QWidget* window);
  // The clock of the window that shows widget, if that window has one.
  static FrameClock* of(const QWidget* widget);

  // Runs job before the window's next paint: at once (after the handler
  // running now) if a frame has passed since the last paint, else with the
  // first repaint of the next frame.
  void beforeNextPaint(std::function<void()> job);
  // Whether a repaint or a job is waiting for its frame.
  bool pending() const { return deferred_ || !jobs_.empty(); }
  // Whether a repaint asked for now would be painted at once: the frame has
  // come.
  bool frameDue() const;
  // Lets the frame come now: what waits for it runs, and the next repaint
  // request goes through (a look at the window that cannot wait).
  void catchUp();
  // Milliseconds from one frame to the next in place of the screen's rate
  // (0: the screen's again), for a screen that tells a wrong one, or a test
  // that holds the frame back until it lets it come.
  void setInterval(int milliseconds) { fixedInterval_ = std::max(0, milliseconds); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Milliseconds from one frame to the next on the window's screen.
  int interval() const;
  void schedule();
  void frame();
  void runJobs();

  QWidget* window_;
  QTimer timer_;
  QElapsedTimer sincePaint_;
  // A repaint that was asked for too early and waits for the frame.
  bool deferred_ = false;
  // The frame has come: the next repaint request goes through.
  bool open_ = true;
  std::vector<std::function<void()>> jobs_;
  int fixedInterval_ = 0;
};
