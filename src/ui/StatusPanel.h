// A status bar panel whose text changes often (the pointer's coordinates at
// every move and wheel step): a QLabel that draws short texts of letters,
// digits and signs from glyphs looked up once per font, instead of laying
// the text out and shaping it anew at every paint. Where it may, it writes
// a new text straight into the window's pixels from copies of each glyph
// drawn once over its background. What it shows is what the label shows.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QVarLengthArray>
#include <QVector>

struct WindowPixels;

class StatusPanel : public QLabel {
 public:
  // The panel paints its background itself, as a label filling its own
  // background shows it.
  explicit StatusPanel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A text of glyphs the font has: each glyph's character (counted from
  // ' ') and its pen's x on the panel; how far the pen moves over them all.
  struct Line {
    QVarLengthArray<qsizetype, 16> characters;
    QVarLengthArray<qreal, 16> x;
    qreal width = 0;
  };
  // A glyph drawn alone over the panel's background at a pen position with
  // some fraction: the columns [left, right) from the pen's whole pixel its
  // ink reaches, and their pixels, row by row over the panel's height.
  // `whole` where it could be drawn so (nothing cut off).
  struct Cell {
    bool whole = false;
    int left = 0;
    int right = 0;
    std::vector<std::uint32_t> pixels;
  };

  // The glyphs of the characters up to '~' in the label's font; index 0
  // for a character the font lacks.
  bool prepareGlyphs();
  // How far the pen moves past glyph i of the characters up to '~', alone
  // (the last of a text) and followed by glyph j, kerned (NaN until first
  // needed): the advances the text layout gives, without asking the font
  // for a text's at every paint.
  qreal advance(qsizetype i) const { return alone_[i]; }
  qreal advance(qsizetype i, qsizetype j);
  // The text as the label places it: in the contents less the indent, on
  // the baseline of a line centred in that height. False for a text the
  // label draws itself.
  bool layOut(Line& line);
  qreal baseline() const;
  bool writeStraight(const QRect& area, const Line& line, QRgb background, const WindowPixels& window);
  const Cell& cell(qsizetype character, qreal fraction, QImage::Format format);
  Cell drawCell(qsizetype character, qreal fraction, QImage::Format format);
  void dropCells();

  QRawFont rawFont_;
  QVector<quint32> glyphs_;
  QVector<qreal> alone_;
  QVector<float> followed_;
  // The cells drawn for the panel as it is (any change to it, its size or
  // its look drops them), in the pixel format of `cellsFormat_`, by
  // character and fraction; a map whose cells stay where they are as others
  // are added.
  QImage::Format cellsFormat_ = QImage::Format_Invalid;
  std::unordered_map<quint64, Cell> cells_;
};
