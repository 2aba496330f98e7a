/*
 * Fills a run's folder with the files that the open dialog is answered with. Some are drawn and
 * encoded here, some are a few fixed bytes, and the rest are copied from the test data. Any file
 * that cannot be read or fully written throws, which ends the setup at that point.
 */
#include "SoakFixtures.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "graphics/TBitmap.h"
#include "picture/BmpWriter.h"

namespace soak {

namespace {
void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Truncating drops the old content of a file that a previous save or run left behind. A short
  // write counts as a failure too.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

void copy(const QString& from, const QString& to) {
  QFile f(from);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + from.toStdString());
  write(to, f.readAll());
}

// A 24-bit picture with a pattern, so that a shifted or cut copy shows.
QByteArray patterned(int width, int height) {
  TBitmap b(width, height, 24, 0xFFFFFF);
  // Dots sit 5 apart on every third row, and each such row starts at another offset: row 0 at 0,
  // row 3 at 21 % 5 = 1, row 6 at 42 % 5 = 2.
  for (int y = 0; y < height; y += 3)
    for (int x = (y * 7) % 5; x < width; x += 5) b.SetPixelValue(x, y, b.ColorToValue(rgbColor(x * 9, y * 5, 200)));
  const auto bytes = encodeBmp(b);
  // QByteArray copies the bytes here, so the result outlives the local buffer.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
}  // namespace

// The folder must exist already, as opening a file does not create it. The names must match
// kOpenFiles; missing.bmp, the saved files and nofolder are not made here.
void makeFixtures(const QString& folder) {
  const QDir dir(folder);
  const QString data = QStringLiteral(PIKOLOR_TEST_DATA);
  auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
  write(at("small.bmp"), patterned(40, 30));
  write(at("big.bmp"), patterned(1000, 800));
  write(at("SHOUT.BMP"), patterned(20, 10));
  write(at("noext"), patterned(8, 8));
  // The content is a valid BMP, as in noext, so only the file name is unusual.
  write(at("note.txt"), patterned(8, 8));
  write(at("empty.bmp"), QByteArray());
  write(at("text.bmp"), QByteArray("Tohle není obrázek.\n"));
  // The length is given because the data holds zero bytes, at which a plain string would end.
  write(at("short.bmp"), QByteArray("BM\x10\x00\x00\x00", 6));
  write(at("bad.ico"), QByteArray(40, '\x7f'));
  write(at("pic.wmf"), QByteArray(64, '\x01'));
  copy(data + "/bmpsuite/g/pal8.bmp", at("pal8.bmp"));
  copy(data + "/bmpsuite/g/pal4rle.bmp", at("pal4rle.bmp"));
  copy(data + "/bmpsuite/g/rgb16-565.bmp", at("rgb16-565.bmp"));
  copy(data + "/bmpsuite/g/pal1.bmp", at("pal1.bmp"));
  copy(data + "/bmpsuite/b/badplanes.bmp", at("badplanes.bmp"));
  copy(data + "/bmpsuite/b/badrle.bmp", at("badrle.bmp"));
  copy(data + "/bmpsuite/b/reallybig.bmp", at("reallybig.bmp"));
  copy(data + "/icons/multi.ico", at("multi.ico"));
}

}  // namespace soak
