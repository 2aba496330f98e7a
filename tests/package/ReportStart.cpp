// A Qt plug-in for the tests of the program's command line: loaded through
// QT_QPA_GENERIC_PLUGINS=pikolorstart, it waits until the main window is
// shown and then until the start has led somewhere: an error box is up, or
// the drawing surface has left the start picture's size. It reports each
// error box's text on standard output, and whether it came before the main
// window was shown, and answers it with OK; once no box
// is up, it reports the surface's size and chooses "Konec". After ten
// seconds with neither it reports that nothing happened and ends the
// program too, so that the test fails instead of waiting.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "ProgramProbe.h"

namespace {
const QSize kStartPicture(809, 529);

QWidget* surfaceOf(QMainWindow* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->accessibleName() == QStringLiteral("Kreslicí plocha")) return w;
  }
  return nullptr;
}

void end(QMainWindow* window) {
  if (QAction* item = konecItem(window)) {
    item->trigger();
  } else {
    std::printf("no \"Konec\" item\n");
    QCoreApplication::exit(3);
  }
}
}  // namespace

class ReportStart : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "report-start.json")

 public:
  QObject* create(const QString&, const QString&) override {
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto* sinceShown = new QElapsedTimer;
    auto* boxes = new int(0);
    QObject::connect(timer, &QTimer::destroyed, [sinceShown, boxes] {
      delete sinceShown;
      delete boxes;
    });
    QObject::connect(timer, &QTimer::timeout, timer, [timer, sinceShown, boxes] {
      QMainWindow* window = shownMainWindow();
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++*boxes;
        std::printf("error box%s: %s\n", window ? "" : " before the window", qPrintable(box->text()));
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
        return;
      }
      if (!window) return;
      if (!sinceShown->isValid()) sinceShown->start();
      QWidget* surface = surfaceOf(window);
      const QSize size = surface ? surface->size() : QSize();
      const bool moved = size != kStartPicture || *boxes > 0;
      if (!moved && sinceShown->elapsed() < 10000) return;
      timer->stop();
      if (moved) {
        std::printf("surface: %dx%d\n", size.width(), size.height());
      } else {
        std::printf("nothing happened\n");
      }
      std::fflush(stdout);
      end(window);
    });
    timer->start();
    return timer;
  }
};

#include "ReportStart.moc"
