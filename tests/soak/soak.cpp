// The soak: long random sequences of what a person can do to the main
// window, with the window checked against a model of the editor after every
// event.
//
//   soak [--events N] [--seed S] [--shrink-seconds T]
//       N random events from seed S (default 3000 from seed 1). The run
//       happens in a child process; when it fails (a check, a crash, a
//       sanitizer's report) the failing list is shrunk by replaying shorter
//       lists in further children, and the shortest found is printed and
//       saved as soak-failure-S.txt for --replay.
//   soak --replay FILE
//       Runs the events of FILE (one a line, as printed) and reports.
//   soak --script
//       A fixed script in the program's own event loop, ending with
//       "Konec": every tool, 100 undos, copy and paste, open and save. Made
//       for a leak checker (valgrind, LeakSanitizer).

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SoakGenerator.h"
#include "SoakHarness.h"
#include "SoakScript.h"
#include "frmabout.h"
#include "ui/QtPlatform.h"

// Runs random, replayed or scripted events against the main window, and cuts a failing run down to
// a short list of events. Without --child or --script the process is only a driver: it creates no
// QApplication and starts its own executable again with --child for the first run and for each
// shrinking attempt, so a crash ends a child and not the driver. Driver and child talk through
// files in one temporary directory: the event log, the result with its signature and message, and
// the captured stderr. The signature decides everything after that: empty means passed, and
// shrinking keeps a shorter list only if its signature equals the first one.
extern char** environ;

namespace {

using namespace soak;

// Filled once by parseOptions and then only read. A non-empty replay takes precedence over events
// and seed, and script takes precedence over a child run.
struct Options {
  long events = 3000;
  std::uint64_t seed = 1;
  // Limits when a new replay may start. One already running is waited for, so shrinking can end
  // later than this.
  double shrinkSeconds = 600;
  std::string replay;
  bool script = false;
  // Internal: the run itself, in the child process.
  bool child = false;
  // Silences the child's own progress, tally and failure texts; the result file is written all the
  // same.
  bool quiet = false;
  // Paths of the files the child writes; an empty path means that the file is not written.
  std::string log, result;
};

// Exit status 2 keeps a wrong command line apart from a failed soak, which ends the driver with 1.
[[noreturn]] void usage() {
  std::cerr << "usage: soak [--events N] [--seed S] [--shrink-seconds T] | --replay FILE | --script\n";
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so that a value is not read as the
    // next option. An option at the end of the line without its value ends in usage().
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage();
      return argv[++i];
    };
    if (a == "--events") o.events = std::stol(value());
    else if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--shrink-seconds") o.shrinkSeconds = std::stod(value());
    else if (a == "--replay") o.replay = value();
    else if (a == "--script") o.script = true;
    else if (a == "--child") o.child = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--log") o.log = value();
    else if (a == "--result") o.result = value();
    else usage();
  }
  return o;
}

std::vector<Event> readEvents(const std::string& file) {
  std::ifstream in(file);
  // Without this a file that can't be opened would look like an empty list of events.
  if (!in) throw std::runtime_error("cannot read " + file);
  std::vector<Event> events;
  std::string line;
  while (std::getline(in, line)) {
    // Lines as printed may be numbered: "  12. press L 3 4".
    const auto dot = line.find(". ");
    // The prefix is cut only if nothing but digits stands between the first non-blank and the
    // first ". ". In "  12. press L 3 4" first is 2 and dot is 4, the first non-digit from 2 on is
    // also at 4, and substr(6) leaves "press L 3 4".
    const auto first = line.find_first_not_of(' ');
    if (dot != std::string::npos && first != std::string::npos && first < dot &&
        line.find_first_not_of("0123456789", first) == dot) {
      line = line.substr(dot + 2);
    }
    // Lines that parse doesn't recognise are skipped without a message.
    if (auto e = parse(line)) events.push_back(*e);
  }
  return events;
}

void writeEvents(const std::string& file, const std::vector<Event>& events) {
  // The stream closes when the function returns, so the list is written out before a child is
  // started to read it.
  std::ofstream out(file);
  for (const Event& e : events) out << format(e) << '\n';
}

// Qt warns about every pointer event outside the window, which the soak
// makes on purpose.
QtMessageHandler previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Only this one warning is dropped. Other messages go to the handler that was installed before,
  // or are formatted to stderr if there was none.
  if (type == QtWarningMsg && message.contains(QLatin1String("occurs outside target window"))) return;
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

