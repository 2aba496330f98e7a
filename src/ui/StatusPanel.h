// A status bar panel whose text changes often (the pointer's coordinates at
// every move): a QLabel that draws short texts of letters, digits and signs
// from glyphs looked up once per font, instead of laying the text out and
// shaping it anew at every paint. What it shows is what the label shows.
#pragma once

#include <QLabel>
#include <QRawFont>
#include <QVector>

class StatusPanel : public QLabel {
 public:
  explicit StatusPanel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The glyphs of the characters up to '~' in the label's font; index 0
  // for a character the font lacks.
  bool prepareGlyphs();

  QRawFont rawFont_;
  QVector<quint32> glyphs_;
};
