// The error box and the guard every handler of the windows is entered
// through. Qt lets no exception cross its event loop, so each handler catches
// what leaves it, shows the message in a modal box and returns; the program
// then takes the next event with whatever state the handler had reached.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <new>
#include <string>

#include "graphics/Errors.h"

// The text the box shows: the message, followed by a full stop unless it is
// empty or ends in a character whose code is not above that of ".".
QString errorBoxText(const QString& message);

// Shows the box: caption "Pikolor", the error icon, one OK button. Waits until
// the user closes it, unless a hook is set.
void showErrorBox(const QString& message);

// Replaces the box, for tests that must not block: the hook receives the text
// the box would show. An empty function restores the box.
void setErrorBoxHook(std::function<void(const QString&)> hook);

// Runs fn; an error that leaves it is shown in the error box.
template <class Fn>
void guarded(Fn&& fn) {
  try {
    fn();
  } catch (const std::bad_alloc&) {
    showErrorBox(QString::fromLatin1(kOutOfMemory));
  } catch (const std::exception& e) {
    showErrorBox(QString::fromUtf8(e.what()));
  }
}
