// For the benchmarks that measure the real window's memory: the program
// offscreen, pointer events sent to it, a measurement run in a child process
// of its own (so that its peak resident memory is its own), and that peak.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <fstream>
#include <string>
#include <type_traits>

#include "pikolorunit1.h"
#include "ui/ErrorBox.h"

// The application on the offscreen platform (unless another is asked for)
// and its main window shown. An error box would wait for a person; here an
// error is noted in `failed`, and spoils the result.
class OffscreenProgram {
 public:
  explicit OffscreenProgram(const char* name) : name_(name), app_(init(argc_, argv_, name_), argv_) {
    setErrorBoxHook([this](const QString&) { failed = true; });
    window.show();
    QApplication::processEvents();
  }
  ~OffscreenProgram() { setErrorBoxHook({}); }
  OffscreenProgram(const OffscreenProgram&) = delete;
  OffscreenProgram& operator=(const OffscreenProgram&) = delete;

  bool failed = false;

 private:
  static int& init(int& argc, char** argv, std::string& name) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    argv[0] = name.data();
    argv[1] = nullptr;
    return argc;
  }
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::string name_;
  QApplication app_;

 public:
  Tfrmpikolor window;
};

// A pointer event at (x, y) of the widget, delivered to it at once.
inline void mouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF local(x, y);
  QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// The peak resident memory of this process so far (or since the last
// forgetPeakResident), in MB.
inline double peakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
  }
  return 0;
}

// Starts the peak over from what is resident now.
inline void forgetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs measure() in a child process and reads its result back. Result is a
// plain struct with a flag `errors`, set when the child fails.
template <class Result, class Measure>
Result measureInChild(Measure measure) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Result r;
    try {
      r = measure();
    } catch (...) {
      r.errors = true;
    }
    if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Result r;
  if (read(fds[0], &r, sizeof r) != sizeof r) r.errors = true;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return r;
}
