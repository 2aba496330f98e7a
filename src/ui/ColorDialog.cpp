#include "ui/ColorDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>
#include <QScreen>

#include "ui/WindowFrame.h"

namespace {

// A system colour carries the index of a system colour in its low byte; the
// few the program can meet are taken from the application's palette.
QColor toQColor(TColor color) {
  if (color >= 0) return QColor(colorRed(color), colorGreen(color), colorBlue(color));
  const QPalette palette = QApplication::palette();
  switch (color & 0xFF) {
    case 5: return palette.color(QPalette::Base);
    case 8: return palette.color(QPalette::WindowText);
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);
    case 18: return palette.color(QPalette::ButtonText);
    default: return Qt::black;
  }
}

// Centred across the monitor of the owner window, with the top at one third
// of the height the dialog leaves free on it.
void place(QColorDialog& dialog, const QWidget* owner) {
  const QWidget* window = owner ? owner->window() : QApplication::activeWindow();
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  dialog.adjustSize();
  const QSize outer = dialog.size().grownBy(expectedFrame(&dialog, window));
  const QRect area = screen->geometry();
  dialog.move(area.left() + (area.width() - outer.width()) / 2,
              area.top() + (area.height() - outer.height()) / 3);
}

}  // namespace

TColorDialog::TColorDialog(QWidget* owner) : owner_(owner) {
  customColors_.fill(qRgb(255, 255, 255));
}

QColor TColorDialog::CustomColor(int index) const {
  return QColor::fromRgb(customColors_.at(index));
}

bool TColorDialog::Execute() {
  // Qt keeps the custom colours of its dialog in one place for the whole
  // application; ours are put there for this opening only and the previous
  // ones put back afterwards, so that a cancelled opening leaves no trace.
  std::array<QRgb, customColorCount> before;
  for (int i = 0; i < customColorCount; ++i) {
    before[i] = QColorDialog::customColor(i).rgb();
    QColorDialog::setCustomColor(i, customColors_[i]);
  }

  QColorDialog dialog(owner_);
  dialog.setOptions(QColorDialog::DontUseNativeDialog);
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setCurrentColor(toQColor(color_));
  place(dialog, owner_);
  const bool confirmed = dialog.exec() == QDialog::Accepted;

  if (confirmed) {
    const QColor chosen = dialog.selectedColor().toRgb();
    color_ = rgbColor(chosen.red(), chosen.green(), chosen.blue());
    for (int i = 0; i < customColorCount; ++i)
      customColors_[i] = QColorDialog::customColor(i).rgb();
  }
  for (int i = 0; i < customColorCount; ++i) QColorDialog::setCustomColor(i, before[i]);
  return confirmed;
}
