#include "ui/QtPlatform.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QSocketNotifier>
#include <QTranslator>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#if defined(PIKOLOR_WITH_XCB_XKB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// The keyboard extension's header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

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
  // No folder can be made below a device, not even by the superuser.
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

bool leaveButtonsOutOfKeyboardReports() {
#if defined(PIKOLOR_WITH_XCB_XKB) && QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
  if (!xkb || !xkb->present) return false;
  // Only the buttons' part of the state reports changes; what Qt selected
  // for the other parts and the other reports stays.
  xcb_xkb_select_events_details_t details{};
  details.affectState = XCB_XKB_STATE_PART_POINTER_BUTTONS;
  details.stateDetails = 0;
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_xkb_select_events_aux_checked(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                    XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details));
  std::free(error);
  return error == nullptr;
#else
  return false;
#endif
}

namespace {
// The signals' way into the message loop: the handler may do little more
// than write to a pipe, whose other end the loop watches.
int signalPipe[2] = {-1, -1};
int endingSignal = 0;

void onEndingSignal(int signal) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (::write(signalPipe[1], &byte, 1) != 1) {
    // The pipe is full: a signal before this one has not been read yet.
  }
  errno = saved;
}

// Nothing to do: the write that passed the limit fails by itself.
void onFileSizeLimit(int) {}
}  // namespace

void endLikeKonecOnSignals() {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) {
      if (endingSignal == 0) endingSignal = byte;
    }
    // What "Konec" does; it also ends a dialog's loop that runs meanwhile.
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was {};
    // A signal ignored from the start (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // A file that would pass the size limit (ulimit -f) is a write that
  // fails, "Stream write error" as on a full disk, not the end of the
  // program with the picture unsaved. A handler rather than SIG_IGN, which
  // the programs started from here (the browser) would inherit.
  struct sigaction limit {};
  limit.sa_handler = onFileSizeLimit;
  sigemptyset(&limit.sa_mask);
  ::sigaction(SIGXFSZ, &limit, nullptr);
}

int signalThatEndedTheProgram() { return endingSignal; }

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
