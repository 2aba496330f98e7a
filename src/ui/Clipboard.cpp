#include "ui/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/MappedPixels.h"
#include "graphics/TBitmap.h"
#include "graphics/Errors.h"
#include "picture/TPicture.h"
#include "ui/BitmapImage.h"

namespace {
bool blockedForTests = false;

// The application's clipboard, or nothing when there is none to reach: Qt
// has a clipboard only inside a GUI application.
QClipboard* appClipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

QClipboard* openClipboard() {
  QClipboard* cb = blockedForTests ? nullptr : appClipboard();
  if (!cb) throw EGraphicsError(kCannotOpenClipboard);
  return cb;
}

bool isImageType(const QString& format) { return format.startsWith(QLatin1String("image/")); }

QImage toImage(const TBitmap& b) {
  QImage image = bitmapImage(b);
  if (image.isNull()) throw EOutOfResources();
  return image;
}

// A bitmap of 24 bits per pixel for a picture of that size, every tile its
// own, its pages taken as its rows are written. A size past what a bitmap
// may hold is refused here, before any memory is taken for the picture.
std::unique_ptr<TBitmap> bitmapFor(QSize size) {
  if (!TBitmap::FitsInMemory(size.width(), size.height(), 24)) throw EOutOfResources();
  auto bitmap = std::make_unique<TBitmap>(size.width(), size.height(), 24, 0);
  bitmap->SeparateTiles(TBitmap::Pages::AsWritten);
  return bitmap;
}

// The decoded image's pixels composed into a new bitmap, a band of a tile's
// rows at a time, each band's pixels of the image given back to `pixels`
// (where the image lies in them) once they are in the bitmap. What shows
// through a transparent pixel is white.
std::unique_ptr<TBitmap> composed(const QImage& image, MappedPixels* pixels) {
  auto bitmap = bitmapFor(image.size());
  constexpr int kBand = TBitmap::kTile;
  const bool clear = image.hasAlphaChannel();
  const bool ours = pixels && image.constBits() == pixels->data();
  for (int y0 = 0; y0 < image.height(); y0 += kBand) {
    const int rows = std::min(kBand, image.height() - y0);
    QImage band(image.constScanLine(y0), image.width(), rows, image.bytesPerLine(), image.format());
    band.setColorTable(image.colorTable());
    if (clear) {
      QImage flat(band.size(), QImage::Format_RGB32);
      if (flat.isNull()) throw EOutOfResources();
      flat.fill(Qt::white);
      QPainter painter(&flat);
      painter.drawImage(0, 0, band);
      painter.end();
      band = flat;
    }
    // The bitmap's rows are blue, green, red, as this image format's.
    if (band.format() != QImage::Format_BGR888) band = band.convertToFormat(QImage::Format_BGR888);
    if (band.isNull()) throw EOutOfResources();
    for (int r = 0; r < rows; ++r) bitmap->WriteRow(y0 + r, band.constScanLine(r));
    if (ours) pixels->giveBackBefore(static_cast<std::size_t>(image.bytesPerLine()) * (y0 + rows));
  }
  return bitmap;
}

// Qt's image reader refuses, by default, an image whose decoded pixels would
// take more than a fixed amount of memory, far less than a bitmap may hold.
// While one is set, the reader takes whatever the largest bitmap's picture
// needs decoded at the widest pixels Qt decodes to (8 bytes); the limit is
// the reader's for the whole program, so it is put back after the read.
class ReaderLimitLifted {
 public:
  ReaderLimitLifted() : old_(QImageReader::allocationLimit()) {
    const std::uint64_t pixels = TBitmap::kMaxBytes / 3;
    QImageReader::setAllocationLimit(static_cast<int>((pixels * 8 >> 20) + 1));
  }
  ~ReaderLimitLifted() { QImageReader::setAllocationLimit(old_); }
  ReaderLimitLifted(const ReaderLimitLifted&) = delete;
  ReaderLimitLifted& operator=(const ReaderLimitLifted&) = delete;

