// The pencil's stroke, the hot path of every pointer move, against the bare
// cost of writing as many pixels with FillSpan at the same places.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

namespace {

constexpr int kWidth = 809, kHeight = 529, kPoints = 200;

// A pointer path: steps of up to 12 pixels, kept inside the picture.
std::vector<TPoint> pointerPath() {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> step(-12, 12);
  std::vector<TPoint> pts;
  TPoint p{kWidth / 2, kHeight / 2};
  for (int i = 0; i < kPoints; ++i) {
    pts.push_back(p);
    p.x = std::clamp(p.x + step(rng), 10, kWidth - 10);
    p.y = std::clamp(p.y + step(rng), 10, kHeight - 10);
  }
  return pts;
}

// The pencil's calls for one move: a dot at p, then the segment to q.
__attribute__((noinline)) void pencilMove(TCanvas& c, TPoint p, TPoint q) {
  c.MoveTo(p.x, p.y);
  c.LineTo(p.x, p.y);
  c.MoveTo(p.x, p.y);
  c.LineTo(q.x, q.y);
}

void setPencil(TCanvas& c, int width) {
  c.Pen.Width = width;
  c.Pen.Color = rgbColor(200, 30, 10);
  c.Pen.Style = psSolid;
  c.Pen.Mode = pmCopy;
}

// Pixels each LineTo of the stroke writes, measured by inverting each call
// alone on a white copy of the picture.
std::vector<long> pixelsPerCall(int width, const std::vector<TPoint>& pts) {
  TBitmap white(kWidth, kHeight, 24, 0xFFFFFF), scratch(kWidth, kHeight);
  std::vector<long> counts;
  auto measure = [&](TPoint from, TPoint to) {
    scratch.Assign(white);
    TCanvas& c = scratch.Canvas();
    setPencil(c, width);
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clBlack;
    c.MoveTo(from.x, from.y);
    c.LineTo(to.x, to.y);
    long n = 0;
    for (int y = std::max(0, std::min(from.y, to.y) - width); y <= std::min(kHeight - 1, std::max(from.y, to.y) + width); ++y)
      for (int x = std::max(0, std::min(from.x, to.x) - width); x <= std::min(kWidth - 1, std::max(from.x, to.x) + width); ++x)
        n += scratch.PixelValue(x, y) != 0xFFFFFF;
    counts.push_back(n);
  };
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    measure(pts[i], pts[i]);
    measure(pts[i], pts[i + 1]);
  }
  return counts;
}

void BM_PencilStroke(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const std::vector<TPoint> pts = pointerPath();
  TBitmap picture(kWidth, kHeight, 24, 0xFFFFFF);
  TCanvas& c = picture.Canvas();
  setPencil(c, width);
  long pixels = 0;
  for (long n : pixelsPerCall(width, pts)) pixels += n;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) pencilMove(c, pts[i], pts[i + 1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels/stroke"] = static_cast<double>(pixels);
}
BENCHMARK(BM_PencilStroke)->Arg(15)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same number of pixels per call, written as spans of the pen's width
// centred on the call's first point.
__attribute__((noinline)) void fillLikeCall(TBitmap& picture, TPoint p, int width, long pixels, std::uint32_t value) {
  for (int y = p.y - width / 2; pixels > 0; ++y) {
    const int len = static_cast<int>(std::min<long>(pixels, width));
    picture.FillSpan(y, p.x - width / 2, p.x - width / 2 + len, value, TRop2::Copy);
    pixels -= len;
  }
}

void BM_FillSpanBaseline(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const std::vector<TPoint> pts = pointerPath();
  const std::vector<long> counts = pixelsPerCall(width, pts);
  TBitmap picture(kWidth, kHeight, 24, 0xFFFFFF);
  const std::uint32_t value = picture.ColorToValue(rgbColor(200, 30, 10));
  long pixels = 0;
  for (long n : counts) pixels += n;
  for (auto _ : state) {
    for (std::size_t k = 0; k < counts.size(); ++k) fillLikeCall(picture, pts[k / 2], width, counts[k], value);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels/stroke"] = static_cast<double>(pixels);
}
BENCHMARK(BM_FillSpanBaseline)->Arg(15)->Arg(1)->Unit(benchmark::kMicrosecond);

// The marquee and figure previews: a dotted inverting rectangle over most of
// the picture and a dashed inverting line, each drawn twice per move.
void BM_InvertingPreviews(benchmark::State& state) {
  TBitmap picture(kWidth, kHeight, 24, 0xFFFFFF);
  TCanvas& c = picture.Canvas();
  c.Pen.Mode = pmNotXor;
  c.Brush.SetStyle(bsClear);
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      c.Pen.Style = psDot;
      c.Rectangle(12, 9, kWidth - 20, kHeight - 15);
      c.Pen.Style = psDash;
      c.MoveTo(-30, 700);
      c.LineTo(kWidth + 40, -60);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InvertingPreviews)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
