// What a screen reader is told of the controls that Qt's own accessibility
// cannot describe: plain frames that act as buttons (the colour swatches),
// frames that group (the tool bar, the status bar), the drawing surface, and
// the tool buttons, which are plain push buttons on the screen while the
// tool they choose is checked in the "Kresli" menu. A user who cannot see the
// menu's check mark hears it on the button: such a button is reported as
// checkable, checked while its menu item is, without being held down on the
// screen.
#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QAction;
class QColor;
class QWidget;

// Gives widget a role, a name, and optionally the checked state of a menu
// item and a press action. The press runs after the request of the assistive
// technology has been answered, since it may open a modal dialog. Call it
// before anything asks for the widget's accessibility, i.e. before the
// window is shown.
void describeForAccessibility(QWidget* widget, QAccessible::Role role, const QString& name,
                              QAction* checkedAs = nullptr, std::function<void()> press = {});

// A colour in words, for the description of a swatch.
QString colourDescription(const QColor& colour);
