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
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/TBitmap.h"
#include "pikolorunit1.h"
#include "ui/ErrorBox.h"

namespace {
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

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

// The machine is shared: both sides are timed in this thread's processor
// time, and each side by its best batch.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double wholeCopySeconds(const TBitmap& picture) {
  std::vector<std::uint8_t> out(picture.RowBytes() * picture.Height());
  copyWholePicture(picture, out);  // the buffer's pages are touched once beforehand
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const double t0 = cpuSeconds();
    copyWholePicture(picture, out);
    best = std::min(best, cpuSeconds() - t0);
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
  // range(0): the drag's box is inset that far from the picture's edges
  // (a quarter less vertically): 0 drags across the whole picture.
  const int x1 = static_cast<int>(state.range(0)), y1 = x1 * 3 / 4;
  const int x2 = kWidth - 1 - x1, y2 = kHeight - 1 - y1;
  mouse(img, QEvent::MouseButtonPress, x1, y1, Qt::LeftButton, Qt::LeftButton);
  mouse(img, QEvent::MouseMove, x2, y2, Qt::NoButton, Qt::LeftButton);
  bool odd = false;
  // Back and forth by one pixel: every move takes a whole preview away and
  // draws a whole new one.
  auto oneMove = [&] {
    odd = !odd;
    mouse(img, QEvent::MouseMove, odd ? x2 - 1 : x2, odd ? y2 - 1 : y2, Qt::NoButton, Qt::LeftButton);
  };
  constexpr int kBatch = 20;
  constexpr benchmark::IterationCount kBatchesToJudge = 50;
  double bestBatch = 1e9;
  for (auto _ : state) {
    state.PauseTiming();
    const double t0 = cpuSeconds();
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) oneMove();
    state.PauseTiming();
    bestBatch = std::min(bestBatch, cpuSeconds() - t0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  const double moveSeconds = bestBatch / kBatch;
  mouse(img, QEvent::MouseButtonRelease, x2, y2, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();

  state.counters["whole_copy_ms"] = copySeconds * 1e3;
  state.counters["move_us"] = moveSeconds * 1e6;
  state.counters["move_per_copy"] = moveSeconds / copySeconds;
  setErrorBoxHook({});
  if (errors > 0) {
    state.SkipWithError("a handler reported an error");
  } else if (state.iterations() >= kBatchesToJudge && moveSeconds > copySeconds / 100) {
    // The framework first runs a benchmark with a few iterations to size the
    // real run; the best of so few batches says little, so only the real
    // run is judged.
    static std::string message;
    message = "a move (" + std::to_string(moveSeconds * 1e6) + " us) costs more than 1/100 of a whole copy (" +
              std::to_string(copySeconds * 1e6) + " us)";
    state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_EllipseDragMove)->Arg(0)->Arg(1000)->Arg(1900)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