void printTally(const Tally& t, const std::string& source) {
  std::cout << "soak: " << t.events << " events " << source << " passed: " << t.pushes << " undo steps pushed, "
            << t.undos << " undone, history at most " << t.maxHistory << " (full " << t.fullHistory << " times), "
            << t.copies << " copies, " << t.selectionsCancelled << " selections dropped, " << t.pastesPlaced
            << " pastes placed, " << t.pastesCancelled << " cancelled, " << t.opened << " pictures opened, " << t.saved
            << " saved, " << t.colours << " colours chosen, " << t.aboutBoxes << " about boxes, " << t.quits
            << " quits, " << t.errors << " error messages" << std::endl;
  std::cout << "soak: events by the mode they left:";
  // The number printed before each colon is the enum's value, which is also the index into byMode.
  for (Mode mode : {Mode::Line, Mode::Ellipse, Mode::Rectangle, Mode::Fill, Mode::Pencil, Mode::Eraser,
                    Mode::Selecting, Mode::SelectionMade, Mode::Paste, Mode::Idle})
    std::cout << ' ' << static_cast<int>(mode) << ':' << t.byMode[static_cast<int>(mode)];
  std::cout << "; with a picture under 32 x 32: " << t.smallPicture << "; wheel notches " << t.wheels << " ("
            << t.scrolled << " scrolled)" << std::endl;
  std::cout << "soak: " << t.figures << " line, ellipse and rectangle drags checked, " << t.dragsTakenOver
            << " taken over by a paste; " << t.lostReleases[0] << " drags let go into a menu, "
            << t.lostReleases[1] << " under the about box" << std::endl;
  std::cout << "soak: commands during a gesture, by its mode: Zpět, Vyber oblast, Kopíruj, vlož, Zruš výběr, a tool"
            << std::endl;
  // One row for each listed mode; SelectionMade has no row here. Items 3 to 7 get a column each,
  // and items 8 to 13 are added up into the last column, "a tool".
  for (Mode mode : {Mode::Line, Mode::Ellipse, Mode::Rectangle, Mode::Fill, Mode::Pencil, Mode::Eraser,
                    Mode::Selecting, Mode::Paste, Mode::Idle}) {
    const int m = static_cast<int>(mode);
    long tools = 0;
    for (int item = 8; item <= 13; ++item) tools += t.interrupted[m][item];
    std::cout << "  mode " << m << ':';
    for (int item = 3; item <= 7; ++item) std::cout << ' ' << t.interrupted[m][item];
    std::cout << ' ' << tools << std::endl;
  }
}

// --- The run itself (child process) ------------------------------------------

int runChild(const Options& o) {
  // The deleter runs only for a non-null pointer, so a run without --log never reaches fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(o.log.empty() ? nullptr : std::fopen(o.log.c_str(), "w"),
                                                      &std::fclose);
  // Writes the signature on the first line and the message from the second on, the order in which
  // runInChild reads them back.
  auto report = [&](const std::string& signature, const std::string& message) {
    if (!o.result.empty()) std::ofstream(o.result) << signature << '\n' << message << '\n';
  };
  std::vector<Event> replay;
  if (!o.replay.empty()) replay = readEvents(o.replay);
  long applied = 0;
  // The harness lives inside this block, so the window is destroyed before the function returns,
  // and before main deletes the about box.
  try {
    Harness h;
    Generator gen(o.seed);
    auto usable = [&h](int x, int y) { return h.usablePoint(x, y); };
    const long total = o.replay.empty() ? o.events : static_cast<long>(replay.size());
    for (long i = 0; i < total; ++i) {
      // The generator sees the model as the events so far have left it, so each event is drawn
      // only after the one before it was applied.
      Event e = o.replay.empty() ? gen.next(h.model(), usable) : replay[static_cast<std::size_t>(i)];
      // An event that doesn't apply now is skipped, but it still counts towards total. Shrinking
      // relies on this: with earlier events cut out, a later one may have lost what it needs, and
      // the replay simply goes on.
      if (!h.applicable(e)) continue;
      if (log) {
        // The event is written and flushed before it is applied. If applying it kills the process,
        // the log still ends with that event, and the driver can shrink from it.
        std::fprintf(log.get(), "%s\n", format(e).c_str());
        std::fflush(log.get());
      }
      ++applied;
      // A failed check is caught here, where the event is still known, and ends the child with 3.
      // Other exceptions reach the outer handler, which reports them as "harness" and ends it with
      // 4.
      try {
        h.apply(e);
      } catch (const CheckFailure& f) {
        report(f.signature, f.what());
        if (!o.quiet) std::cerr << "soak: event " << applied << " (" << format(e) << "): " << f.what() << std::endl;
        return 3;
      }
      if (!o.quiet && applied % 100000 == 0) std::cout << "soak: " << applied << " events" << std::endl;
    }
    if (!o.quiet) printTally(h.tally(), o.replay.empty() ? "from seed " + std::to_string(o.seed) : "replayed");
  } catch (const std::exception& x) {
    report("harness", x.what());
    if (!o.quiet) std::cerr << "soak: " << x.what() << std::endl;
    return 4;
  }
  return 0;
}

