// The program's command line: `pikolor [FILE]`, the usual --help and
// --version, and the options Qt documents for every Qt program.
//
// It is read before the application object exists, so that --help,
// --version and every mistake are answered without a display. Qt's own
// options, with their values, are handed to the application object and
// nothing else is: the file name and whatever follows "--" never reach Qt,
// which would take a file called "-style" for its own option.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct CommandLine {
  // Set when the program ends at once with this code, having printed
  // outText on standard output and errText on standard error.
  std::optional<int> exitCode;
  std::string outText, errText;
  // The picture to open at start, as given; empty for the white picture.
  std::string file;
  // argv[0] and Qt's options, for the application object.
  std::vector<std::string> qtArguments;
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
// parseCommandLine of the program's arguments, its texts printed.
CommandLine readCommandLine(int argc, char** argv);

// The arguments for the application object, in the form it takes them.
// Keeps pointers into `line`, which must outlive the application.
struct QtArguments {
  explicit QtArguments(CommandLine& line);
  int argc = 0;
  std::vector<char*> argv;
};

// Runs `then` once the window has been shown and painted: the picture named
// on the command line opens so, for an error box to stand over the start
// picture. Nothing runs if the window goes first.
void whenShown(QWidget& window, std::function<void()> then);
