// Drives the real main window with soak events, the way the platform
// delivers them (pointer events through the window, so the pointer grab and
// the click rules apply; keys to the widget with the keyboard focus; modal
// dialogs answered while they are up), and checks after every event that
// the window agrees with the model and keeps its invariants.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SoakEvent.h"
#include "SoakModel.h"
#include "graphics/TCanvas.h"

class QTemporaryDir;
class QWindow;
class TBitmap;
class Tfrmpikolor;

namespace soak {

// A check that failed. The signature names the check and what it was about,
// without the values, so that a shorter event list can be recognised as
// showing the same fault.
struct CheckFailure : std::runtime_error {
  CheckFailure(std::string sig, const std::string& message)
      : std::runtime_error(message), signature(std::move(sig)) {}
  std::string signature;
};

// Counts of what the run did, for its summary.
struct Tally {
  long events = 0, pushes = 0, undos = 0, fullHistory = 0, maxHistory = 0;
  long opened = 0, saved = 0, errors = 0, copies = 0, pastesPlaced = 0, pastesCancelled = 0;
  long selectionsCancelled = 0, colours = 0, aboutBoxes = 0, quits = 0;
  long figures = 0;         // line, ellipse and rectangle drags checked at their release
  long dragsTakenOver = 0;  // ... ended by "vlož" instead
  long lostReleases[2] = {};  // drags let go into a menu, under the about box
  // Commands that came in the middle of a gesture: by the gesture's mode
  // and the command (an index into kMenuItems).
  long interrupted[16][kMenuItemCount] = {};
  long byMode[16] = {};      // events that left the editor in each mode
  long smallPicture = 0;     // events with a picture smaller than 32 x 32
  long wheels = 0, scrolled = 0;  // notches of the wheel, and those that scrolled
};

class Harness {
 public:
  // Makes the run's folder with its test files and a fresh main window.
  Harness();
  ~Harness();

  // Whether the event can be carried out now: a button can only be released
  // when it is held, the menus and buttons need the mouse free, and so on.
  bool applicable(const Event& e) const;
  // Carries the event out and checks everything; throws CheckFailure.
  void apply(const Event& e);

  const Model& model() const { return model_; }
  // Whether the window can be given a pointer event at that picture point.
  bool usablePoint(int x, int y) const;
  bool onScrollBar(int x, int y) const;
  QPoint pictureAt(QPoint window) const;
  void wheel(const Event& e, Effects& fx);
  const Tally& tally() const { return tally_; }
  // For the scripted run: "Konec" is then expected to end the running
  // event loop rather than one of the harness's own.
  void setQuitEndsRun(bool on) { quitEndsRun_ = on; }
  bool quitRequested() const { return quitRequested_; }

 private:
  QPoint windowPoint(int x, int y) const;
  void mouse(QEvent::Type type, Mouse b, int x, int y);
  void snapshotBeforeStep();
  void pointerEvent(const Event& e, Effects& fx);
  void command(const Event& e, Effects& fx);
  void key(int index, Effects& fx);
  void swatch(const Event& e, Effects& fx);
  void fileCommand(const Event& e, Effects& fx);
  void clipboard(const Event& e);
  void about(const Event& e, Effects& fx);
  void lostRelease(const Event& e, Effects& fx);
  // The widget the keys go to, the window made active first where a
  // dialog left it inactive.
  QWidget* keyTarget();
  void quit(Effects& fx);
  FileOutcome openOutcome(const QString& path);

  void check(const Event& e, const Effects& fx);
  void checkState();
  void checkFlags();
  void checkPictures(const Event& e, const Effects& fx);
  [[noreturn]] void fail(const std::string& signature, const std::string& message) const;

  TBitmap& picture() const;
  void showPart();
  QString path(const std::string& name) const;

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Tfrmpikolor> w_;
  QWindow* window_ = nullptr;
  QPoint origin_;  // the picture's corner in the window
  Model model_;
  Tally tally_;
  bool quitEndsRun_ = false;
  bool quitRequested_ = false;

  // Seen during one event.
  QStringList errors_;
  int fileDialogs_ = 0, colourDialogs_ = 0, aboutBoxes_ = 0;
  std::string dialogProblem_;
  std::vector<std::unique_ptr<TBitmap>> before_;  // the picture before each step
  std::unique_ptr<TBitmap> loaded_;               // what the file being opened holds
  std::unique_ptr<QImage> clipImage_;             // what the clipboard holds, before a click

  // The snapshots the window should hold, oldest first: each a copy of what
  // the picture was at its push.
  std::deque<std::unique_ptr<TBitmap>> shadow_;
  // The picture under the outline while a paste is in progress (the picture
  // before "vlož", or the one an undo in its middle restored), and the
  // picture when "Vyber oblast" ran.
  std::unique_ptr<TBitmap> pasteRef_, selectionRef_;
  // The picture under a line, ellipse or rectangle drag's preview (the
  // picture at its press, or the one an undo in its middle restored), and
  // the canvas's brush at the press, which the real figure is drawn with
  // when no preview came before it.
  std::unique_ptr<TBitmap> dragBase_;
  TBrush dragBrush_;
};

// Whether the two bitmaps are equal: size, format, colour table, pixels.
bool samePicture(const TBitmap& a, const TBitmap& b, std::string* difference = nullptr);

}  // namespace soak
