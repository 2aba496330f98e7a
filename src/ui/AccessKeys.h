// Access keys of menu captions, chosen the way the classic menus choose them
// on their own, but typeable on any keyboard.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;

// Each caption with its access key marked ('&'), the keys distinct among the
// captions given: the first letter not taken yet; where that letter carries
// a diacritic (which a keyboard of another language cannot type), the first
// plain ASCII letter of the caption still free, if there is one. A caption
// with no free letter gets no key.
QStringList withAccessKeys(const QStringList& captions);

// The same for the captions of actions side by side (a menu bar's menus, a
// menu's items); separators are left out.
void markAccessKeys(const QList<QAction*>& actions);
