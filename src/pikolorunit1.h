// Tfrmpikolor: the main window, its components and the handlers that need
// the window: creation, "Konec", open and save (files/), the colours, the
// about box. Everything else a command or a pointer event does is the
// editor's (engine/Editor.h): the window hands each event on to it and then
// shows the editor's values on its controls (showEditor).
//
// The program has exactly one main window, `frmpikolor`, with one editor.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Editor.h"
#include "graphics/Types.h"
#include "ui/ColorDialog.h"
#include "ui/ImageControl.h"
#include "ui/PictureDialog.h"

struct CommandInfo;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QIcon;
class QLabel;
class QMenu;
class QMenuBar;
class QSlider;
class QToolButton;
class TBitmap;
class TCanvas;
class MainWindowSize;
class SurfaceScroller;

class Tfrmpikolor : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tfrmpikolor(QWidget* parent = nullptr);
  ~Tfrmpikolor() override;

  // --- Components -------------------------------------------------------
  // The tools' menu items and buttons, by Tool; the given names below
  // (menubod, tlbtuzka, ...) are these too, found by their object names.
  std::array<QAction*, kToolCount> toolItems{};
  std::array<QToolButton*, kToolCount> toolButtons{};
  QMenuBar* menuhlavni = nullptr;
  QMenu* menusoubor = nullptr;
  QAction* menuotevri = nullptr;
  QAction* menuuloz = nullptr;
  QAction* N1 = nullptr;
  QAction* menukonec = nullptr;
  QMenu* menuupravy = nullptr;
  QAction* menuzpet = nullptr;
  QAction* N3 = nullptr;
  QAction* menuvyber = nullptr;
  QAction* menukopiruj = nullptr;
  QAction* menuvloz = nullptr;
  QAction* menuzrusvyber = nullptr;
  QMenu* menukresli = nullptr;
  QAction* menubod = nullptr;
  QAction* menuusecka = nullptr;
  QAction* menuelipsa = nullptr;
  QAction* menuobdelnik = nullptr;
  QAction* menuvypln = nullptr;
  QAction* menuguma = nullptr;
  QMenu* menunapoveda = nullptr;
  QAction* menuoprogramu1 = nullptr;

  QFrame* ToolBar1 = nullptr;
  QToolButton* tlbotevri = nullptr;
  QToolButton* tlbuloz = nullptr;
  QToolButton* tlbzpet = nullptr;
  QToolButton* tlbvyber = nullptr;
  QToolButton* tlbvloz = nullptr;
  QToolButton* tlbzrusvyber = nullptr;
  QToolButton* tlbkopiruj = nullptr;
  QToolButton* tlbtuzka = nullptr;
  QToolButton* tlbusecka = nullptr;
  QToolButton* tlbelipsa = nullptr;
  QToolButton* tlbobdelnik = nullptr;
  QToolButton* tlbvypln = nullptr;
  QToolButton* tlbguma = nullptr;
  // The tool bar glyphs, in the order of their numbers.
  std::vector<QIcon> imgltoolbar;

  QSlider* tbpero = nullptr;
  QFrame* pnlvyberbarev = nullptr;
  QFrame* pnlpopredi = nullptr;
  QFrame* pnlpozadi = nullptr;
  ImageControl* imgkresleni = nullptr;
  // The room the surface may take, and the scroll bars of a picture larger
  // than that room.
  SurfaceScroller* surfaceScroller = nullptr;
  QFrame* stbrkresleni = nullptr;
  // The status bar's panels 0, 1 and 2.
  std::array<QLabel*, 3> stbrkresleniPanels{};
  // The picture file dialogs of open and save (files/).
  std::unique_ptr<TOpenPictureDialog> dlgotevri = std::make_unique<TOpenPictureDialog>(this);
  std::unique_ptr<TSavePictureDialog> dlguloz = std::make_unique<TSavePictureDialog>(this);
  // The colour dialog of both swatches.
  std::unique_ptr<TColorDialog> dlgvyberbarev = std::make_unique<TColorDialog>(this);

  // The menu, item or button that shows the Command's enabled flag; null
  // where a Command has no control of that kind.
  QAction* commandAction(Command c) const { return commandActions_[static_cast<std::size_t>(c)]; }
  QToolButton* commandButton(Command c) const { return commandButtons_[static_cast<std::size_t>(c)]; }

  // The editor whose state the window shows.
  Editor& editor() { return *editor_; }
  const Editor& editor() const { return *editor_; }
  // The editor's enabled flags, check marks, pen width and status texts
  // on the controls, each changed only where it differs.
  void showEditor();

  // Window (pikolorunit1.cpp)
  void FormCreate();
  void menukonecClick();
  // Open and save (files/)
  void menuotevriClick();
  void menuulozClick();
  // Opens a picture named elsewhere than in the open dialog (the command
  // line, a drop) as "Otevřít" opens the dialog's answer, through the error
  // guard; refused without a message where "Otevřít" is. The open dialog
  // keeps remembering what it last returned.
  void openPictureFrom(const std::string& systemPath);
  // Colours (pikolorunit1.cpp)
  void pnlpoprediClick();
  void pnlpozadiClick();
  // About box
  void menuoprogramu1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A local file dragged onto the window (files/).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The window's size by its state, and the window manager's hints.
  std::unique_ptr<MainWindowSize> windowSize_;
  std::unique_ptr<Editor> editor_;
  // The controls of each Command.
  std::array<QAction*, kCommandCount> commandActions_{};
  std::array<QToolButton*, kCommandCount> commandButtons_{};
  // What the controls show of the editor, so that a pointer move, which
  // changes only the status texts, touches no other control. A tool's menu
  // item checks itself as it is triggered: its check marks are compared
  // again after that.
  struct Shown {
    bool valid = false;
    bool checksStale = false;
    std::array<bool, kCommandCount> enabled{};
    std::array<bool, kToolCount> toolButtonEnabled{};
    std::array<bool, kToolCount> checked{};
    int penWidth = 0;
    std::string statusX, statusY;
  } shown_;
  // Runs a command through the error guard, then shows the editor.
  void run(const std::function<void()>& command);
  // What a row of the command table runs, its editor's or window's handler.
  std::function<void()> rowCommand(const CommandInfo& row);
  std::function<void()> toolCommand(Tool tool);
  // Whether a drag may be dropped here, and if so the drop taken as a copy.
  bool takeDrag(QDropEvent& event);
  void createMenus();
  void createToolBar();
  void createControls();
  void createPenWidth();
  void createSwatches();
  void createSurface();
  void createStatusBar();
  void findGivenNames();
  void layoutClient(const QSize& client);
  static QRect surfaceRoom(const QSize& client);
  void wire(QMenu* menu, QAction* item, std::function<void()> command);
  void wire(QToolButton* button, std::function<void()> command);
};

extern Tfrmpikolor* frmpikolor;
