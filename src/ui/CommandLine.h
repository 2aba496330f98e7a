// The program's command line: `pikolor [FILE]`, the usual --help and
// --version, and the options Qt documents for every Qt program.
//
// It is read before the application object exists, so that --help,
// --version and every mistake are answered without a display. Qt's own
// options, with their values, are handed to the application object and
// nothing else is: the file name and whatever follows "--" never reach Qt,
// which would take a file called "-style" for its own option.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Tfrmpikolor;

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

// Opens `file` in the window as "Otevřít" opens what its dialog returns,
// once the window has been shown and painted, so that an error box stands
// over the start picture. An empty name opens nothing.
void openWhenShown(Tfrmpikolor& window, const std::string& file);
