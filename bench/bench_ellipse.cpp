// The ellipse tool's preview on a large picture: one inverting dashed
// ellipse drawn and taken away again (what every pointer move costs), beside
// whole-picture baselines on the same 4000 × 3000 24-bit drawn-on picture:
// FillSpan over every row, and the flood fill of all of it. The preview's
// cost should follow the ellipse's perimeter, far below either baseline. The
// flood fill of a blank picture, which paints whole one-colour tiles at once,
// is shown beside them.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A white picture with a black speck in every tile, as after some drawing:
// no tile is shared or of one colour.
std::unique_ptr<TBitmap> drawnOnPicture() {
  auto picture = std::make_unique<TBitmap>(kWidth, kHeight, 24, 0xFFFFFF);
  for (int y = 5; y < kHeight; y += TBitmap::kTile) {
    for (int x = 5; x < kWidth; x += TBitmap::kTile) picture->SetPixelValue(x, y, 0);
  }
  return picture;
}

// range(0): the box's inset from the picture's edges; 0 is the largest
// ellipse that fits, 1000 one of 2000 × 1500, 1900 one of 200 × 150.
void BM_EllipsePreviewPair(benchmark::State& state) {
  const int inset = static_cast<int>(state.range(0));
  auto picture = drawnOnPicture();
  TCanvas& canvas = picture->Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psDash;
  canvas.Pen.Mode = pmNotXor;
  canvas.Brush.SetStyle(bsClear);
  const int x1 = inset, y1 = inset * kHeight / kWidth;
  const int x2 = kWidth - inset, y2 = kHeight - y1;
  // As during a drag, each pair is for a box other than the one before it
  // (here one pixel smaller or larger), so no work of the previous pair is
  // reused.
  int shrink = 0;
  for (auto _ : state) {
    shrink ^= 1;
    canvas.Ellipse(x1, y1, x2 - shrink, y2 - shrink);
    canvas.Ellipse(x1, y1, x2 - shrink, y2 - shrink);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EllipsePreviewPair)->Arg(0)->Arg(1000)->Arg(1900)->Unit(benchmark::kMicrosecond);

// A real outline with the widest pen, for comparison with the preview.
void BM_EllipseWidePen(benchmark::State& state) {
  TBitmap picture(kWidth, kHeight, 24, 0xFFFFFF);
  TCanvas& canvas = picture.Canvas();
  canvas.Pen.Width = 15;
  canvas.Brush.SetStyle(bsClear);
  for (auto _ : state) {
    canvas.Ellipse(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EllipseWidePen)->Unit(benchmark::kMicrosecond);

// Baseline: every pixel of the picture written with FillSpan, row by row.
void BM_FillSpanWholePicture(benchmark::State& state) {
  TBitmap picture(kWidth, kHeight, 24, 0xFFFFFF);
  std::uint32_t value = 0;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) picture.FillSpan(y, 0, kWidth, value, TRop2::Copy);
    value ^= 0xFF0000;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillSpanWholePicture)->Unit(benchmark::kMicrosecond);

// Baseline: the flood fill of the whole picture, flipping between white and
// red so that every run fills all of it. range(0) 1: the drawn-on picture,
// which the fill compares and paints pixel by pixel; 0: a blank picture,
// whose one-colour tiles the fill paints a tile at a time.
void BM_FloodFillWholePicture(benchmark::State& state) {
  const auto owned = state.range(0) != 0 ? drawnOnPicture() : std::make_unique<TBitmap>(kWidth, kHeight, 24, 0xFFFFFF);
  TBitmap& picture = *owned;
  TCanvas& canvas = picture.Canvas();
  bool white = true;
  for (auto _ : state) {
    canvas.Brush.SetColor(white ? rgbColor(255, 0, 0) : clWhite);
    canvas.FloodFill(kWidth / 2, kHeight / 2, white ? clWhite : rgbColor(255, 0, 0), fsSurface);
    white = !white;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillWholePicture)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
