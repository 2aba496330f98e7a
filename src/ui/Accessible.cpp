/*
 * Answers accessibility queries for widgets listed in a table keyed by their address.
 * describeForAccessibility installs the factory and fills the table; when Qt asks for a widget's
 * interface, the factory looks it up and builds a control with its own copy of the entry. The
 * checked state is read from the action at each query, not stored.
 */
#include "ui/Accessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

struct Traits {
  QAccessible::Role role;
  // Turns null when the action is destroyed; state() then stops reporting the control as
  // checkable.
  QPointer<QAction> checkedAs;
  std::function<void()> press;
};

QHash<const QObject*, Traits>& described() {
  static QHash<const QObject*, Traits> table;
  return table;
}

class DescribedControl : public QAccessibleWidget {
 public:
  DescribedControl(QWidget* widget, Traits traits) : QAccessibleWidget(widget, traits.role), traits_(std::move(traits)) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (traits_.checkedAs) {
      s.checkable = true;
      s.checked = traits_.checkedAs->isChecked();
    }
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (traits_.press && widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (name != pressAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    if (!traits_.press || !widget()->isEnabled()) return;
    // With the widget as context, the press is dropped if the widget is destroyed before the timer
    // fires.
    QTimer::singleShot(0, widget(), traits_.press);
  }

 private:
  Traits traits_;
};

QAccessibleInterface* describedFactory(const QString&, QObject* object) {
  const auto found = described().constFind(object);
  // Null passes the object on to the next factory. The cast below holds because only widgets are
  // ever inserted as keys.
  if (found == described().constEnd()) return nullptr;
  return new DescribedControl(static_cast<QWidget*>(object), *found);
}

}  // namespace

void describeForAccessibility(QWidget* widget, QAccessible::Role role, const QString& name, QAction* checkedAs,
                              std::function<void()> press) {
  // Factories installed later are asked first, so ours comes before Qt's.
  QAccessible::installFactory(describedFactory);
  described().insert(widget, Traits{role, checkedAs, std::move(press)});
  // Without the removal, a later object at the same address would inherit this entry.
  QObject::connect(widget, &QObject::destroyed, [widget] { described().remove(widget); });
  if (checkedAs) {
    QObject::connect(checkedAs, &QAction::toggled, widget, [widget] {
      // The event's flags name which states changed, not their new values, so checked is set on
      // unchecking too.
      QAccessible::State changed;
      changed.checked = true;
      QAccessibleStateChangeEvent event(widget, changed);
      QAccessible::updateAccessibility(&event);
    });
  }
  widget->setAccessibleName(name);
}

QString colourDescription(const QColor& colour) {
  return QStringLiteral("červená %1, zelená %2, modrá %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}
