// The program entry: the application, the main window, the message loop.

#include <QApplication>

#include "frmabout.h"
#include "pikolorunit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  new Tfrmpikolor();
  AboutBox = new TAboutBox();  // hidden until "O programu"
  frmpikolor->show();
  const int result = QApplication::exec();
  delete AboutBox;
  delete frmpikolor;
  return result;
}
