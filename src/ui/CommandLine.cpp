/*
 * Sorts the program's arguments into a CommandLine, which holds either an exit code with the text
 * to print, or the file to open and the arguments meant for Qt. readCommandLine parses and then
 * prints; QtArguments afterwards points into the strings of that same CommandLine, so they must
 * not be changed or reallocated while argv is in use. Separately, whenShown puts off a call until
 * a window is exposed, using an event filter on its native window.
 */
#include "ui/CommandLine.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <string_view>
#include <utility>

namespace {
constexpr std::string_view kUsage = "Usage: pikolor [OPTION]... [FILE]\n";
constexpr std::string_view kHelp =
    "Opens FILE, a picture file, in a window to draw on; without FILE the\n"
    "window shows a white picture.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         what follows is the file, even if it starts with '-'\n"
    "\n"
    "Qt's own options are passed on to Qt: -platform NAME, -platformpluginpath\n"
    "PATH, -platformtheme NAME, -plugin NAME, -qwindowgeometry GEOMETRY,\n"
    "-qwindowicon ICON, -qwindowtitle TITLE, -reverse, -style NAME,\n"
    "-stylesheet FILE, -widgetcount, and on X11 -display DISPLAY.\n";

// The options Qt documents for every Qt Widgets program, and whether each
// takes a value. Qt reads each also with two dashes, and -style and
// -stylesheet also as -style=NAME.
struct QtOption {
  std::string_view name;
  bool takesValue;
  bool valueAfterEquals;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true, false},        {"platformpluginpath", true, false}, {"platformtheme", true, false},
    {"plugin", true, false},          {"qwindowgeometry", true, false},    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},    {"reverse", false, false},           {"style", true, true},
    {"stylesheet", true, true},       {"widgetcount", false, false},       {"display", true, false},
};

// The Qt option an argument names, with one dash or two; null where it
// names none. valueIncluded tells whether the value is in the same
// argument (-style=fusion).
const QtOption* qtOption(std::string_view argument, bool& valueIncluded) {
  // The caller passes at least two characters, the first a dash, and has already dealt with a bare
  // "--".
  std::string_view name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
  for (const QtOption& o : kQtOptions) {
    if (name == o.name) {
      valueIncluded = false;
      return &o;
    }
    // The test for '=' keeps the entry "style" from claiming "-stylesheet=a.qss": the character
    // after its five letters is 's', so the search goes on to "stylesheet".
    if (o.valueAfterEquals && name.size() > o.name.size() && name.substr(0, o.name.size()) == o.name &&
        name[o.name.size()] == '=') {
      valueIncluded = true;
      return &o;
    }
  }
  return nullptr;
}

CommandLine mistake(const std::string& what) {
  CommandLine line;
  line.exitCode = 2;
  line.errText = "pikolor: " + what + "\n" + std::string(kUsage) + "Try 'pikolor --help' for more information.\n";
  return line;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.qtArguments.push_back(arguments.empty() ? std::string("pikolor") : arguments[0]);
  bool fileGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" and an empty argument count as file names, as does everything after "--".
    const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (option && a == "--") {
      optionsEnded = true;
      continue;
    }
    // Arguments are judged from left to right and this returns at once: a mistake before --help is
    // reported, one after it is never seen.
    if (option && (a == "--help" || a == "-h")) {
      line.exitCode = 0;
      line.outText = std::string(kUsage) + std::string(kHelp);
      return line;
    }
    if (option && a == "--version") {
      line.exitCode = 0;
      line.outText = "pikolor " PIKOLOR_VERSION "\n";
      return line;
    }
    if (option) {
      bool valueIncluded = false;
      const QtOption* q = qtOption(a, valueIncluded);
      if (!q) return mistake("unknown option '" + a + "'");
      line.qtArguments.push_back(a);
      if (q->takesValue && !valueIncluded) {
        // The next argument is taken as the value whatever it looks like, so "-style --help" asks
        // for a style named "--help" and shows no help.
        if (++i == arguments.size()) return mistake("option '" + a + "' needs a value");
        line.qtArguments.push_back(arguments[i]);
      }
      continue;
    }
    if (fileGiven) return mistake("one file at most, not also '" + a + "'");
    line.file = a;
    // A flag of its own, since an empty name leaves line.file as it was and a second file would
    // otherwise slip through.
    fileGiven = true;
  }
  if (fileGiven && line.file.empty()) return mistake("the file's name is empty");
  return line;
}

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line = parseCommandLine(std::vector<std::string>(argv, argv + argc));
  std::fputs(line.outText.c_str(), stdout);
  std::fputs(line.errText.c_str(), stderr);
  return line;
}

QtArguments::QtArguments(CommandLine& line) {
  for (std::string& a : line.qtArguments) argv.push_back(a.data());
  // Counted before the closing null pointer is added, as argv[argc] must be null.
  argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
}

namespace {
// Waits for the first exposure of the window, then lets the paint it
// brings happen before `then` runs. A child of the window: it goes with it.
class WhenExposed : public QObject {
 public:
  WhenExposed(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {
    // The window must have its native handle by now; whenShown sees to that.
    window.windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      // Removed first, so that a later exposure cannot start the call again.
      watched->removeEventFilter(this);
      // The filter sees the event before the window does, so the call waits for the event loop;
      // with this object as context it is dropped if the window is destroyed meanwhile.
      QTimer::singleShot(0, this, [this] {
        then_();
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> then_;
};
}  // namespace

void whenShown(QWidget& window, std::function<void()> then) {
  window.winId();  // the native window, to watch for its exposure
  // A window already exposed may get no further expose event to wait for.
  if (window.windowHandle()->isExposed()) {
    QTimer::singleShot(0, &window, std::move(then));
  } else {
    new WhenExposed(window, std::move(then));
  }
}
