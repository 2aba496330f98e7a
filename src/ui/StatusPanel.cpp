#include "ui/StatusPanel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

bool StatusPanel::prepareGlyphs() {
  if (!glyphs_.isEmpty()) return rawFont_.isValid();
  rawFont_ = QRawFont::fromFont(font());
  QString ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += QLatin1Char(c);
  glyphs_ = rawFont_.isValid() ? rawFont_.glyphIndexesForString(ascii) : QVector<quint32>(ascii.size(), 0);
  return rawFont_.isValid() && glyphs_.size() == ascii.size();
}

void StatusPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) glyphs_.clear();
  QLabel::changeEvent(event);
}

// The label's own drawing for anything but plain, enabled, one-line text of
// glyphs the font has, left-aligned and centred vertically with the indent.
void StatusPanel::paintEvent(QPaintEvent* event) {
  const QString& s = text();
  QVector<quint32> indexes;
  bool simple = isEnabled() && textFormat() != Qt::RichText && !wordWrap() && margin() == 0 && indent() >= 0 &&
                alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && !s.isEmpty() && prepareGlyphs();
  for (qsizetype i = 0; simple && i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    simple = c > u' ' && c <= u'~' && glyphs_[c - u' '] != 0;
    if (simple) indexes.push_back(glyphs_[c - u' ']);
  }
  if (!simple) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // A new text repaints the contents only; the frame around them is drawn
  // when it is asked for.
  if (!contentsRect().contains(event->rect())) drawFrame(&painter);
  // As the label places its text: in the contents less the indent, on the
  // baseline of a line centred in that height; the glyphs follow their
  // advances, kerned as the text layout kerns them.
  const QRect r = contentsRect().adjusted(indent(), 0, 0, 0);
  const QVector<QPointF> advances = rawFont_.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
  QVector<QPointF> positions(indexes.size());
  qreal x = 0;
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    positions[i] = QPointF(x, 0);
    x += advances[i].x();
  }
  const qreal lineHeight = rawFont_.ascent() + rawFont_.descent();
  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.setPen(palette().color(QPalette::Active, foregroundRole()));
  // The label's text is cut at its contents' edge.
  if (x > r.width()) painter.setClipRect(r);
  painter.drawGlyphRun(QPointF(r.x(), r.y() + (r.height() - lineHeight) / 2 + rawFont_.ascent()), run);
}
