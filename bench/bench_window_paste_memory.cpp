// Peak memory and time of a paste of a large picture from another program,
// measured on the real window offscreen.
//
// The clipboard holds a PNG of the given size (as another program puts it
// there: its bytes, to be decoded); "vlož" and a click place it. The paste
// reads the clipboard twice, each time decoding the picture and moving it
// into a bitmap a band at a time, so that at no time are the decoded image
// and the bitmap both held whole. Each size runs in a child process of its
// own; the counters give the peak resident memory above the program before
// the paste, beside what the decoded image alone takes (4 bytes a pixel),
// and the time of the whole paste.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>

#include "WindowBench.h"
#include "graphics/TBitmap.h"

namespace {
struct Result {
  double beforeMB = 0;
  double peakMB = 0;
  double pasteMs = 0;
  bool placed = false;
  bool errors = false;
};

TColor sourceColor(int x, int y) { return rgbColor(x & 255, y & 255, (x / 256 * 16 + y / 256) & 255); }

QByteArray png(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const TColor c = sourceColor(x, y);
      row[x] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG", 80);
  return bytes;
}

Result measure(int width, int height) {
  OffscreenProgram program("bench_window_paste_memory");
  Tfrmpikolor& window = program.window;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/png"), png(width, height));
  QGuiApplication::clipboard()->setMimeData(data);
  QApplication::processEvents();
  forgetPeakResident();
  Result r;
  r.beforeMB = peakResidentMB();

  QElapsedTimer clock;
  clock.start();
  window.menuvloz->trigger();
  ImageControl* img = window.imgkresleni;
  mouse(img, QEvent::MouseMove, 10, 20, Qt::NoButton, Qt::NoButton);
  mouse(img, QEvent::MouseButtonPress, 10, 20, Qt::LeftButton, Qt::LeftButton);
  mouse(img, QEvent::MouseButtonRelease, 10, 20, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  r.pasteMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  r.peakMB = peakResidentMB();
  const TBitmap& picture = img->Bitmap();
  r.placed = picture.PixelColor(10, 20) == sourceColor(0, 0) &&
             picture.PixelColor(808, 528) == sourceColor(798, 508);
  r.errors = program.failed;
  return r;
}

void BM_PasteOfALargePicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const double decodedMB = 4.0 * width * height / (1 << 20);
  Result r;
  for (auto _ : state) r = measureInChild<Result>([&] { return measure(width, height); });
  state.counters["decoded_image_MB"] = decodedMB;
  state.counters["above_before_MB"] = r.peakMB - r.beforeMB;
  state.counters["paste_ms"] = r.pasteMs;
  if (r.errors) {
    state.SkipWithError("the paste failed");
  } else if (!r.placed) {
    state.SkipWithError("the picture was not placed where the outline was");
  } else if (r.peakMB - r.beforeMB > decodedMB * 1.1 + 16) {
    state.SkipWithError("the paste held more than the decoded image");
  }
}
BENCHMARK(BM_PasteOfALargePicture)
    ->Args({6000, 4000})
    ->Args({8000, 6000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
