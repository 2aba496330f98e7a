// The program entry: the application, the main window, the message loop.

#include <QApplication>
#include <QLocale>

#include "frmabout.h"
#include "pikolorunit1.h"
#include "ui/QtPlatform.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  keepQtSettingsPrivate();
  installQtTranslation(QLocale());  // the user's locale
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) activateWindowsTheKeysComeTo();
  new Tfrmpikolor();
  AboutBox = new TAboutBox();  // hidden until "O programu"
  frmpikolor->show();
  const int result = QApplication::exec();
  delete AboutBox;
  delete frmpikolor;
  return result;
}
