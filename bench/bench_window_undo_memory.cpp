// Peak memory of the undo history, measured on the real window offscreen.
//
// 1000 pencil strokes, each inside its own 40 × 40 box, fill the history to
// its 999 snapshots (the snapshot taken before the first stroke gives way),
// then 999 undos must bring back the picture as the first stroke left it.
// Each picture size runs in a child process of its own, so that its peak
// resident memory is its own; the counters give that peak above the empty
// program (the window shown with its start picture, before any drawing).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QToolButton>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "WindowBench.h"
#include "graphics/TBitmap.h"

namespace {
struct Result {
  double emptyMB = 0;
  double peakMB = 0;
  int undos = 0;
  bool exact = false;
  bool errors = false;
};

std::uint64_t pictureHash(const TBitmap& b) {
  std::vector<std::uint8_t> row(b.RowBytes());
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < b.Height(); ++y) {
    b.ReadRow(y, row.data());
    for (std::uint8_t v : row) h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

Result measure(int width, int height) {
  OffscreenProgram program("bench_window_undo_memory");
  Tfrmpikolor& window = program.window;
  Result r;
  r.emptyMB = peakResidentMB();

  if (width != 809 || height != 529) {
    window.imgkresleni->setBitmap(std::make_unique<TBitmap>(width, height, 24, 0xFFFFFF));
  }
  window.tlbtuzka->click();
  ImageControl* img = window.imgkresleni;
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  std::uint64_t afterFirst = 0;
  for (int stroke = 0; stroke < 1000; ++stroke) {
    const int bx = next(width - 40), by = next(height - 40);
    mouse(img, QEvent::MouseButtonPress, bx + next(40), by + next(40), Qt::LeftButton, Qt::LeftButton);
    for (int m = 0; m < 6; ++m) {
      mouse(img, QEvent::MouseMove, bx + next(40), by + next(40), Qt::NoButton, Qt::LeftButton);
    }
    mouse(img, QEvent::MouseButtonRelease, bx + next(40), by + next(40), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    if (stroke == 0) afterFirst = pictureHash(img->Bitmap());
  }
  while (window.tlbzpet->isEnabled() && r.undos < 2000) {
    window.tlbzpet->click();
    ++r.undos;
  }
  QApplication::processEvents();
  r.peakMB = peakResidentMB();
  r.exact = pictureHash(img->Bitmap()) == afterFirst;
  r.errors = program.failed;
  return r;
}

void BM_UndoHistoryPeakMemory(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const double limitMB = width == 809 ? 128 : 256;
  Result r;
  for (auto _ : state) r = measureInChild<Result>([&] { return measure(width, height); });
  state.counters["empty_MB"] = r.emptyMB;
  state.counters["peak_MB"] = r.peakMB;
  state.counters["above_empty_MB"] = r.peakMB - r.emptyMB;
  state.counters["limit_MB"] = limitMB;
  state.counters["undos"] = r.undos;
  state.counters["exact"] = r.exact;
  if (r.errors) {
    state.SkipWithError("the measuring process failed");
  } else if (!r.exact || r.undos != 999) {
    state.SkipWithError("999 undos did not end on the first stroke's picture");
  } else if (r.peakMB - r.emptyMB > limitMB) {
    state.SkipWithError("peak memory above the limit");
  }
}
BENCHMARK(BM_UndoHistoryPeakMemory)
    ->Args({809, 529})
    ->Args({4000, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
