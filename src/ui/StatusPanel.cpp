#include "ui/StatusPanel.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <climits>
#include <cmath>
#include <limits>

#include "ui/WindowPixels.h"

namespace {
constexpr qsizetype kMostCells = 256;
}  // namespace

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool StatusPanel::prepareGlyphs() {
  if (!glyphs_.isEmpty()) return rawFont_.isValid();
  rawFont_ = QRawFont::fromFont(font());
  dropCells();
  QString ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += QLatin1Char(c);
  glyphs_ = rawFont_.isValid() ? rawFont_.glyphIndexesForString(ascii) : QVector<quint32>(ascii.size(), 0);
  if (!rawFont_.isValid() || glyphs_.size() != ascii.size()) return false;
  alone_.clear();
  for (const QPointF& a : rawFont_.advancesForGlyphIndexes(glyphs_)) alone_.push_back(a.x());
  followed_ = QVector<float>(ascii.size() * ascii.size(), std::numeric_limits<float>::quiet_NaN());
  return alone_.size() == ascii.size();
}

// Kerning goes by pairs of glyphs: a glyph's kerned advance in a text is
// its advance in the pair it makes with the next one.
qreal StatusPanel::advance(qsizetype i, qsizetype j) {
  float& kept = followed_[i * glyphs_.size() + j];
  if (std::isnan(kept)) {
    kept = static_cast<float>(
        rawFont_.advancesForGlyphIndexes(QVector<quint32>{glyphs_[i], glyphs_[j]}, QRawFont::KernedAdvances)[0].x());
  }
  return kept;
}

void StatusPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) glyphs_.clear();
  dropCells();
  QLabel::changeEvent(event);
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  dropCells();
  QLabel::resizeEvent(event);
}

void StatusPanel::dropCells() {
  cells_.clear();
  cellsFormat_ = QImage::Format_Invalid;
}

qreal StatusPanel::baseline() const {
  const QRect r = contentsRect();
  return r.y() + (r.height() - (rawFont_.ascent() + rawFont_.descent())) / 2 + rawFont_.ascent();
}

// Plain, enabled, one-line text of glyphs the font has, left-aligned and
// centred vertically with the indent; the glyphs follow their advances,
// kerned as the text layout kerns them.
bool StatusPanel::layOut(Line& line) {
  const QString& s = text();
  if (!isEnabled() || textFormat() == Qt::RichText || wordWrap() || margin() != 0 || indent() < 0 ||
      alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || s.isEmpty() || !prepareGlyphs()) {
    return false;
  }
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    if (c <= u' ' || c > u'~' || glyphs_[c - u' '] == 0) return false;
    line.characters.push_back(c - u' ');
  }
  const qreal left = contentsRect().x() + indent();
  qreal x = 0;
  const qsizetype n = line.characters.size();
  for (qsizetype i = 0; i < n; ++i) {
    line.x.push_back(left + x);
    x += i + 1 < n ? advance(line.characters[i], line.characters[i + 1]) : advance(line.characters[i]);
  }
  line.width = x;
  return true;
}

// A text of glyphs is drawn as the label draws it, straight into the
// window's pixels where it may; any other text by the label's own drawing.
void StatusPanel::paintEvent(QPaintEvent* event) {
  const QBrush background = palette().brush(backgroundRole());
  Line line;
  const bool simple = layOut(line);
  const QRect r = contentsRect().adjusted(indent(), 0, 0, 0);
  // A new text repaints the contents only. One that stays within them can
  // be copied from its glyphs' cells, on a background of one colour.
  if (simple && line.width <= r.width() && contentsRect().contains(event->rect()) &&
      background.style() == Qt::SolidPattern && background.color().alpha() == 255) {
    QPoint offset;
    const WindowPixels window =
        WindowPixels::of(sharedPainter() ? nullptr : redirected(&offset), offset, devicePixelRatioF());
    if (window.image && writeStraight(event->rect(), line, background.color().rgb(), window)) return;
  }
  QPainter painter(this);
  painter.fillRect(event->rect(), background);
  if (!simple) {
    painter.end();
    QLabel::paintEvent(event);
    return;
  }
  // The frame around the contents is drawn when it is asked for.
  if (!contentsRect().contains(event->rect())) drawFrame(&painter);
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  for (qsizetype i = 0; i < line.characters.size(); ++i) {
    glyphs.push_back(glyphs_[line.characters[i]]);
    positions.push_back(QPointF(line.x[i], 0));
  }
  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.setPen(palette().color(QPalette::Active, foregroundRole()));
  // The label's text is cut at its contents' edge.
  if (line.width > r.width()) painter.setClipRect(r);
  painter.drawGlyphRun(QPointF(0, baseline()), run);
}

