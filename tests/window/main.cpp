#include <QApplication>
#include <gtest/gtest.h>

#include "ui/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Every run starts from Qt's own dialog state, as the program does.
  keepQtSettingsPrivate();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
