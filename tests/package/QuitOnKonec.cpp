// A Qt plug-in for the test of the packaged program, which has no command
// line to be driven by: loaded through QT_QPA_GENERIC_PLUGINS=pikolorquit, it
// waits until the program's main window is shown, reports it on standard
// output, and chooses "Konec" the way the menu does. The program must then
// end by itself; the test gives up on it after a while.

#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

QMainWindow* shownMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* main = qobject_cast<QMainWindow*>(w);
    if (main && main->isVisible() && main->windowHandle() && main->windowHandle()->isExposed()) return main;
  }
  return nullptr;
}

QAction* konec(QMainWindow* window) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (QString(a->text()).remove(QLatin1Char('&')) == QStringLiteral("Konec")) return a;
  }
  return nullptr;
}

}  // namespace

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
      QAction* item = konec(window);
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
