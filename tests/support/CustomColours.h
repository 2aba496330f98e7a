// What a user does in Qt's colour dialog that a test repeats: adding a
// colour to the custom colours.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QColorDialog>
#include <QPushButton>
#include <QString>

// Picks a colour and presses the dialog's button that adds it to the custom
// colours, as a user does.
inline void addCustom(QColorDialog& shown, QColor colour) {
  shown.setCurrentColor(colour);
  for (QPushButton* button : shown.findChildren<QPushButton*>()) {
    if (button->text().contains(QStringLiteral("Custom"))) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button that adds a custom colour";
}
