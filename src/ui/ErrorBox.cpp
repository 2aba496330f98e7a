#include "ui/ErrorBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "graphics/Types.h"
#include "ui/WindowFrame.h"

namespace {
// Built on first use, so static initialisation order does not matter.
std::function<void(const QString&)>& hook() {
  static std::function<void(const QString&)> h;
  return h;
}
}  // namespace

QString errorBoxText(const QString& message) {
  return QString::fromStdString(withFullStop(message.toStdString()));
}

void setErrorBoxHook(std::function<void(const QString&)> h) { hook() = std::move(h); }

void showErrorBox(const QString& message) {
  const QString text = errorBoxText(message);
  if (hook()) {
    hook()(text);
    return;
  }
  // A picture named on the command line fails before the window manager has
  // made the window active, and one dropped from a file manager while that
  // is active: the box still stands over the main window.
  QWidget* over = QApplication::activeWindow();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (over) break;
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) over = w;
  }
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Pikolor"), text, QMessageBox::Ok, over, kCloseButtonOnly);
  askForCloseOnly(&box);
  box.exec();
}
