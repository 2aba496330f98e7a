// What the test plug-ins loaded into the real program look for in it: its
// main window once shown, and its menu items by their text ("Konec" ends it).
#pragma once

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QWindow>

inline QMainWindow* shownMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* main = qobject_cast<QMainWindow*>(w);
    if (main && main->isVisible() && main->windowHandle() && main->windowHandle()->isExposed()) return main;
  }
  return nullptr;
}

inline QAction* menuItem(QMainWindow* window, const QString& text) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (QString(a->text()).remove(QLatin1Char('&')) == text) return a;
  }
  return nullptr;
}

inline QAction* konecItem(QMainWindow* window) { return menuItem(window, QStringLiteral("Konec")); }
