// Tfrmpikolor: the main window, its components, its handlers and the editor
// state. One class whose methods are defined by subject: the window, its
// creation, "Konec", the tool commands and the command layouts here in
// pikolorunit1.cpp; drawing, the pointer gestures and the undo history in
// engine/; selection, copy and paste in clipboard/; open and save in files/.
//
// The editor state and the undo history are members of the one window, so a
// fresh window is a fresh editor. The program has exactly one, `frmpikolor`.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <array>
#include <memory>
#include <vector>

#include "engine/Modes.h"
#include "graphics/Types.h"
#include "ui/ColorDialog.h"
#include "ui/ImageControl.h"
#include "ui/PictureDialog.h"

class QAction;
class QFrame;
class QIcon;
class QLabel;
class QMenu;
class QMenuBar;
class QSlider;
class QToolButton;
class TBitmap;
class TCanvas;

class Tfrmpikolor : public QMainWindow {
  Q_OBJECT

 public:
  explicit Tfrmpikolor(QWidget* parent = nullptr);
  ~Tfrmpikolor() override;

  // --- Components -------------------------------------------------------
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
  QFrame* stbrkresleni = nullptr;
  // The status bar's panels 0, 1 and 2.
  std::array<QLabel*, 3> stbrkresleniPanels{};
  // The picture file dialogs of open and save (files/).
  std::unique_ptr<TOpenPictureDialog> dlgotevri = std::make_unique<TOpenPictureDialog>(this);
  std::unique_ptr<TSavePictureDialog> dlguloz = std::make_unique<TSavePictureDialog>(this);
  // The colour dialog of both swatches.
  std::unique_ptr<TColorDialog> dlgvyberbarev = std::make_unique<TColorDialog>(this);

  // --- Editor state -----------------------------------------------------
  // rezim: one of the codes of engine/Modes.h, 0 until FormCreate.
  int rezim = 0;
  bool tazeni = false;   // a gesture is in progress
  TPoint pocatek;        // the gesture's anchor (in paste mode: the clipboard picture's size)
  TPoint posledni;       // the gesture's last point (in paste mode: the outline's corner)
  TColor barvapera = clBlack;
  TColor barvapozadi = 0;

  // --- Undo history -----------------------------------------------------
  // Slot k (1..1000) is zalohy[k - 1]; slots 1..pocetzaloh hold the
  // snapshots, oldest first. Slot 1000 is used only inside a push.
  static constexpr int kSlots = 1000;
  std::array<std::unique_ptr<TBitmap>, kSlots> zalohy;
  int pocetzaloh = 0;

  // --- Handlers and routines ---------------------------------------------
  // Window (pikolorunit1.cpp)
  void FormCreate();
  void menukonecClick();
  // Tool commands and command layouts (pikolorunit1.cpp)
  void menubodClick();
  void menuuseckaClick();
  void menuelipsaClick();
  void menuobdelnikClick();
  void menuvyplnClick();
  void menugumaClick();
  void odznacnastroje();
  void applySelectionLayout();
  void konecvyberu();
  // Drawing (engine/)
  void kresli(int x, int y);
  void kreslivyber(int x, int y);
  // Pointer gestures (engine/)
  void imgkresleniMouseDown(TMouseButton button, int x, int y);
  void imgkresleniMouseMove(int x, int y);
  // kresli at p, the canvas's position moved to the anchor first: each half
  // of a move.
  void kresliFromAnchor(TPoint p);
  // Whether the gesture has an inverted figure on the picture at posledni
  // (a preview, the marquee, the paste outline), the one the next move
  // takes away; and that figure inverted once more, in or out.
  bool figureShown() const;
  void invertFigure();
  // Whether a move may be replaced by the next one unseen: see ImageControl::moveMayWait.
  bool moveLeavesNoMark() const;
  void imgkresleniMouseUp(TMouseButton button, int x, int y);
  // Undo history (engine/)
  void ulozzalohu();
  void menuzpetClick();
  // Selection, copy and paste (clipboard/)
  void menuvyberClick();
  void menukopirujClick();
  void tlbzrusvyberClick();
  void menuvlozClick();
  void imgkresleniClick();
  bool rozmeryschranky();
  void vlozobrazek();
  // Open and save (files/)
  void menuotevriClick();
  void menuulozClick();
  // Colours (pikolorunit1.cpp)
  void pnlpoprediClick();
  void pnlpozadiClick();
  // About box
  void menuoprogramu1Click();

  // The picture's canvas (the bitmap of imgkresleni).
  TCanvas& canvas();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The window's size in the normal state: the menu bar and the designed
  // client area.
  QSize normalSize;
  // Restored from maximised, the normal window's limits wait for the
  // window manager to give it its normal size back.
  bool normalLimitsPending = false;
  // On X11 the window manager is asked to offer maximising but no resizing;
  // one whose first answer withholds maximising (openbox) or allows
  // resizing all the same (metacity, kwin) is let resize the normal window
  // by steps no size limit leaves room for.
  bool resizeAskedBack = false;
  bool resizeWithheld() const;
  void chooseTool(QAction* item, int mode);
  void createMenus();
  void createToolBar();
  void createControls();
  void fitSizeToState();
  void applyNormalLimits();
  void setNormalHints();
  void layoutClient(const QSize& client);
  void wire(QMenu* menu, QAction* item, void (Tfrmpikolor::*handler)());
  void wire(QToolButton* button, void (Tfrmpikolor::*handler)());
};

extern Tfrmpikolor* frmpikolor;
