// The pictures compiled into the program: each one is there, at its size, in
// no more than 16 colours, and the glyphs are drawn on a transparent ground.
#include <QImage>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Picture {
  QString path;
  QSize size;
  bool clearCorners;
};

int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST(Pictures, EveryPictureIsThereAtItsSizeInAtMost16Colours) {
  QList<Picture> pictures;
  for (int i = 0; i < 13; ++i)
    pictures.append({QStringLiteral(":/glyphs/glyph%1.xpm").arg(i, 2, 10, QLatin1Char('0')),
                     QSize(30, 30), true});
  pictures.append({QStringLiteral(":/icons/pikolor.xpm"), QSize(32, 32), true});
  pictures.append({QStringLiteral(":/icons/logo.xpm"), QSize(53, 82), false});

  // Each also drawn at twice and at three times its size, for scaled screens.
  for (const Picture& picture : QList<Picture>(pictures)) {
    for (const int scale : {2, 3}) {
      pictures.append({QString(picture.path).replace(QLatin1String(".xpm"), QStringLiteral("@%1x.xpm").arg(scale)),
                       picture.size * scale, picture.clearCorners});
    }
  }

  for (const Picture& picture : pictures) {
    const QImage image = QImage(picture.path).convertToFormat(QImage::Format_ARGB32);
    const std::string name = picture.path.toStdString();
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), picture.size) << name;
    EXPECT_LE(colourCount(image), 16) << name;
    EXPECT_GE(colourCount(image), 1) << name;
    const int right = image.width() - 1, bottom = image.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                QPoint(right, bottom)}) {
      const bool clear = qAlpha(image.pixel(corner)) == 0;
      EXPECT_EQ(clear, picture.clearCorners) << name << " at " << corner.x() << "," << corner.y();
    }
  }
}

// The icon theme's 64-pixel icon is the program icon drawn at twice its size.
TEST(Pictures, TheIconThemesLargeIconIsTheIconAtTwiceItsSize) {
  const QImage packaged(QStringLiteral(PIKOLOR_TEST_DATA "/../../packaging/pikolor-64.png"));
  ASSERT_FALSE(packaged.isNull());
  EXPECT_EQ(packaged.convertToFormat(QImage::Format_ARGB32),
            QImage(QStringLiteral(":/icons/pikolor@2x.xpm")).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
