// Reading and writing 6000 × 4000 pictures as JPEG, WebP and GIF, and the
// previews of them, beside TurboJPEG's own decode of the same JPEG into one
// buffer (what the library alone costs). Before the runs it prints each
// reader's peak memory against the bitmap it makes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>
#include <webp/encode.h>

#include "graphics/TBitmap.h"
#include "picture/GifCodec.h"
#include "picture/JpegCodec.h"
#include "picture/WebpCodec.h"

namespace {
constexpr int kWidth = 6000, kHeight = 4000;
// The preview pane's picture box.
constexpr int kPreviewBox = 256;

using Bytes = std::vector<std::uint8_t>;

// A photo: smooth colour waves with fine grain, B, G, R rows.
void photoRow(int y, std::uint8_t* bgr) {
  std::uint32_t seed = static_cast<std::uint32_t>(y) * 2654435761u;
  for (int x = 0; x < kWidth; ++x) {
    seed = seed * 1664525u + 1013904223u;
    const int grain = static_cast<int>(seed >> 29) - 4;
    const double u = x / 500.0, v = y / 400.0;
    const int r = static_cast<int>(128 + 100 * std::sin(u + 0.5 * std::cos(v))) + grain;
    const int g = static_cast<int>(128 + 100 * std::sin(v * 1.3 + u * 0.4)) + grain;
    const int b = static_cast<int>(128 + 100 * std::cos(u * 0.7 - v)) + grain;
    bgr[3 * x] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    bgr[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    bgr[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
  }
}

// A drawing: white, with lines and filled shapes in a few colours.
const TBitmap& drawing() {
  static const std::unique_ptr<TBitmap> bmp = [] {
    auto b = std::make_unique<TBitmap>(kWidth, kHeight, 24, 0xFFFFFF);
    const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x0000FF, 0x00A000, 0xFFD700};
    for (int i = 0; i < 400; ++i) {
      const int y = (i * 97) % kHeight, x0 = (i * 53) % (kWidth / 2);
      b->FillSpan(y, x0, x0 + kWidth / 2, colours[i % 5], TRop2::Copy);
      for (int k = 0; k < 60; ++k) b->FillSpan((y + k) % kHeight, x0, x0 + 40, colours[(i + 1) % 5], TRop2::Copy);
    }
    return b;
  }();
  return *bmp;
}

const TBitmap& photo() {
  static const std::unique_ptr<TBitmap> bmp = [] {
    auto b = std::make_unique<TBitmap>(kWidth, kHeight, 24);
    std::vector<std::uint8_t> row(b->RowBytes());
    for (int y = 0; y < kHeight; ++y) {
      photoRow(y, row.data());
      b->WriteRow(y, row.data());
    }
    return b;
  }();
  return *bmp;
}

Bytes encodedWith(void (*write)(const TBitmap&, const ByteSink&), const TBitmap& bmp) {
  Bytes out;
  write(bmp, [&out](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
  return out;
}

// The photo as a camera writes it: quality 90, colour at half resolution;
// and as the web often has it, progressive.
Bytes photoJpeg(bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(3 * kWidth);
  for (int y = 0; y < kHeight; ++y) {
    photoRow(y, row.data());
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}
const Bytes& cameraJpeg() {
  static const Bytes bytes = photoJpeg(false);
  return bytes;
}
const Bytes& progressiveJpeg() {
  static const Bytes bytes = photoJpeg(true);
  return bytes;
}

// The photo as the web has it: lossy WebP at libwebp's default quality.
const Bytes& lossyWebp() {
  static const Bytes bytes = [] {
    std::vector<std::uint8_t> bgr(3 * static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) photoRow(y, bgr.data() + 3 * static_cast<std::size_t>(y) * kWidth);
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeBGR(bgr.data(), kWidth, kHeight, 3 * kWidth, 75, &out);
    Bytes b(out, out + size);
    WebPFree(out);
    return b;
  }();
  return bytes;
}
const Bytes& losslessWebp() {
  static const Bytes bytes = encodedWith(writeWebp, drawing());
  return bytes;
}
const Bytes& drawingGif() {
  static const Bytes bytes = encodedWith(writeGif, drawing());
  return bytes;
}

using Reader = void (*)(const std::uint8_t*, std::size_t, TBitmap&);
using PreviewReader = void (*)(const std::uint8_t*, std::size_t, int, int, TBitmap&, int&, int&);

// Each read into memory fresh from the system, as an open's new picture is.
void readBench(benchmark::State& state, Reader read, const Bytes& file) {
  {
    TBitmap warmUp;
    read(file.data(), file.size(), warmUp);
  }
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    auto bmp = std::make_unique<TBitmap>();
    state.ResumeTiming();
    read(file.data(), file.size(), *bmp);
    benchmark::DoNotOptimize(bmp.get());
    state.PauseTiming();
    bmp.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
}

void previewBench(benchmark::State& state, PreviewReader preview, const Bytes& file) {
  for (auto _ : state) {
    TBitmap bmp;
    int w = 0, h = 0;
    preview(file.data(), file.size(), kPreviewBox, kPreviewBox, bmp, w, h);
    benchmark::DoNotOptimize(&bmp);
  }
}

void writeBench(benchmark::State& state, void (*write)(const TBitmap&, const ByteSink&), const TBitmap& bmp) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    write(bmp, [&bytes](const std::uint8_t*, std::size_t n) { bytes += n; });
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// TurboJPEG's decode into one buffer: into memory fresh from the system
// each time (as a picture opened is; its pages are faulted in), and into a
// buffer used before.
void turboJpegDecode(benchmark::State& state, bool fresh) {
  const Bytes& file = cameraJpeg();
  tjhandle tj = tjInitDecompress();
  const std::size_t bytes = 3 * static_cast<std::size_t>(kWidth) * kHeight;
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[bytes]);
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      out.reset();
      malloc_trim(0);
      out.reset(new std::uint8_t[bytes]);
      state.ResumeTiming();
    }
    if (tjDecompress2(tj, file.data(), file.size(), out.get(), kWidth, 0, kHeight, TJPF_BGR, 0) != 0) {
      state.SkipWithError(tjGetErrorStr2(tj));
      break;
    }
    benchmark::DoNotOptimize(out.get());
  }
  tjDestroy(tj);
}
void BM_TurboJpegDecode(benchmark::State& s) { turboJpegDecode(s, false); }
void BM_TurboJpegDecodeFreshMemory(benchmark::State& s) { turboJpegDecode(s, true); }

void BM_ReadJpeg(benchmark::State& s) { readBench(s, readJpeg, cameraJpeg()); }

// An open through the window: rows reported until those it shows are there.
constexpr int kRowsInSight = 600;
void readJpegShowingTop(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  readJpegRows(data, size, out, [](const TBitmap&, int rows) { return rows < kRowsInSight; });
}
void BM_ReadJpegShowingTop(benchmark::State& s) { readBench(s, readJpegShowingTop, cameraJpeg()); }

// The time from the start of such a read until the rows in sight are there.
void BM_JpegRowsInSight(benchmark::State& state) {
  const Bytes& file = cameraJpeg();
  for (auto _ : state) {
    malloc_trim(0);
    TBitmap bmp;
    const auto start = std::chrono::steady_clock::now();
    auto inSight = start;
    readJpegRows(file.data(), file.size(), bmp, [&](const TBitmap&, int rows) {
      if (rows < kRowsInSight) return true;
      inSight = std::chrono::steady_clock::now();
      return false;
    });
    state.SetIterationTime(std::chrono::duration<double>(inSight - start).count());
  }
}
void BM_JpegPreview(benchmark::State& s) { previewBench(s, readJpegPreview, cameraJpeg()); }
void BM_ReadJpegProgressive(benchmark::State& s) { readBench(s, readJpeg, progressiveJpeg()); }
void BM_JpegPreviewProgressive(benchmark::State& s) { previewBench(s, readJpegPreview, progressiveJpeg()); }
void BM_WriteJpegPhoto(benchmark::State& s) { writeBench(s, writeJpeg, photo()); }
void BM_ReadWebpLossy(benchmark::State& s) { readBench(s, readWebp, lossyWebp()); }
void BM_ReadWebpLossless(benchmark::State& s) { readBench(s, readWebp, losslessWebp()); }
void BM_WebpPreview(benchmark::State& s) { previewBench(s, readWebpPreview, lossyWebp()); }
void BM_WriteWebpDrawing(benchmark::State& s) { writeBench(s, writeWebp, drawing()); }
void BM_ReadGif(benchmark::State& s) { readBench(s, readGif, drawingGif()); }
void BM_GifPreview(benchmark::State& s) { previewBench(s, readGifPreview, drawingGif()); }
void BM_WriteGifDrawing(benchmark::State& s) { writeBench(s, writeGif, drawing()); }
void BM_WriteGifPhoto(benchmark::State& s) { writeBench(s, writeGif, photo()); }

BENCHMARK(BM_TurboJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecodeFreshMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpegShowingTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRowsInSight)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpegProgressive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPreviewProgressive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJpegPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWebpLossy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWebpLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWebpDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGifDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGifPhoto)->Unit(benchmark::kMillisecond)->Iterations(2);

// This process's resident memory and its peak since the peak was last
// reset, in bytes.
long statusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key))) * 1024;
  }
  return -1;
}

