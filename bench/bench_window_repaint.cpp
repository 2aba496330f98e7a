// What a pointer move costs the whole program on a real X server: the
// window on the X11 platform, on an Xvfb server the benchmark starts for
// itself, driven by pointer events sent to the drawing surface. Each move
// is followed by the event loop's work (the repaint and its transfer to the
// server; the window's frame clock is let come at once, so that every move
// is painted), and the process's CPU time per move is reported, for the
// gestures whose moves draw: an ellipse drag across the whole picture, a
// 200 × 150 ellipse drag, a line drag, a pencil stroke and a paste outline
// following the pointer; on the start picture's size and on 4000 × 3000,
// at 24 and 32 bits per pixel. Beside each, the same run with the whole
// surface repainted after every move, as if nothing told the surface what
// changed.
//
// On an 8000 × 6000 picture, which scrolls: a wheel step (beside it the
// same step with the whole shown part repainted, as if nothing were copied),
// a drag's moves at the origin and scrolled to the picture's middle, and
// each step of a drag held beyond the shown part, which scrolls and moves
// the gesture on.
//
//   build/bench/bench_window_repaint                       # the full run
//   build/bench/bench_window_repaint --benchmark_filter=Ellipse

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "graphics/TBitmap.h"
#include "pikolorunit1.h"
#include "ui/ErrorBox.h"
#include "ui/FrameClock.h"
#include "ui/SurfaceScroller.h"

