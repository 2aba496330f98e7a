// A Qt plug-in for the tests of the program itself, which offers nothing to
// be driven by from outside: loaded through QT_QPA_GENERIC_PLUGINS=pikolorquit, it
// waits until the program's main window is shown, reports it on standard
// output, and chooses "Konec" the way the menu does. The program must then
// end by itself; the test gives up on it after a while.
//
// Loaded as pikolorquit:stay, it chooses "Otevřít" instead, cancels the
// dialog, chooses it again and reports "ready" while the second dialog is
// shown, for the test to end the program from outside; it reports "about to
// quit" if the program then ends its message loop.

#include <QDialog>
#include <QGenericPlugin>
#include <QTimer>
#include <cstdio>

#include "ProgramProbe.h"

namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Chooses "Otevřít" twice, cancelling the first dialog; says "ready" while
// the second one is up.
void openTheDialogTwice(QAction* otevrit) {
  auto* watch = new QTimer(QCoreApplication::instance());
  watch->setInterval(50);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, otevrit, shown = 0]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (++shown == 1) {
      dialog->reject();
      QTimer::singleShot(0, otevrit, &QAction::trigger);
      return;
    }
    watch->stop();
    say("ready");
  });
  watch->start();
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { say("about to quit"); });
  QTimer::singleShot(0, otevrit, &QAction::trigger);
}

}  // namespace

class QuitOnKonec : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "quit-on-konec.json")

 public:
  QObject* create(const QString&, const QString& argument) override {
    const bool stay = argument == QStringLiteral("stay");
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, stay] {
      QMainWindow* window = shownMainWindow();
      if (!window) return;
      timer->stop();
      const QSize client = window->centralWidget() ? window->centralWidget()->size() : QSize();
      std::printf("shown: %s, client area %dx%d, icon %s\n", qPrintable(window->windowTitle()), client.width(),
                  client.height(), window->windowIcon().isNull() ? "missing" : "present");
      if (stay) {
        if (QAction* otevrit = menuItem(window, QStringLiteral("Otevřít"))) {
          openTheDialogTwice(otevrit);
        } else {
          say("no \"Otevřít\" item");
        }
        return;
      }
      QAction* item = menuItem(window, QStringLiteral("Konec"));
      if (!item) {
        say("no \"Konec\" item");
        return;
      }
      say("choosing \"Konec\"");
      item->trigger();
    });
    timer->start();
    return timer;
  }
};

#include "QuitOnKonec.moc"
