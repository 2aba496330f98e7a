// The colour dialog behind both colour swatches. It remembers, from one
// opening to the next and whichever swatch opened it, the colour last
// confirmed in it and its 16 custom colours.
#pragma once

#include <QColor>
#include <array>

#include "graphics/Types.h"

class QWidget;

class TColorDialog {
 public:
  static constexpr int customColorCount = 16;

  // owner: the window the dialog belongs to; it opens on that window's
  // monitor.
  explicit TColorDialog(QWidget* owner = nullptr);

  // Shows Qt's own colour dialog modally with Color() selected. Returns true
  // when the user confirms a colour, which becomes Color() (always an explicit
  // 0x00BBGGRR value), and keeps the custom colours as the user left them.
  // Returns false when the user cancels or closes it; then nothing changes,
  // custom colours edited meanwhile included.
  //
  // While it is shown, the dialog is QApplication::activeModalWidget(); a test
  // answers it from a single-shot timer started before the call.
  bool Execute();

  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  // The custom colours kept by the dialog; an unused one is white, as Qt
  // shows an empty slot.
  QColor CustomColor(int index) const;

 private:
  QWidget* owner_;
  TColor color_ = clBlack;
  std::array<QRgb, customColorCount> customColors_;
};