namespace {

// Set when a handler reported an error: the run then fails, as a test.
bool gHandlerFailed = false;

enum Gesture { kWholeEllipse, kSmallEllipse, kLine, kPencil, kPaste };
const char* const kGestureNames[] = {"WholeEllipse", "Ellipse200x150", "Line", "Pencil", "PasteOutline"};
constexpr int kSizes[2][2] = {{809, 529}, {4000, 3000}};

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// The i-th point of the peers' drag path: 760 × 480 pixels in 400 moves
// from (20, 20).
QPoint pathPoint(int i) { return {20 + 760 * (i % 400) / 400, 20 + 480 * (i % 400) / 400}; }

// range(0): gesture; range(1): 0 for 809 × 529, 1 for 4000 × 3000;
// range(2): bits per pixel; range(3): 1 to repaint the whole surface per move.
void BM_Move(benchmark::State& state) {
  const auto gesture = static_cast<Gesture>(state.range(0));
  const int width = kSizes[state.range(1)][0], height = kSizes[state.range(1)][1];
  const int bpp = static_cast<int>(state.range(2));
  const bool wholeRepaint = state.range(3) != 0;
  int errors = 0;
  setErrorBoxHook([&errors](const QString&) { ++errors; });
  {
    Tfrmpikolor window;
    window.show();
    window.imgkresleni->setBitmap(std::make_unique<TBitmap>(width, height, bpp, 0xFFFFFF));
    ImageControl* img = window.imgkresleni;
    FrameClock* clock = FrameClock::of(&window);
    QApplication::processEvents();

    bool held = true;
    std::function<QPoint(int)> moveTo = pathPoint;
    switch (gesture) {
      case kWholeEllipse:
      case kSmallEllipse: {
        window.tlbelipsa->click();
        const QPoint corner = gesture == kWholeEllipse ? QPoint(width - 1, height - 1) : QPoint(300, 250);
        const QPoint start = gesture == kWholeEllipse ? QPoint(0, 0) : QPoint(100, 100);
        mouse(img, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // Back and forth by one pixel: each move takes a whole outline away
        // and draws a whole new one.
        moveTo = [corner](int i) { return corner - QPoint(i & 1, i & 1); };
        break;
      }
      case kLine:
      case kPencil:
        (gesture == kLine ? window.tlbusecka : window.tlbtuzka)->click();
        mouse(img, QEvent::MouseButtonPress, pathPoint(0), Qt::LeftButton, Qt::LeftButton);
        break;
      case kPaste: {
        QImage clip(200, 150, QImage::Format_RGB32);
        clip.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(clip);
        window.menuvloz->trigger();
        held = false;
        break;
      }
    }
    QApplication::processEvents();

    int i = 1;
    for (auto _ : state) {
      const double t0 = processCpuSeconds();
      mouse(img, QEvent::MouseMove, moveTo(i++), Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
      if (wholeRepaint) img->update();
      // Each move is painted, as when moves come no faster than frames.
      clock->catchUp();
      QApplication::processEvents();
      state.SetIterationTime(processCpuSeconds() - t0);
    }
    if (held) mouse(img, QEvent::MouseButtonRelease, moveTo(i), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
  setErrorBoxHook({});
  state.SetLabel(std::string(kGestureNames[gesture]) + " " + std::to_string(width) + "x" + std::to_string(height) +
                 "x" + std::to_string(bpp) + (wholeRepaint ? " whole surface" : " changed only"));
  if (errors > 0) {
    gHandlerFailed = true;
    state.SkipWithError("a handler reported an error");
  }
}

void allCases(benchmark::internal::Benchmark* b) {
  for (int g = kWholeEllipse; g <= kPaste; ++g) {
    for (int size : {0, 1}) {
      for (int bpp : {24, 32}) {
        for (int whole : {0, 1}) b->Args({g, size, bpp, whole});
      }
    }
  }
}
BENCHMARK(BM_Move)
    ->Apply(allCases)
    ->ArgNames({"gesture", "big", "bpp", "whole"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

constexpr int kHugeWidth = 8000, kHugeHeight = 6000;

// A window showing an 8000 x 6000 picture of bpp bits, every frame let come
// at once; `measure` runs each iteration, timed in the process's CPU.
void withHugePicture(benchmark::State& state, int bpp, const std::function<void(Tfrmpikolor&)>& setUp,
                     const std::function<void(Tfrmpikolor&, int)>& step) {
  int errors = 0;
  setErrorBoxHook([&errors](const QString&) { ++errors; });
  {
    Tfrmpikolor window;
    window.show();
    window.imgkresleni->setBitmap(std::make_unique<TBitmap>(kHugeWidth, kHugeHeight, bpp, 0xFFFFFF));
    FrameClock* clock = FrameClock::of(&window);
    QApplication::processEvents();
    setUp(window);
    clock->catchUp();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
      const double t0 = processCpuSeconds();
      step(window, i++);
      clock->catchUp();
      QApplication::processEvents();
      state.SetIterationTime(processCpuSeconds() - t0);
    }
  }
  setErrorBoxHook({});
  if (errors > 0) {
    gHandlerFailed = true;
    state.SkipWithError("a handler reported an error");
  }
}

// range(0): bits per pixel; range(1): 1 to repaint the whole shown part
// after each step. Wheel notches down to the picture's bottom, then up.
void BM_WheelStep(benchmark::State& state) {
  const bool wholeRepaint = state.range(1) != 0;
  int direction = -120;
  withHugePicture(
      state, static_cast<int>(state.range(0)), [](Tfrmpikolor&) {},
      [&](Tfrmpikolor& window, int) {
        SurfaceScroller& scroller = *window.surfaceScroller;
        const int y = scroller.origin().y();
        if (y >= scroller.verticalBar()->maximum()) direction = 120;
        if (y <= 0) direction = -120;
        ImageControl* img = window.imgkresleni;
        const QPointF at(scroller.origin() + QPoint(100, 100));
        QWheelEvent e(at, img->mapToGlobal(at), QPoint(), QPoint(0, direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(img, &e);
        if (wholeRepaint) scroller.view()->update();
      });
  state.SetLabel(std::to_string(state.range(0)) + " bpp" + (wholeRepaint ? " whole shown part" : " copied"));
}
BENCHMARK(BM_WheelStep)
    ->ArgsProduct({{24, 32}, {0, 1}})
    ->ArgNames({"bpp", "whole"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// range(0): gesture (line, pencil or the 200 x 150 ellipse); range(1): 1 to
// scroll to the picture's middle first. The path lies in the shown part.
void BM_ScrolledMove(benchmark::State& state) {
  const auto gesture = static_cast<Gesture>(state.range(0));
  const bool scrolled = state.range(1) != 0;
  QPoint origin;
  const auto at = [&](QPoint p) { return origin + p; };
  withHugePicture(
      state, 24,
      [&](Tfrmpikolor& window) {
        if (scrolled) window.surfaceScroller->scrollTo({kHugeWidth / 2, kHugeHeight / 2});
        origin = window.surfaceScroller->origin();
        (gesture == kLine ? window.tlbusecka : gesture == kPencil ? window.tlbtuzka : window.tlbelipsa)->click();
        mouse(window.imgkresleni, QEvent::MouseButtonPress, at(pathPoint(0)), Qt::LeftButton, Qt::LeftButton);
      },
      [&](Tfrmpikolor& window, int i) {
        const QPoint p = gesture == kSmallEllipse ? QPoint(300, 250) - QPoint(i & 1, i & 1) : pathPoint(i + 1);
        mouse(window.imgkresleni, QEvent::MouseMove, at(p), Qt::NoButton, Qt::LeftButton);
      });
  state.SetLabel(std::string(kGestureNames[gesture]) + (scrolled ? " scrolled" : " at the origin"));
}
BENCHMARK(BM_ScrolledMove)
    ->ArgsProduct({{kSmallEllipse, kLine, kPencil}, {0, 1}})
    ->ArgNames({"gesture", "scrolled"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A line or pencil drag held 40 pixels beyond the shown part's bottom right
// corner, one step of the drag's scrolling each iteration (its timer held
// back); at the picture's edge the pointer goes beyond the other corner.
void BM_AutoScrollStep(benchmark::State& state) {
  const auto gesture = static_cast<Gesture>(state.range(0));
  bool forward = true;
  const auto beyond = [](Tfrmpikolor& window, bool towardsEnd) {
    QWidget* view = window.surfaceScroller->view();
    const QPoint p = towardsEnd ? QPoint(view->width() + 40, view->height() + 40) : QPoint(-40, -40);
    return window.imgkresleni->mapFrom(view, p);
  };
  withHugePicture(
      state, 24,
      [&](Tfrmpikolor& window) {
        window.surfaceScroller->setAutoScrollInterval(24 * 3600 * 1000);
        (gesture == kLine ? window.tlbusecka : window.tlbtuzka)->click();
        mouse(window.imgkresleni, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        mouse(window.imgkresleni, QEvent::MouseMove, beyond(window, true), Qt::NoButton, Qt::LeftButton);
      },
      [&](Tfrmpikolor& window, int) {
        SurfaceScroller& scroller = *window.surfaceScroller;
        if (!scroller.autoScrolling()) {
          forward = !forward;
          mouse(window.imgkresleni, QEvent::MouseMove, beyond(window, forward), Qt::NoButton, Qt::LeftButton);
        }
        scroller.autoScrollStep();
      });
  state.SetLabel(std::string(kGestureNames[gesture]) + " held beyond the shown part");
}
BENCHMARK(BM_AutoScrollStep)
    ->Arg(kLine)
    ->Arg(kPencil)
    ->ArgNames({"gesture"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A private X server: Xvfb picks a free display and names it on a pipe.
pid_t startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // The write end on a low, fixed number: whatever else the parent had
    // open (a profiler's pipes) stays out of the server's way.
    close(fds[0]);
    if (fds[1] != 3) {
      dup2(fds[1], 3);
      close(fds[1]);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes the number and the newline apart: the pipe stays open
  // until both have come, or the second write would fail and end it.
  std::string display;
  char c = 0;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  if (c != '\n' || display.empty()) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    return -1;
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return pid;
}
}  // namespace

int main(int argc, char** argv) {
  const pid_t xvfb = startXvfb();
  if (xvfb < 0) {
    std::fprintf(stderr, "Xvfb could not be started: nothing measured\n");
    return 77;
  }
  {
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return gHandlerFailed ? 1 : 0;
}
