// Reading and writing an 8000 × 6000 24-bit BMP, beside its baselines: a
// memcpy of the same bytes, and Qt's BMP reader on the same data (when Qt is
// linked in). The run ends with the ratios to the baselines.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/TPicture.h"

#ifdef PIKOLOR_BENCH_QT
#include <QImage>
#include <QImageReader>
#endif

namespace {
constexpr int kWidth = 8000, kHeight = 6000;

// The file's bytes: a picture with varied pixels, so nothing is uniform.
const std::vector<std::uint8_t>& fileBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    TBitmap bmp(kWidth, kHeight, 24);
    std::vector<std::uint8_t> row(bmp.RowBytes());
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        row[i] = static_cast<std::uint8_t>(seed >> 24);
      }
      bmp.WriteRow(y, row.data());
    }
    return encodeBmp(bmp);
  }();
  return bytes;
}

const std::string& filePath() {
  static const std::string path = [] {
    const std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const std::string p = (dir / "pikolor-bench-8000x6000.bmp").string();
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(fileBytes().data(), 1, fileBytes().size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_Memcpy(benchmark::State& state) {
  const auto& src = fileBytes();
  std::vector<std::uint8_t> dst(src.size(), 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same copy into memory fresh from the system, as a reader's new
// picture is: the page faults of a first touch included.
void BM_MemcpyFresh(benchmark::State& state) {
  const auto& src = fileBytes();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> dst(new std::uint8_t[src.size()]);
    std::memcpy(dst.get(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.get());
    benchmark::ClobberMemory();
    state.PauseTiming();
    dst.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading into memory the program has used before (the steady state of a
// program that opens pictures), and into memory fresh from the system (its
// first picture: every page of the new picture is faulted in).
void readBmpBench(benchmark::State& state, bool fresh) {
  const auto& src = fileBytes();
  {
    TBitmap warmUp;
    readBmp(src.data(), src.size(), warmUp);
  }
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      malloc_trim(0);  // give freed memory back to the system
      state.ResumeTiming();
    }
    auto bmp = std::make_unique<TBitmap>();
    readBmp(src.data(), src.size(), *bmp);
    benchmark::DoNotOptimize(bmp.get());
    state.PauseTiming();
    bmp.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
void BM_ReadBmp(benchmark::State& state) { readBmpBench(state, false); }
void BM_ReadBmpFreshMemory(benchmark::State& state) { readBmpBench(state, true); }
BENCHMARK(BM_ReadBmpFreshMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteBmp(benchmark::State& state) {
  const auto& src = fileBytes();
  TBitmap bmp;
  readBmp(src.data(), src.size(), bmp);
  std::vector<std::uint8_t> out(src.size(), 1);
  for (auto _ : state) {
    std::size_t at = 0;
    writeBmp(bmp, [&](const std::uint8_t* d, std::size_t n) {
      std::memcpy(out.data() + at, d, n);
      at += n;
    });
    benchmark::DoNotOptimize(out.data());
    if (at != src.size()) state.SkipWithError("wrong size written");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole open command's file reading, from a file in the page cache.
void BM_LoadFromFile(benchmark::State& state) {
  const std::string& path = filePath();
  TPicture().LoadFromFile(path);  // warm up
  for (auto _ : state) {
    auto picture = std::make_unique<TPicture>();
    picture->LoadFromFile(path);
    benchmark::DoNotOptimize(&picture->Bitmap());
    state.PauseTiming();
    picture.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef PIKOLOR_BENCH_QT
void BM_QImageRead(benchmark::State& state) {
  const auto& src = fileBytes();
  QImage().loadFromData(src.data(), static_cast<int>(src.size()), "BMP");  // warm up
  for (auto _ : state) {
    auto image = std::make_unique<QImage>();
    if (!image->loadFromData(src.data(), static_cast<int>(src.size()), "BMP")) {
      state.SkipWithError("QImage could not read the file");
      break;
    }
    benchmark::DoNotOptimize(image->constBits());
    state.PauseTiming();
    image.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_QImageRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageLoadFile(benchmark::State& state) {
  const QString path = QString::fromStdString(filePath());
  QImage(path, "BMP");  // warm up
  for (auto _ : state) {
    auto image = std::make_unique<QImage>();
    if (!image->load(path, "BMP")) {
      state.SkipWithError("QImage could not read the file");
      break;
    }
    benchmark::DoNotOptimize(image->constBits());
    state.PauseTiming();
    image.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QImageLoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Prints the usual table, then each measurement against its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [this](const char* what, const char* base) {
      if (!times_.count(what) || !times_.count(base)) return;
      std::printf("%-22s / %-18s = %.2f\n", what, base, times_[what] / times_[base]);
    };
    std::printf("\nRatios (real time):\n");
    ratio("BM_ReadBmp", "BM_Memcpy");
    ratio("BM_ReadBmpFreshMemory", "BM_MemcpyFresh");
    ratio("BM_WriteBmp", "BM_Memcpy");
    ratio("BM_ReadBmp", "BM_QImageRead");
    ratio("BM_ReadBmpFreshMemory", "BM_QImageRead");
    ratio("BM_LoadFromFile", "BM_QImageLoadFile");
  }

 private:
  std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
#ifdef PIKOLOR_BENCH_QT
  QImageReader::setAllocationLimit(0);  // Qt refuses pictures over 128 MB by default
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove(filePath(), ec);
  return 0;
}