 private:
  int old_;
};

// The picture in `bytes` (any format Qt's reader knows it by), or nothing
// when they hold none. Its size and the format it decodes to are read
// first: a picture past what a bitmap may hold is refused before anything
// is decoded, and the memory for the decoded image is taken before the
// pixels are decoded into it, so that a lack of memory shows as that ("Out
// of system resources", as a copy that cannot make its image) and not as
// data that is no picture.
std::unique_ptr<TBitmap> decodedPicture(const QByteArray& bytes) {
  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  const ReaderLimitLifted lifted;
  if (!reader.canRead()) return nullptr;
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  std::unique_ptr<MappedPixels> pixels;
  QImage image;
  if (size.isValid() && !size.isEmpty()) {
    if (!TBitmap::FitsInMemory(size.width(), size.height(), 24)) throw EOutOfResources();
    if (format != QImage::Format_Invalid) {
      // Qt's reader fills an image of the size and format it decodes to in
      // place, wherever its pixels lie.
      const int depth = QImage::toPixelFormat(format).bitsPerPixel();
      const qsizetype rowBytes = (static_cast<qsizetype>(size.width()) * depth + 31) / 32 * 4;
      pixels = std::make_unique<MappedPixels>(static_cast<std::size_t>(rowBytes) * size.height());
      image = QImage(pixels->data(), size.width(), size.height(), rowBytes, format);
      if (image.isNull()) throw EOutOfResources();
    }
  }
  if (!reader.read(&image) || image.isNull()) return nullptr;
  return composed(image, pixels.get());
}

// The clipboard's picture. Of the formats that carry one, the bytes of the
// first that decodes are read; where none carries bytes, the image that
// only this process holds (what our own copy put there) is taken as it is.
// `gotData` tells whether any format yielded data at all.
std::unique_ptr<TBitmap> clipboardPicture(const QMimeData& data, bool& gotData) {
  gotData = false;
  for (const QString& format : data.formats()) {
    if (!isImageType(format)) continue;
    const QByteArray bytes = data.data(format);
    if (bytes.isEmpty()) continue;
    gotData = true;
    if (auto bitmap = decodedPicture(bytes)) return bitmap;
  }
  if (!gotData && data.hasImage()) {
    const QVariant v = data.imageData();
    const QImage image = qvariant_cast<QImage>(v);
    if (!image.isNull()) return composed(image, nullptr);
    gotData = v.isValid();
  }
  return nullptr;
}
}  // namespace

void TClipboard::Assign(const TPicture& picture) {
  QClipboard* cb = openClipboard();
  const TBitmap& b = picture.Bitmap();
  if (b.Empty()) {
    cb->clear();
    return;
  }
  // The image is complete before the clipboard is touched, so a failure
  // leaves the clipboard as it was. Setting new data replaces everything the
  // clipboard held.
  const QImage image = toImage(b);
  auto* data = new QMimeData;
  data->setImageData(image);
  cb->setMimeData(data);
}

bool TClipboard::HasFormat(TClipboardFormat) const {
  QClipboard* cb = appClipboard();
  const QMimeData* data = cb ? cb->mimeData() : nullptr;
  if (!data) return false;
  if (data->hasImage()) return true;
  const QStringList formats = data->formats();
  return std::any_of(formats.begin(), formats.end(), isImageType);
}

void TClipboard::AssignTo(TBitmap& bitmap) const {
  const QMimeData* data = openClipboard()->mimeData();
  bool gotData = false;
  const std::unique_ptr<TBitmap> picture = data ? clipboardPicture(*data, gotData) : nullptr;
  if (!picture) {
    // An owner that offers an image and then hands over nothing is out of
    // reach as much as a clipboard held open by another program.
    const bool offered = data && Clipboard().HasFormat(CF_BITMAP);
    throw EGraphicsError(offered && !gotData ? kCannotOpenClipboard : kUnsupportedClipboardFormat);
  }
  bitmap.Assign(*picture);
}

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

void setClipboardBlocked(bool blocked) { blockedForTests = blocked; }
