// One pointer move during an ellipse drag on a 4000 × 3000 picture, through
// the real window's drawing surface: the status texts, the two kresli calls
// (the old preview inverted away, the new one in) and the repaint request.
// Compared with a copy of the whole picture's pixels, timed in the same run:
// a move must cost at most a hundredth of that copy.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"
#include "pikolorunit1.h"
#include "ui/ErrorBox.h"

namespace {
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_window_move";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void mouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF local(x, y);
  QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// Every pixel of the picture copied out, row by row.
void copyWholePicture(const TBitmap& picture, std::vector<std::uint8_t>& out) {
  const std::size_t rowBytes = picture.RowBytes();
  for (int y = 0; y < picture.Height(); ++y) picture.ReadRow(y, out.data() + y * rowBytes);
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}

double wholeCopySeconds(const TBitmap& picture) {
  std::vector<std::uint8_t> out(picture.RowBytes() * picture.Height());
  copyWholePicture(picture, out);  // the buffer's pages are touched once beforehand
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    copyWholePicture(picture, out);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// A drawn-on picture: its tiles are distinct, as after real work.
void scribble(Tfrmpikolor& window) {
  ImageControl* img = window.imgkresleni;
  window.tlbtuzka->click();
  for (int y = 20; y < kHeight; y += 50) {
    mouse(img, QEvent::MouseButtonPress, 10, y, Qt::LeftButton, Qt::LeftButton);
    mouse(img, QEvent::MouseMove, kWidth - 10, y + 20, Qt::NoButton, Qt::LeftButton);
    mouse(img, QEvent::MouseButtonRelease, kWidth - 10, y + 20, Qt::LeftButton, Qt::NoButton);
  }
}

void BM_EllipseDragMove(benchmark::State& state) {
  application();
  // An error box would wait for a person; here an error ends the measurement.
  int errors = 0;
  setErrorBoxHook([&errors](const QString&) { ++errors; });
  Tfrmpikolor window;
  window.show();
  window.imgkresleni->setBitmap(std::make_unique<TBitmap>(kWidth, kHeight, 24, 0xFFFFFF));
  scribble(window);
  QApplication::processEvents();
  const double copySeconds = wholeCopySeconds(window.imgkresleni->Bitmap());

  ImageControl* img = window.imgkresleni;
  window.tlbelipsa->click();
  mouse(img, QEvent::MouseButtonPress, 500, 400, Qt::LeftButton, Qt::LeftButton);
  mouse(img, QEvent::MouseMove, 3500, 2600, Qt::NoButton, Qt::LeftButton);
  bool odd = false;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Back and forth by one pixel: every move takes a whole preview away
    // and draws a whole new one.
    odd = !odd;
    mouse(img, QEvent::MouseMove, odd ? 3501 : 3500, odd ? 2601 : 2600, Qt::NoButton, Qt::LeftButton);
  }
  const double moveSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / state.iterations();
  mouse(img, QEvent::MouseButtonRelease, 3500, 2600, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();

  state.counters["whole_copy_ms"] = copySeconds * 1e3;
  state.counters["move_us"] = moveSeconds * 1e6;
  state.counters["move_per_copy"] = moveSeconds / copySeconds;
  setErrorBoxHook({});
  if (errors > 0) {
    state.SkipWithError("a handler reported an error");
  } else if (moveSeconds > copySeconds / 100) state.SkipWithError("a move costs more than 1/100 of a whole copy");
}
BENCHMARK(BM_EllipseDragMove)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
