#include "ui/PixelPictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// The picture at a whole multiple of its size, unmarked (ratio 1).
QPixmap atMultiple(const QString& base, int multiple) {
  const bool twice = multiple % 2 == 0;
  QPixmap picture(base + (twice ? QStringLiteral("@2x.xpm") : QStringLiteral(".xpm")));
  // Qt marks a file named @2x with ratio 2 as it loads it; here every
  // pixel counts as one until the end.
  picture.setDevicePixelRatio(1);
  const int by = twice ? multiple / 2 : multiple;
  if (by > 1 && !picture.isNull())
    picture = picture.scaled(picture.size() * by, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return picture;
}
}  // namespace

int pictureMultiple(qreal ratio) { return std::max(1, static_cast<int>(std::ceil(ratio - 0.5))); }

QPixmap pixelPicture(const QString& base, qreal ratio) {
  QPixmap picture = atMultiple(base, pictureMultiple(ratio));
  picture.setDevicePixelRatio(ratio);
  return picture;
}

QIcon windowPictures(const QString& base) {
  QIcon icon;
  for (const int multiple : {1, 2}) icon.addPixmap(atMultiple(base, multiple));
  return icon;
}

QIcon pixelIcon(const QString& base, QSize size, std::initializer_list<qreal> ratios) {
  QIcon icon;
  for (const qreal ratio : ratios) {
    QPixmap square((QSizeF(size) * ratio).toSize());
    // Where the nearest multiple would not fit the square, the next below.
    QPixmap picture = atMultiple(base, pictureMultiple(ratio));
    for (int m = pictureMultiple(ratio) - 1; m >= 1 && (picture.width() > square.width() || picture.height() > square.height()); --m)
      picture = atMultiple(base, m);
    if (picture.isNull()) continue;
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
