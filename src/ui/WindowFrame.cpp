/*
 * Estimates a window's frame before it is shown, and exchanges window-manager properties with the
 * X server over Qt's own xcb connection. Hints are written by a keeper object, a child of its
 * window that is found again by object name; it stays as an event filter and writes again when Qt
 * may have replaced the values. What the window manager allows comes back through a native event
 * filter that removes itself after its first answer. Built without xcb, or run on another
 * platform, the X11 functions do nothing or return empty results.
 */
#include "ui/WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>

#if defined(PIKOLOR_WITH_XCB) && QT_CONFIG(xcb)
// Left undefined in other builds, where the #if tests below read it as 0.
#define PIKOLOR_X11_HINTS 1
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

QMargins expectedFrame(QWidget* window, const QWidget* model) {
  // Asking for the id makes Qt create the native window, without which windowHandle() could still
  // be null on the next line.
  window->winId();
  const QMargins own = window->windowHandle()->frameMargins();
  if (!own.isNull()) return own;
  // A hidden model may have no frame yet either, so only a visible one is asked.
  if (model && model != window && model->isVisible() && model->windowHandle())
    return model->windowHandle()->frameMargins();
  return {};
}

namespace {

#if PIKOLOR_X11_HINTS
xcb_connection_t* x11Connection() {
  // The interface is null on a platform other than xcb, such as Wayland, and callers take a null
  // connection as "not X11".
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
  // Waits for the server's answer, so each name costs a round trip. The 0 asks the server to
  // create the atom if it does not exist yet; a failed request gives no reply and ends as
  // XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window's X11 window, once it has one.
xcb_window_t x11Window(const QWidget* window) {
  // winId() would create a missing native window as a side effect, so the attribute is tested
  // first; callers skip their work on 0.
  return window->testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(window->winId()) : 0;
}
#endif

void writeMotifHints(const QWidget* window, const MotifHints& hints) {
#if PIKOLOR_X11_HINTS
  xcb_connection_t* connection = x11Connection();
  const xcb_window_t id = x11Window(window);
  if (!connection || !id) return;
  const xcb_atom_t atom = atomNamed(connection, QByteArrayLiteral("_MOTIF_WM_HINTS"));
  if (atom == XCB_ATOM_NONE) return;
  // Flags, functions, decorations, input mode, status: the layout Qt and
  // the window managers use, of the property's own type.
  const std::uint32_t data[5] = {hints.flags, hints.functions, hints.decorations, 0, 0};
  // The data is 5 items of 32 bits, and the atom serves as both property and type. Replacing the
  // whole value is what overrides the hints Qt wrote.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, 5, data);
  // xcb only queues requests; the flush sends this one now.
  xcb_flush(connection);
#else
  (void)window;
  (void)hints;
#endif
}

// Puts _NET_WM_WINDOW_TYPE_TOOLBAR before the window's types, once.
void writeToolBarType(const QWidget* window) {
#if PIKOLOR_X11_HINTS
  xcb_connection_t* connection = x11Connection();
  const xcb_window_t id = x11Window(window);
  if (!connection || !id) return;
  const xcb_atom_t property = atomNamed(connection, QByteArrayLiteral("_NET_WM_WINDOW_TYPE"));
  const xcb_atom_t toolBar = atomNamed(connection, QByteArrayLiteral("_NET_WM_WINDOW_TYPE_TOOLBAR"));
  // The tool bar type goes first and is skipped when the old types are copied, so a repeated call
  // changes nothing: DIALOG, NORMAL becomes TOOLBAR, DIALOG, NORMAL, and stays so the next time.
  std::vector<xcb_atom_t> types{toolBar};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, property, XCB_ATOM_ATOM, 0, 32), nullptr);
  // A window without the property answers with format 0, which leaves the tool bar type alone in
  // the list.
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes 4, so 12 bytes are 3 types.
    for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
      if (atoms[i] != toolBar) types.push_back(atoms[i]);
  }
  std::free(reply);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(types.size()), types.data());
  xcb_flush(connection);
#else
  (void)window;
#endif
}

// Qt writes the hints of the window flags when it makes the native window
// and when the flags change; the show event comes after both and before
// the window is mapped, where the window manager reads them.
class MotifHintsKeeper : public QObject {
 public:
  // The window owns the keeper, so both go together. Nothing is written here; the first write
  // comes from set().
  MotifHintsKeeper(QWidget* window, MotifHints hints) : QObject(window), window_(window), hints_(hints) {
    setObjectName(QStringLiteral("pikolor-motif-hints"));
    window->installEventFilter(this);
  }

  void set(MotifHints hints) {
    hints_ = hints;
    write();
  }

  // Writes the window types too, a tool bar before what Qt wrote.
  void alsoToolBar() {
    toolBar_ = true;
    write();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A changed id means another native window, which has none of the properties written to the
    // old one.
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) write();
    return false;
  }

 private:
  void write() {
    writeMotifHints(window_, hints_);
    if (toolBar_) writeToolBarType(window_);
  }

  QWidget* window_;
  MotifHints hints_;
  bool toolBar_ = false;
};

