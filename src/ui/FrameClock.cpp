#include "ui/FrameClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

FrameClock::FrameClock(QWidget* window) : QObject(window), window_(window) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &FrameClock::frame);
  window->installEventFilter(this);
}

FrameClock* FrameClock::of(const QWidget* widget) {
  const QWidget* window = widget ? widget->window() : nullptr;
  return window ? window->findChild<FrameClock*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int FrameClock::interval() const {
  if (fixedInterval_ > 0) return fixedInterval_;
  // A screen that tells no sensible rate is taken to show 60 frames a second.
  const QScreen* screen = window_->screen();
  qreal rate = screen ? screen->refreshRate() : 0;
  if (!(rate >= 24 && rate <= 500)) rate = 60;
  return std::max(1, static_cast<int>(std::floor(1000 / rate)));
}

void FrameClock::beforeNextPaint(std::function<void()> job) {
  jobs_.push_back(std::move(job));
  schedule();
}

bool FrameClock::frameDue() const {
  return open_ || !sincePaint_.isValid() || sincePaint_.elapsed() >= interval();
}

// What waits is painted with the first repaint asked for once a frame has
// passed since the last paint: while the pointer moves, that is the paint
// of a move, which then shows the newest position at once and wakes the
// program no extra time. Should nothing ask, the timer paints it half a
// frame later. When the frame has come already (a job queued then is such
// a request), the timer runs at the next turn of the event loop.
void FrameClock::schedule() {
  const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : 0;
  const int left = static_cast<int>(frameDue() ? 0 : std::max<qint64>(0, interval() * 3 / 2 - since));
  if (timer_.isActive() && timer_.remainingTime() <= left) return;
  timer_.start(left);
}

void FrameClock::frame() {
  open_ = true;
  runJobs();
  // A job's repaint request has gone through already (it took the frame);
  // one that waited is asked for again, as Qt does not ask twice.
  if (deferred_) {
    deferred_ = false;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
  }
}

void FrameClock::catchUp() {
  timer_.stop();
  frame();
}

void FrameClock::runJobs() {
  // A job may queue more (a move that waited draws, and queues the take of
  // what it drew): they join the same paint.
  while (!jobs_.empty()) {
    std::vector<std::function<void()>> jobs;
    jobs.swap(jobs_);
    for (const auto& job : jobs) job();
  }
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
  if (!frameDue()) {
    deferred_ = true;
    schedule();
    return true;
  }
  // This paint is the frame's: what is queued for it joins it, and the
  // next frame is a whole interval away.
  open_ = false;
  deferred_ = false;
  timer_.stop();
  sincePaint_.start();
  runJobs();
  return false;
}
