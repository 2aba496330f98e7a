#include "ui/WindowFrame.h"

#include <QWidget>
#include <QWindow>

QMargins expectedFrame(QWidget* window, const QWidget* model) {
  window->winId();
  const QMargins own = window->windowHandle()->frameMargins();
  if (!own.isNull()) return own;
  if (model && model != window && model->isVisible() && model->windowHandle())
    return model->windowHandle()->frameMargins();
  return {};
}
