// The program entry: the application, the main window, the message loop.

#include <QApplication>

#include "pikolorunit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  new Tfrmpikolor();
  frmpikolor->show();
  const int result = QApplication::exec();
  delete frmpikolor;
  return result;
}