// Peak memory of one read beyond what was resident before it, against the
// bitmap's own tile storage.
void printPeak(const char* name, Reader read, const Bytes& file) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the resident size
  const long before = statusBytes("VmRSS:");
  TBitmap bmp;
  read(file.data(), file.size(), bmp);
  const long peak = statusBytes("VmHWM:");
  const std::uint64_t tiles = static_cast<std::uint64_t>((bmp.Width() + 63) / 64) * ((bmp.Height() + 63) / 64);
  const double bitmap = static_cast<double>(tiles * 64 * 64 * bmp.BitsPerPixel() / 8);
  std::printf("peak memory %-14s %7.1f MB over the bitmap's %6.1f MB: %.2f x\n", name, (peak - before) / 1e6,
              bitmap / 1e6, (peak - before) / bitmap);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The files first, so their making is not counted in the peaks.
  cameraJpeg();
  progressiveJpeg();
  lossyWebp();
  losslessWebp();
  drawingGif();
  printPeak("JPEG", readJpeg, cameraJpeg());
  printPeak("JPEG progressive", readJpeg, progressiveJpeg());
  printPeak("WebP lossy", readWebp, lossyWebp());
  printPeak("WebP lossless", readWebp, losslessWebp());
  printPeak("GIF", readGif, drawingGif());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
