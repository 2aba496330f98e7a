// A Qt plug-in for the test of the packaged program, which has no command
// line to be driven by: loaded through QT_QPA_GENERIC_PLUGINS=pikolorquit, it
// waits until the program's main window is shown, reports it on standard
// output, and chooses "Konec" the way the menu does. The program must then
// end by itself; the test gives up on it after a while.

#include <QGenericPlugin>
#include <QTimer>
#include <cstdio>

#include "ProgramProbe.h"

class QuitOnKonec : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "quit-on-konec.json")

 public:
  QObject* create(const QString&, const QString&) override {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      QMainWindow* window = shownMainWindow();
      if (!window) return;
      timer->stop();
      const QSize client = window->centralWidget() ? window->centralWidget()->size() : QSize();
      std::printf("shown: %s, client area %dx%d, icon %s\n", qPrintable(window->windowTitle()), client.width(),
                  client.height(), window->windowIcon().isNull() ? "missing" : "present");
      QAction* item = konecItem(window);
      if (!item) {
        std::printf("no \"Konec\" item\n");
        std::fflush(stdout);
        return;
      }
      std::printf("choosing \"Konec\"\n");
      std::fflush(stdout);
      item->trigger();
    });
    timer->start();
    return timer;
  }
};

#include "QuitOnKonec.moc"