#if PIKOLOR_X11_HINTS
// Reads the X11 events Qt receives for a property change of the window.
class AllowedActionsWatcher : public QObject, public QAbstractNativeEventFilter {
 public:
  // The atoms are looked up once here, so that the filter compares plain numbers for each event
  // instead of asking the server.
  AllowedActionsWatcher(QWidget* window, xcb_connection_t* connection, std::function<void(AllowedActions)> told)
      : QObject(window),
        window_(window),
        connection_(connection),
        told_(std::move(told)),
        allowed_(atomNamed(connection, QByteArrayLiteral("_NET_WM_ALLOWED_ACTIONS"))),
        maximiseHorizontally_(atomNamed(connection, QByteArrayLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ"))),
        maximiseVertically_(atomNamed(connection, QByteArrayLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"))),
        resize_(atomNamed(connection, QByteArrayLiteral("_NET_WM_ACTION_RESIZE"))) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~AllowedActionsWatcher() override {
    // The application object may already be gone when the window is destroyed late in the
    // shutdown.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !window_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 28 and 156 are both a property
    // notification.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->atom != allowed_ || change->state != XCB_PROPERTY_NEW_VALUE || change->window != x11Window(window_))
      return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, change->window, allowed_, XCB_ATOM_ATOM, 0, 256), nullptr);
    // Without a reply the watcher stays in place and waits for the next change.
    if (!reply) return false;
    AllowedActions allowed;
    // An empty list still counts as an answer, with both actions refused.
    if (reply->format == 32) {
      const auto* actions = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int count = xcb_get_property_value_length(reply) / 4;
      for (int i = 0; i < count; ++i) {
        allowed.maximise = allowed.maximise || actions[i] == maximiseHorizontally_ || actions[i] == maximiseVertically_;
        allowed.resize = allowed.resize || actions[i] == resize_;
      }
    }
    std::free(reply);
    // Only the first answer counts: the filter, which sees every event the
    // program gets, goes with it.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // A null window makes the filter ignore anything that arrives before the deletion. That is
    // deferred because this method is still running and told_ is a member it has yet to call.
    window_ = nullptr;
    deleteLater();
    told_(allowed);
    return false;
  }

 private:
  QPointer<QWidget> window_;
  xcb_connection_t* connection_;
  std::function<void(AllowedActions)> told_;
  xcb_atom_t allowed_, maximiseHorizontally_, maximiseVertically_, resize_;
};
#endif

}  // namespace

bool canWriteX11Hints() {
#if PIKOLOR_X11_HINTS
  return x11Connection() != nullptr;
#else
  return false;
#endif
}

QString x11WindowManagerName() {
#if PIKOLOR_X11_HINTS
  xcb_connection_t* connection = x11Connection();
  if (!connection) return {};
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  if (!screen) return {};
  // The property's value from the first window, or empty.
  auto read = [connection](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    // Stays empty when the property is missing or of another type. The length of 1024 counts units
    // of 32 bits, so at most 4096 bytes are read.
    QByteArray value;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
    if (reply && reply->type == type)
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
  };
  const QByteArray check =
      read(screen->root, atomNamed(connection, QByteArrayLiteral("_NET_SUPPORTING_WM_CHECK")), XCB_ATOM_WINDOW);
  // The value has to be exactly one window id; with no window manager to set it, it is empty.
  if (check.size() != sizeof(xcb_window_t)) return {};
  xcb_window_t window;
  // Copied rather than cast, since the byte array promises no alignment for an id.
  std::memcpy(&window, check.constData(), sizeof window);
  return QString::fromUtf8(read(window, atomNamed(connection, QByteArrayLiteral("_NET_WM_NAME")),
                                atomNamed(connection, QByteArrayLiteral("UTF8_STRING"))));
#else
  return {};
#endif
}

void askForCloseOnly(QWidget* dialog) {
  // This has to come first, as it creates the keeper looked up below. Off X11 there is no keeper,
  // and the empty name skips the branch.
  keepMotifHints(dialog, kCloseOnlyHints);
  if (x11WindowManagerName() == QLatin1String("Openbox")) {
    auto* keeper = static_cast<MotifHintsKeeper*>(
        dialog->findChild<QObject*>(QStringLiteral("pikolor-motif-hints"), Qt::FindDirectChildrenOnly));
    if (keeper) keeper->alsoToolBar();
  }
}

void keepMotifHints(QWidget* window, MotifHints hints) {
  if (!canWriteX11Hints()) return;
  // Only direct children are searched, or the keeper of a dialog that belongs to this window could
  // be taken for its own. The cast relies on no other child bearing this name.
  auto* keeper = static_cast<MotifHintsKeeper*>(
      window->findChild<QObject*>(QStringLiteral("pikolor-motif-hints"), Qt::FindDirectChildrenOnly));
  if (!keeper) keeper = new MotifHintsKeeper(window, hints);
  keeper->set(hints);
}

void onFirstAllowedActions(QWidget* window, std::function<void(AllowedActions)> told) {
#if PIKOLOR_X11_HINTS
  // The window owns the watcher, which goes with it if no answer ever comes. Only changes after
  // this call are seen; a value already set is not read.
  if (xcb_connection_t* connection = x11Connection()) new AllowedActionsWatcher(window, connection, std::move(told));
#else
  (void)window;
  (void)told;
#endif
}
