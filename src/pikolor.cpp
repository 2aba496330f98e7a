// The program entry: the application, the main window, the message loop.

#include <QApplication>
#include <QLocale>
#include <csignal>

#include "frmabout.h"
#include "pikolorunit1.h"
#include "ui/QtPlatform.h"

int main(int argc, char* argv[]) {
  int result = 0;
  {
    QApplication app(argc, argv);
    keepQtSettingsPrivate();
    endLikeKonecOnSignals();
    installQtTranslation(QLocale());  // the user's locale
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) activateWindowsTheKeysComeTo();
    new Tfrmpikolor();
    AboutBox = new TAboutBox();  // hidden until "O programu"
    frmpikolor->show();
    result = QApplication::exec();
    delete AboutBox;
    delete frmpikolor;
  }
  if (const int signal = signalThatEndedTheProgram()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return result;
}
