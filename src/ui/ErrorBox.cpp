/*
 * Completes an error message's ending and hands it either to the installed hook or to a modal box
 * over the active window, waiting only for the box.
 */
#include "ui/ErrorBox.h"

#include <QApplication>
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
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Pikolor"), text, QMessageBox::Ok,
                  QApplication::activeWindow(), kCloseButtonOnly);
  askForCloseOnly(&box);
  box.exec();
}
