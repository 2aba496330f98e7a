// Flood fill and CopyRect beside the plain memory operations of the same
// number of bytes: the fill of a whole one-colour 24-bit picture against
// std::fill, an 800 × 500 copy between two 24-bit bitmaps against memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

// The whole picture flips between white and red, so every run fills all of it.
void BM_FloodFillWhole(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TBitmap bmp(w, h, 24, 0xFFFFFF);
  TCanvas& canvas = bmp.Canvas();
  bool white = true;
  for (auto _ : state) {
    canvas.Brush.SetColor(white ? rgbColor(255, 0, 0) : clWhite);
    canvas.FloodFill(w / 2, h / 2, white ? clWhite : rgbColor(255, 0, 0), fsSurface);
    white = !white;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w) * h * 3);
}
BENCHMARK(BM_FloodFillWhole)->Args({809, 529})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

// As the editor's fill drag: the picture is restored from a shared snapshot
// before each fill, so every tile is copied on its first write.
void BM_FloodFillFromSnapshot(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TBitmap snapshot(w, h, 24, 0xFFFFFF);
  snapshot.SetPixelValue(0, 0, 0);  // one private tile, the rest shared as after an edit
  TBitmap bmp(1, 1);
  for (auto _ : state) {
    bmp.Assign(snapshot);
    bmp.Canvas().Brush.SetColor(rgbColor(255, 0, 0));
    bmp.Canvas().FloodFill(w / 2, h / 2, clWhite, fsSurface);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w) * h * 3);
}
BENCHMARK(BM_FloodFillFromSnapshot)->Args({809, 529})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void BM_StdFillSameBytes(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 3;
  std::vector<std::uint8_t> buffer(bytes);
  std::uint8_t value = 0;
  for (auto _ : state) {
    std::fill(buffer.begin(), buffer.end(), value++);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StdFillSameBytes)->Args({809, 529})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

// range(0): 0 plain, 1 mirrored left to right.
void BM_CopyRect800x500(benchmark::State& state) {
  const bool mirrored = state.range(0) != 0;
  TBitmap src(809, 529, 24, 0);
  for (int y = 0; y < 529; ++y) src.FillSpan(y, 0, 809, static_cast<std::uint32_t>(y * 0x010203), TRop2::Copy);
  TBitmap dst(800, 500, 24, 0xFFFFFF);
  const TRect from = mirrored ? TRect{804, 3, 4, 503} : TRect{5, 3, 805, 503};
  for (auto _ : state) {
    dst.Canvas().CopyRect({0, 0, 800, 500}, src.Canvas(), from);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 800 * 500 * 3);
}
BENCHMARK(BM_CopyRect800x500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
  const std::size_t bytes = 800 * 500 * 3;
  std::vector<std::uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
