// The program entry: the application, the main window, the message loop.

#include <QApplication>
#include <QLocale>
#include <csignal>

#include "frmabout.h"
#include "pikolorunit1.h"
#include "ui/CommandLine.h"
#include "ui/QtPlatform.h"

int main(int argc, char* argv[]) {
  CommandLine commandLine = readCommandLine(argc, argv);
  if (commandLine.exitCode) return *commandLine.exitCode;
  int result = 0;
  {
    QtArguments qtArguments(commandLine);
    QApplication app(qtArguments.argc, qtArguments.argv.data());
    keepQtSettingsPrivate();
    endLikeKonecOnSignals();
    leaveButtonsOutOfKeyboardReports();
    installQtTranslation(QLocale());  // the user's locale
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) activateWindowsTheKeysComeTo();
    new Tfrmpikolor();
    AboutBox = new TAboutBox();  // hidden until "O programu"
    frmpikolor->show();
    if (!commandLine.file.empty()) {
      // A relative name is the working folder's, as the program was started.
      whenShown(*frmpikolor, [file = commandLine.file] { frmpikolor->openPictureFrom(file); });
    }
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
