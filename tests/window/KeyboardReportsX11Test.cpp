// The keyboard state reports the X server sends the program: a modifier
// still comes as one, a mouse button no longer does. Needs an X display and
// xdotool; tests/window/x11-clipboard.sh runs it on an Xvfb server of its
// own. Anywhere else it is skipped.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/QtPlatform.h"

#if defined(PIKOLOR_WITH_XCB_XKB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {
// Counts the keyboard extension's state reports as they come in, before Qt
// reads them.
class StateReports : public QAbstractNativeEventFilter {
 public:
  explicit StateReports(std::uint8_t firstEvent) : firstEvent_(firstEvent) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != firstEvent_) return false;
    const auto* xkb = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
    if (xkb->xkbType != XCB_XKB_STATE_NOTIFY) return false;
    ++count;
    if (xkb->changed & (XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_STATE)) ++modifiers;
    return false;
  }
  int count = 0;
  int modifiers = 0;

 private:
  std::uint8_t firstEvent_;
};

bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
}  // namespace

TEST(KeyboardReportsX11, AButtonComesWithoutAStateReportAndAModifierWithOne) {
  if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_SKIP() << "needs an X server and xdotool; run by tests/window/x11-clipboard.sh";
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(x11->connection(), &xcb_xkb_id);
  ASSERT_TRUE(xkb && xkb->present);
  ASSERT_TRUE(leaveButtonsOutOfKeyboardReports());

  StateReports reports(xkb->first_event);
  qApp->installNativeEventFilter(&reports);
  // A click and a wheel notch over the bare screen, then Shift pressed and
  // let go: the server sends in order, so once Shift's reports are in, any
  // the buttons caused came before them.
  ASSERT_TRUE(xdotool({"mousemove", "5", "5", "click", "2", "click", "5"}));
  ASSERT_TRUE(xdotool({"key", "shift"}));
  const bool shiftSeen = QTest::qWaitFor([&] { return reports.modifiers >= 2; }, 10000);
  qApp->removeNativeEventFilter(&reports);
  ASSERT_TRUE(shiftSeen) << "Shift's state reports never came";
  EXPECT_EQ(reports.count, reports.modifiers) << "a button's state change was reported too";
}
#endif
