// Reading and writing PNG files, beside their baselines.
//
// Reading: a 6000 × 4000 photo-like picture (smooth colour with grain,
// written by libpng at level 6, every row with the filter that suits it)
// opened as the program opens it, its
// reduced decode for the preview pane, libpng's simplified reader on the
// same file, and the file's compressed stream inflated alone by zlib and by
// ISA-L's inflater, the reader's, which the open cannot go below.
// Writing: a 4000 × 3000 drawing (white, lines, outlines and filled
// figures in a few colours) saved as the program saves it, beside libpng
// writing the same rows at zlib levels 6 and 9 with its own filter choice,
// as programs that save through libpng do. Each write reports the file's
// size.
#include <benchmark/benchmark.h>
#include <isa-l/igzip_lib.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "picture/PngCodec.h"
#include "picture/RgbRow.h"
#include "picture/TPicture.h"

namespace {
std::string scratchPath(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return (dir / name).string();
}

// The bitmap as libpng writes it at that level with its own choice of
// filter for each row, as most programs' files are.
std::vector<std::uint8_t> libpngFile(const TBitmap& b, int level) {
  std::vector<std::uint8_t> out, rgb(static_cast<std::size_t>(b.Width()) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), d, d + n);
      },
      nullptr);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(b.Width()), static_cast<png_uint_32>(b.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < b.Height(); ++y) {
    toRgbRow(b, y, rgb.data());
    png_write_row(png, rgb.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

const TBitmap& photo() {
  static const TBitmap* bmp = [] {
    auto* b = new TBitmap(6000, 4000, 24);
    std::vector<std::uint8_t> row(b->RowBytes());
    std::uint32_t seed = 99;
    for (int y = 0; y < 4000; ++y) {
      for (int x = 0; x < 6000; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>(seed >> 29) - 4;
        const double u = x / 6000.0, v = y / 4000.0;
        const auto ch = [&](double phase) {
          const double s = 0.5 + 0.5 * std::sin(7 * u + 5 * v * v + phase) * std::cos(3 * v - 4 * u * u + phase);
          return static_cast<std::uint8_t>(std::clamp(static_cast<int>(s * 255) + grain, 0, 255));
        };
        row[3 * x] = ch(0.0);
        row[3 * x + 1] = ch(2.0);
        row[3 * x + 2] = ch(4.0);
      }
      b->WriteRow(y, row.data());
    }
    return b;
  }();
  return *bmp;
}

const std::string& photoFile() {
  static const std::string path = [] {
    const std::string p = scratchPath("pikolor-bench-photo.png");
    const std::vector<std::uint8_t> bytes = libpngFile(photo(), 6);
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_OpenPng(benchmark::State& state) {
  const std::string& path = photoFile();
  for (auto _ : state) {
    auto b = loadPictureFile(path);
    benchmark::DoNotOptimize(b->PixelValue(5999, 3999));
  }
}
BENCHMARK(BM_OpenPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The pane's room (a screen) and a small pane.
void BM_PreviewPng(benchmark::State& state) {
  const std::string& path = photoFile();
  for (auto _ : state) {
    TBitmap out;
    int w = 0, h = 0;
    loadPicturePreview(path, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), out, w, h);
    benchmark::DoNotOptimize(out.Width());
  }
}
BENCHMARK(BM_PreviewPng)->Arg(1920)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibpngSimplifiedRead(benchmark::State& state) {
  const std::string& path = photoFile();
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_file(&image, path.c_str());
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.back());
  }
}
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The photo's compressed stream: its IDAT chunks' data, one after the other.
const std::vector<std::uint8_t>& photoStream() {
  static const std::vector<std::uint8_t> stream = [] {
    std::vector<std::uint8_t> file;
    FILE* f = std::fopen(photoFile().c_str(), "rb");
    std::uint8_t buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) file.insert(file.end(), buf, buf + n);
    std::fclose(f);
    std::vector<std::uint8_t> s;
    for (std::size_t p = 8; p + 12 <= file.size();) {
      const std::uint32_t len =
          (std::uint32_t{file[p]} << 24) | (file[p + 1] << 16) | (file[p + 2] << 8) | file[p + 3];
      if (std::memcmp(&file[p + 4], "IDAT", 4) == 0) s.insert(s.end(), &file[p + 8], &file[p + 8] + len);
      p += 12 + len;
    }
    return s;
  }();
  return stream;
}

void BM_InflateOnly(benchmark::State& state) {
  std::vector<std::uint8_t> stream = photoStream();
  std::vector<std::uint8_t> window(std::size_t{1} << 20);
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
      z.next_out = window.data();
      z.avail_out = static_cast<uInt>(window.size());
      rc = inflate(&z, Z_NO_FLUSH);
    }
    inflateEnd(&z);
    benchmark::DoNotOptimize(window[0]);
  }
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same stream through ISA-L's inflater, which the reader uses: the
// floor of the program's open.
void BM_InflateOnlyIsal(benchmark::State& state) {
  std::vector<std::uint8_t> stream = photoStream();
  std::vector<std::uint8_t> window(std::size_t{1} << 20);
  auto s = std::make_unique<inflate_state>();
  for (auto _ : state) {
    isal_inflate_init(s.get());
    s->crc_flag = ISAL_ZLIB;
    s->next_in = stream.data();
    s->avail_in = static_cast<std::uint32_t>(stream.size());
    while (s->block_state != ISAL_BLOCK_FINISH) {
      s->next_out = window.data();
      s->avail_out = static_cast<std::uint32_t>(window.size());
      if (isal_inflate(s.get()) != ISAL_DECOMP_OK || s->avail_out == window.size()) break;
    }
    benchmark::DoNotOptimize(window[0]);
  }
}
BENCHMARK(BM_InflateOnlyIsal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

const TBitmap& drawing() {
  static const TBitmap* bmp = [] {
    auto* b = new TBitmap(4000, 3000, 24, 0xFFFFFF);
    TCanvas& c = b->Canvas();
    const TColor colours[] = {clBlack, 0x0000FF, 0x00AA00, 0xFF0000, 0x00CCFF, 0x808080};
    std::uint32_t seed = 3;
    const auto next = [&seed](int n) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 600; ++i) {
      c.Pen.Color = colours[next(6)];
      c.Pen.Width = 1 + next(8);
      c.Brush.SetStyle(next(3) == 0 ? bsSolid : bsClear);
      c.Brush.SetColor(colours[next(6)]);
      const int x = next(4000), y = next(3000), w = 20 + next(600), h = 20 + next(400);
      switch (next(3)) {
        case 0:
          c.MoveTo(x, y);
          c.LineTo(next(4000), next(3000));
          break;
        case 1: c.Rectangle(x, y, x + w, y + h); break;
        default: c.Ellipse(x, y, x + w, y + h); break;
      }
    }
    return b;
  }();
  return *bmp;
}

void BM_SavePng(benchmark::State& state) {
  const TBitmap& b = drawing();
  const std::string path = scratchPath("pikolor-bench-drawing.png");
  for (auto _ : state) savePictureFile(b, path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibpngWrite(benchmark::State& state) {
  const TBitmap& b = drawing();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = libpngFile(b, static_cast<int>(state.range(0))).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LibpngWrite)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