// Each glyph's inked columns are copied from its cell onto the background;
// where two glyphs' ink would meet, the label's blending of one over the
// other is left to the painter.
bool StatusPanel::writeStraight(const QRect& area, const Line& line, QRgb background, const WindowPixels& window) {
  const QImage::Format format = window.image->format();
  if (format != cellsFormat_) {
    dropCells();
    cellsFormat_ = format;
  }
  // The cells of this text are kept while it is written.
  if (static_cast<qsizetype>(cells_.size()) + line.characters.size() > kMostCells) cells_.clear();
  QVarLengthArray<std::pair<const Cell*, int>, 16> placed;
  int inkedTo = INT_MIN;
  for (qsizetype i = 0; i < line.characters.size(); ++i) {
    const int whole = static_cast<int>(std::floor(line.x[i]));
    const Cell& c = cell(line.characters[i], line.x[i] - whole, format);
    if (!c.whole) return false;
    if (c.left >= c.right) continue;  // no ink
    if (whole + c.left < inkedTo) return false;
    inkedTo = whole + c.right;
    placed.push_back({&c, whole});
  }
  window.fill(area, background);
  for (const auto& [c, at] : placed) {
    const int columns = c->right - c->left;
    window.copy(QPoint(at + c->left, 0), c->pixels.data(), columns, QSize(columns, height()), area);
  }
  return true;
}

// Pen positions are sums of advances in 64ths of a pixel. A font whose
// advances fall at many fractions would make a cell for each of them: the
// cells kept stay few (dropped before a text is written).
const StatusPanel::Cell& StatusPanel::cell(qsizetype character, qreal fraction, QImage::Format format) {
  const quint64 key = (static_cast<quint64>(character) << 32) | static_cast<quint32>(std::lround(fraction * 4096));
  if (const auto kept = cells_.find(key); kept != cells_.end()) return kept->second;
  return cells_.emplace(key, drawCell(character, fraction, format)).first->second;
}

// The glyph alone, drawn as the painter draws it in a text at a pen
// position with the same fraction, far enough from the picture's edges that
// nothing of it is cut off (a cell not whole where that cannot be told).
StatusPanel::Cell StatusPanel::drawCell(qsizetype character, qreal fraction, QImage::Format format) {
  Cell c;
  const int pen = std::max(height(), 8);
  const int width = static_cast<int>(std::ceil(alone_[character])) + 2 * pen;
  QImage picture(width, height(), format);
  if (picture.isNull()) return c;
  const QRgb ground = palette().brush(backgroundRole()).color().rgb() | 0xFF000000u;
  picture.fill(ground);
  {
    QPainter painter(&picture);
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes({glyphs_[character]});
    run.setPositions({QPointF(pen + fraction, 0)});
    painter.setPen(palette().color(QPalette::Active, foregroundRole()));
    painter.drawGlyphRun(QPointF(0, baseline()), run);
  }
  int left = width, right = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if ((row[x] | 0xFF000000u) == ground) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
  }
  if (left == 0 || right == width) return c;  // reaching the picture's edge: perhaps cut off
  c.whole = true;
  if (left > right) return c;  // no ink
  c.left = left - pen;
  c.right = right - pen;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    c.pixels.insert(c.pixels.end(), row + left, row + right);
  }
  return c;
}
