#include "ui/PixelPictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// The picture at a whole multiple of its size, unmarked (ratio 1): the
// drawing made for the largest scale that divides the multiple, its pixels
// repeated as square blocks where the multiple is larger still.
QPixmap atMultiple(const QString& base, int multiple) {
  const int drawn = multiple % 3 == 0 ? 3 : multiple % 2 == 0 ? 2 : 1;
  QPixmap picture(base + (drawn == 1 ? QStringLiteral(".xpm") : QStringLiteral("@%1x.xpm").arg(drawn)));
  // Qt marks a file named @2x or @3x with that ratio as it loads it; here
  // every pixel counts as one until the end.
  picture.setDevicePixelRatio(1);
  const int by = multiple / drawn;
  if (by > 1 && !picture.isNull())
    picture = picture.scaled(picture.size() * by, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return picture;
}

// The picture for a screen of that ratio, unmarked. Between two whole
// ratios it comes from the drawing for the next one above, never from one
// below: a picture made larger by a filter is blurred all over, while one
// made smaller keeps every line, softened by at most a device pixel at its
// edges. (At 3 that is the drawing made for 3, not the one for 2 made half
// as large again, whose lines would come out one and two pixels wide by
// turns.)
QPixmap atRatio(const QString& base, qreal ratio) {
  const int multiple = std::max(1, static_cast<int>(std::ceil(ratio - 1e-6)));
  QPixmap picture = atMultiple(base, multiple);
  if (picture.isNull()) return picture;
  const QSize want = (QSizeF(picture.size() / multiple) * ratio).toSize();
  if (want != picture.size())
    picture = picture.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture;
}
}  // namespace

QPixmap pixelPicture(const QString& base, qreal ratio) {
  QPixmap picture = atRatio(base, ratio);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

QIcon windowPictures(const QString& base) {
  QIcon icon;
  for (const int multiple : {1, 2, 3}) icon.addPixmap(atMultiple(base, multiple));
  return icon;
}

QIcon pixelIcon(const QString& base, QSize size, std::initializer_list<qreal> ratios) {
  QIcon icon;
  for (const qreal ratio : ratios) {
    const QPixmap picture = atRatio(base, ratio);
    if (picture.isNull()) continue;
    QPixmap square((QSizeF(size) * ratio).toSize());
    square.fill(Qt::transparent);
    {
      QPainter painter(&square);
      const QSize room = square.size() - picture.size();
      painter.drawPixmap(room.width() / 2, room.height() / 2, picture);
    }
    square.setDevicePixelRatio(ratio);
    icon.addPixmap(square);
  }
  return icon;
}