// --- The driver: runs children, shrinks a failure ------------------------------

std::string readFile(const std::string& file) {
  // A file that doesn't exist gives an empty string; runInChild depends on this when the child
  // died before writing its result.
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The signature names the kind of failure and is what shrink compares; the message is only for
// people to read.
struct ChildResult {
  int status = 0;
  std::string signature;  // empty when the run passed
  std::string message;
};

ChildResult runInChild(std::vector<std::string> args, const std::string& dir, bool showOutput) {
  const std::string result = dir + "/result.txt", err = dir + "/stderr.txt";
  // Each run uses the same path, so a result left by the previous child would otherwise be taken
  // for this one's if this one crashed.
  std::remove(result.c_str());
  args.insert(args.begin(), {"soak", "--child", "--result", result});
  // The pointers lead into the strings of args, so args must not change from here until the child
  // is started. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!showOutput) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // stderr goes to a file even when output is shown, since the sanitizers' reports are searched
  // for in it below. The user sees it once the child has ended.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ChildResult r;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) {
    r.signature = "spawn";
    r.message = "the child process could not be started";
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  waitpid(pid, &r.status, 0);
  const std::string errors = readFile(err);
  if (showOutput) std::cerr << errors;
  if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) return r;
  // A result written by the child itself comes before anything found in stderr. If there is none,
  // getline fails and the search below begins.
  std::istringstream res(readFile(result));
  if (std::getline(res, r.signature)) {
    std::getline(res, r.message);
    return r;
  }
  // A sanitizer's report or a crash: its kind (and for undefined behaviour
  // its place), without addresses.
  auto lineWith = [&errors](const char* what) {
    const auto at = errors.find(what);
    if (at == std::string::npos) return std::string();
    const auto start = errors.rfind('\n', at);
    const auto from = start == std::string::npos ? 0 : start + 1;
    return errors.substr(from, errors.find('\n', at) - from);
  };
  if (std::string line = lineWith("runtime error:"); !line.empty()) {
    r.message = line;
    // Keeps the place and drops the rest: "a.cpp:10:5: runtime error: ..." gives "undefined
    // behaviour at a.cpp:10:5".
    r.signature = "undefined behaviour at " + line.substr(0, line.find(": runtime error"));
  } else if (std::string leak = lineWith("ERROR: LeakSanitizer"); !leak.empty()) {
    r.message = lineWith("SUMMARY:");
    r.signature = "leak";
  } else if (std::string asan = lineWith("ERROR: AddressSanitizer:"); !asan.empty()) {
    r.message = asan;
    // 17 is the length of "AddressSanitizer:". The first word after it is the kind, such as
    // heap-use-after-free; the addresses later in the line differ between runs and would spoil the
    // comparison.
    std::istringstream words(asan.substr(asan.find("AddressSanitizer:") + 17));
    std::string kind;
    words >> kind;
    r.signature = "AddressSanitizer " + kind;
  } else if (WIFSIGNALED(r.status)) {
    r.signature = "signal " + std::to_string(WTERMSIG(r.status));
    r.message = std::string("killed by ") + strsignal(WTERMSIG(r.status));
  } else {
    r.signature = "exit " + std::to_string(WEXITSTATUS(r.status));
    r.message = "the run ended with status " + std::to_string(WEXITSTATUS(r.status));
  }
  return r;
}

