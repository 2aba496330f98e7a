#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStringList>
#include <QVariant>
#include <algorithm>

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

// The clipboard's image, decoded. An image offered in several formats is
// taken from the first one that decodes; `gotData` tells whether any format
// yielded data at all.
QImage clipboardImage(const QMimeData& data, bool& gotData) {
  gotData = false;
  if (data.hasImage()) {
    const QVariant v = data.imageData();
    const QImage image = qvariant_cast<QImage>(v);
    if (!image.isNull()) return image;
    gotData = v.isValid();
  }
  for (const QString& format : data.formats()) {
    if (!isImageType(format)) continue;
    const QByteArray bytes = data.data(format);
    if (bytes.isEmpty()) continue;
    gotData = true;
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull()) return image;
  }
  return {};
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
  QImage image = data ? clipboardImage(*data, gotData) : QImage();
  if (image.isNull()) {
    // An owner that offers an image and then hands over nothing is out of
    // reach as much as a clipboard held open by another program.
    const bool offered = data && Clipboard().HasFormat(CF_BITMAP);
    throw EGraphicsError(offered && !gotData ? kCannotOpenClipboard : kUnsupportedClipboardFormat);
  }
  if (image.hasAlphaChannel()) {
    // The picture has no transparency: what shows through is white.
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) throw EOutOfResources();
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  image = image.convertToFormat(QImage::Format_BGR888);
  if (image.isNull()) throw EOutOfResources();
  TBitmap copy(image.width(), image.height(), 24, 0xFFFFFF);
  for (int y = 0; y < image.height(); ++y) copy.WriteRow(y, image.constScanLine(y));
  bitmap.Assign(copy);
}

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

void setClipboardBlocked(bool blocked) { blockedForTests = blocked; }
