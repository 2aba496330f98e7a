#include "ui/QtPlatform.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>

QTranslator* installQtTranslation(const QLocale& locale) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  // qtbase holds the texts of the widgets' dialogs; the locale's languages
  // are tried in the user's order of preference.
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator)) {
    return translator;
  }
  delete translator;
  return nullptr;
}

void keepQtSettingsPrivate() {
  static QTemporaryDir folder;
  if (!folder.isValid()) return;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, folder.path());
  }
}

namespace {
class KeyActivation final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Before it looks for a shortcut, Qt asks the focus widget of the window
  // the key came to whether it takes the key itself.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !receiver->isWidgetType()) return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    const QWidget* modal = QApplication::activeModalWidget();
    // A menu or a tool tip is never the active window.
    const bool normal = window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
    if (window != QApplication::activeWindow() && normal && window->isVisible() &&
        (modal == nullptr || modal == window)) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(window);
      QT_WARNING_POP
    }
    return false;
  }
};
}  // namespace

QObject* activateWindowsTheKeysComeTo() {
  auto* filter = new KeyActivation(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  return filter;
}