// Delta debugging: the smallest list found, within the time given, that
// still fails with the same signature.
std::vector<Event> shrink(std::vector<Event> events, const std::string& signature, const std::string& dir,
                          double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const std::string candidate = dir + "/candidate.txt";
  int tries = 0;
  auto fails = [&](const std::vector<Event>& list) {
    ++tries;
    writeEvents(candidate, list);
    // Only the same signature counts. A shorter list that fails in another way is treated as one
    // that passes, so the search doesn't drift to a different failure.
    return runInChild({"--quiet", "--replay", candidate}, dir, false).signature == signature;
  };
  std::size_t n = 2;
  while (events.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    // Rounded up, so that n chunks cover the list: 10 events with n = 4 give chunks of 3, 3, 3 and
    // 1.
    const std::size_t chunk = (events.size() + n - 1) / n;
    bool reduced = false;
    for (std::size_t start = 0; start < events.size() && std::chrono::steady_clock::now() < deadline;
         start += chunk) {
      // The list without the chunk at start. The last chunk may be shorter than the others, hence
      // the min with the size.
      std::vector<Event> rest(events.begin(), events.begin() + static_cast<long>(start));
      rest.insert(rest.end(), events.begin() + static_cast<long>(std::min(events.size(), start + chunk)), events.end());
      if (fails(rest)) {
        events = std::move(rest);
        // After a cut the list is searched again from its beginning with slightly larger chunks,
        // but never with fewer than two.
        n = std::max<std::size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      // With n at the list's size each chunk was a single event and none could be left out, so
      // finer cuts don't exist. Otherwise the chunks are halved: n goes 2, 4, 8, up to the size.
      if (n >= events.size()) break;
      n = std::min(events.size(), n * 2);
    }
  }
  std::cerr << "soak: shrinking replayed " << tries << " lists" << std::endl;
  return events;
}

int drive(const Options& o) {
  // mkdtemp replaces the X's in this array and returns a pointer to it, so it has to be a writable
  // array.
  char dirTemplate[] = "/tmp/soak-XXXXXX";
  const char* made = mkdtemp(dirTemplate);
  if (!made) {
    std::perror("soak: mkdtemp");
    return 2;
  }
  const std::string dir = made, log = dir + "/events.txt";
  std::vector<std::string> args = {"--log", log};
  if (o.replay.empty()) {
    args.insert(args.end(), {"--events", std::to_string(o.events), "--seed", std::to_string(o.seed)});
  } else {
    args.insert(args.end(), {"--replay", o.replay});
  }
  const ChildResult first = runInChild(args, dir, true);
  if (first.signature.empty()) {
    std::filesystem::remove_all(dir);
    return 0;
  }
  // The log holds only the events that were applied, so shrinking starts from a list without the
  // skipped ones, whether they came from a seed or a file.
  std::vector<Event> events = readEvents(log);
  // A check stops the run at its event; a crash or a sanitizer's report may
  // come at any event or after the last, when the window is destroyed.
  std::cerr << "soak: seed " << o.seed << ": failed at or after event " << events.size() << ": " << first.message
            << std::endl;
  if (!events.empty()) std::cerr << "soak: the last event run: " << format(events.back()) << std::endl;
  std::cerr << "soak: shrinking the " << events.size() << " events (at most " << o.shrinkSeconds << " s)..."
            << std::endl;
  events = shrink(std::move(events), first.signature, dir, o.shrinkSeconds);
  const std::string saved = "soak-failure-" + std::to_string(o.seed) + ".txt";
  writeEvents(saved, events);
  std::cerr << "soak: seed " << o.seed << ": the shortest event list found (" << events.size()
            << " events) fails with \"" << first.signature << "\":\n";
  // Printed with numbers that readEvents strips, so lines copied from this output can be replayed
  // too.
  for (std::size_t i = 0; i < events.size(); ++i) std::cerr << "  " << i + 1 << ". " << format(events[i]) << '\n';
  std::cerr << "soak: saved in " << saved << "; run it again with: soak --replay " << saved << std::endl;
  std::filesystem::remove_all(dir);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  if (!o.child && !o.script) return drive(o);
  // Has to be set before QApplication is constructed, which picks the platform then. A value
  // already in the environment is kept, so the run can be watched on a real screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(quietHandler);
  QApplication app(argc, argv);
  keepQtSettingsPrivate();
  AboutBox = new TAboutBox();
  const int result = o.script ? runScript() : runChild(o);
  // Deleted while app still exists, since a widget must not outlive the QApplication.
  delete AboutBox;
  AboutBox = nullptr;
  return result;
}
