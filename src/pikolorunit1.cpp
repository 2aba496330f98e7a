#include "pikolorunit1.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>

#include "frmabout.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "ui/AccessKeys.h"
#include "ui/Accessible.h"
#include "ui/ErrorBox.h"
#include "ui/PixelPictures.h"
#include "ui/FrameClock.h"
#include "ui/StatusPanel.h"
#include "ui/WindowFrame.h"

Tfrmpikolor* frmpikolor = nullptr;

namespace {
constexpr int kClientWidth = 822;
constexpr int kClientHeight = 609;
constexpr int kToolBarLeft = 8;
constexpr int kToolBarTop = 8;
constexpr int kToolBarHeight = 44;
constexpr int kStatusBarHeight = 21;
// The step of a normal window's size: none that a drag can reach.
constexpr int kNoResizeStep = 10000;

// The main window's functions on X11: moved, minimised, maximised and
// closed, and resized only where the window manager would not maximise
// otherwise (Qt's own hints of the window flags).
constexpr MotifHints kMainHintsWithoutResize{
    MotifHints::kFunctionsGiven | MotifHints::kDecorationsGiven,
    MotifHints::kMove | MotifHints::kMinimize | MotifHints::kMaximize | MotifHints::kClose,
    MotifHints::kBorder | MotifHints::kTitle | MotifHints::kMenu | MotifHints::kMinimizeButton |
        MotifHints::kMaximizeButton};
constexpr MotifHints kMainHintsWithResize{
    MotifHints::kFunctionsGiven | MotifHints::kDecorationsGiven,
    kMainHintsWithoutResize.functions | MotifHints::kResize,
    kMainHintsWithoutResize.decorations | MotifHints::kResizeHandles};

// value * numerator / denominator, rounded to the nearest whole number.
int scaled(int value, int numerator, int denominator) {
  const long long twice = 2LL * value * numerator;
  return static_cast<int>((twice + denominator) / (2LL * denominator));
}

// A screen reader names each button by its hint. A tool's button is reported
// checked while the tool's menu item is, the one place the window shows
// which tool is chosen; to the eye it stays a plain push button.
QToolButton* makeToolButton(QWidget* parent, int left, int width, const QString& hint, const QIcon& glyph,
                            bool enabled, QAction* tool = nullptr) {
  auto* b = new QToolButton(parent);
  if (tool) {
    describeForAccessibility(b, QAccessible::Button, hint, tool, [b] { b->click(); });
  } else {
    b->setAccessibleName(hint);
  }
  // The tool bar's edge is 2 pixels wide; the buttons sit centred in what it leaves.
  b->setGeometry(2 + left, 4, width, 36);
  b->setIcon(glyph);
  b->setIconSize(QSize(30, 30));
  b->setToolTip(hint);
  b->setAutoRaise(false);
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(enabled);
  return b;
}

// The width a coordinate panel needs to show the farthest coordinate a
// pointer event can carry, a minus sign and five digits, whole.
int coordinatePanelWidth(const QLabel* panel) {
  const QFontMetricsF metrics(panel->font(), panel);
  qreal digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
  const QString prefix = panel->text() + QLatin1Char('-');
  const qreal text = metrics.horizontalAdvance(prefix) + 5 * digit;
  return static_cast<int>(std::ceil(text)) + 2 * panel->frameWidth() + panel->indent() + 1;
}

// A swatch shows its colour, and tells it to a screen reader.
void showColour(QFrame* swatch, const QColor& colour) {
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, colour);
  swatch->setPalette(pal);
  swatch->setAccessibleDescription(colourDescription(colour));
}

// A swatch is a panel to the eye; to a screen reader it is the button that
// opens the colour dialog, named by its hint.
QFrame* makeSwatch(QWidget* parent, const QRect& geometry, const QColor& colour, const QString& hint,
                   std::function<void()> click) {
  auto* p = new QFrame(parent);
  describeForAccessibility(p, QAccessible::Button, hint, nullptr, std::move(click));
  p->setGeometry(geometry);
  p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  p->setLineWidth(1);
  p->setAutoFillBackground(true);
  showColour(p, colour);
  p->setToolTip(hint);
  p->setFocusPolicy(Qt::NoFocus);
  return p;
}
}  // namespace

Tfrmpikolor::Tfrmpikolor(QWidget* parent) : QMainWindow(parent) {
  frmpikolor = this;
  setWindowTitle(QStringLiteral("Pikolor - Copyright © 2026"));
  setWindowIcon(windowPictures(QStringLiteral(":/icons/pikolor")));
  // The window's text: an 11-pixel sans-serif face that every Debian desktop has.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  setFont(font);

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  createMenus();
  createToolBar();
  createControls();

  // The designed window: the menu bar above the designed client area. From
  // here on the window itself sets its size limits by its state, and the
  // client area follows the window.
  normalSize = layout()->totalSizeHint();
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
  client->setMinimumSize(0, 0);
  client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  client->installEventFilter(this);
  new FrameClock(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  keepMotifHints(this, kMainHintsWithoutResize);
  onFirstAllowedActions(this, [this](AllowedActions allowed) {
    if (allowed.maximise && !allowed.resize) return;
    resizeAskedBack = true;
    keepMotifHints(this, kMainHintsWithResize);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) setNormalHints();
  });
  fitSizeToState();
  move(119, 60);
  tbpero->setFocus();
  setAttribute(Qt::WA_KeyboardFocusChange);

  FormCreate();
}

Tfrmpikolor::~Tfrmpikolor() {
  if (frmpikolor == this) frmpikolor = nullptr;
}

// Menu bar captions carry access keys chosen to be distinct within each menu
// and typeable on any keyboard.
void Tfrmpikolor::createMenus() {
  menuhlavni = menuBar();
  menuhlavni->setFocusPolicy(Qt::NoFocus);

  auto item = [](QMenu* menu, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* a = menu->addAction(caption);
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    return a;
  };

  menusoubor = menuhlavni->addMenu(QStringLiteral("Soubor"));
  menuotevri = item(menusoubor, QStringLiteral("Otevřít"));
  menuuloz = item(menusoubor, QStringLiteral("Ulož"));
  N1 = menusoubor->addSeparator();
  menukonec = item(menusoubor, QStringLiteral("Konec"));

  menuupravy = menuhlavni->addMenu(QStringLiteral("Úpravy"));
  menuzpet = item(menuupravy, QStringLiteral("Zpět"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  N3 = menuupravy->addSeparator();
  menuvyber = item(menuupravy, QStringLiteral("Vyber oblast"), QKeySequence(Qt::CTRL | Qt::Key_V));
  menukopiruj = item(menuupravy, QStringLiteral("Kopíruj"), QKeySequence(Qt::CTRL | Qt::Key_C));
  menuvloz = item(menuupravy, QStringLiteral("vlož"), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  menuzrusvyber = item(menuupravy, QStringLiteral("Zruš výběr"), QKeySequence(Qt::Key_Delete));

  menukresli = menuhlavni->addMenu(QStringLiteral("Kresli"));
  menubod = item(menukresli, QStringLiteral("Bod"));
  menuusecka = item(menukresli, QStringLiteral("Úsečku"));
  menuelipsa = item(menukresli, QStringLiteral("Elipsa"));
  menuobdelnik = item(menukresli, QStringLiteral("Obdélník"));
  menuvypln = item(menukresli, QStringLiteral("Výplň"));
  menuguma = item(menukresli, QStringLiteral("Guma"));
  for (QAction* a : {menubod, menuusecka, menuelipsa, menuobdelnik, menuvypln, menuguma}) {
    a->setCheckable(true);
  }

  menunapoveda = menuhlavni->addMenu(QStringLiteral("Nápověda"));
  menuoprogramu1 = item(menunapoveda, QStringLiteral("O programu"));

  markAccessKeys(menuhlavni->actions());
  for (QMenu* m : {menusoubor, menuupravy, menukresli, menunapoveda}) markAccessKeys(m->actions());

  // The classic menu look: a checked item shows a plain check mark and an
  // unchecked one nothing, where other styles draw an empty box. The menu
  // bar takes it too: with it a lone Alt leads to the menu bar.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
    classic->setParent(this);
    for (QMenu* m : {menusoubor, menuupravy, menukresli, menunapoveda}) m->setStyle(classic);
    menuhlavni->setStyle(classic);
  }
  // F10 leads to the menu bar as a lone Alt does, the first menu
  // highlighted: its menu opened and closed by Esc at once, which leaves
  // the menu bar in that state.
  auto* toMenuBar = new QAction(this);
  toMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
  toMenuBar->setShortcutContext(Qt::WindowShortcut);
  addAction(toMenuBar);
  connect(toMenuBar, &QAction::triggered, this, [this] {
    menuhlavni->setActiveAction(menusoubor->menuAction());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menusoubor, &esc);
  });

  menuzpet->setEnabled(false);
  menukopiruj->setEnabled(false);

  wire(menusoubor, menuotevri, &Tfrmpikolor::menuotevriClick);
  wire(menusoubor, menuuloz, &Tfrmpikolor::menuulozClick);
  wire(menusoubor, menukonec, &Tfrmpikolor::menukonecClick);
  wire(menuupravy, menuzpet, &Tfrmpikolor::menuzpetClick);
  wire(menuupravy, menuvyber, &Tfrmpikolor::menuvyberClick);
  wire(menuupravy, menukopiruj, &Tfrmpikolor::menukopirujClick);
  wire(menuupravy, menuvloz, &Tfrmpikolor::menuvlozClick);
  wire(menuupravy, menuzrusvyber, &Tfrmpikolor::tlbzrusvyberClick);
  wire(menukresli, menubod, &Tfrmpikolor::menubodClick);
  wire(menukresli, menuusecka, &Tfrmpikolor::menuuseckaClick);
  wire(menukresli, menuelipsa, &Tfrmpikolor::menuelipsaClick);
  wire(menukresli, menuobdelnik, &Tfrmpikolor::menuobdelnikClick);
  wire(menukresli, menuvypln, &Tfrmpikolor::menuvyplnClick);
  wire(menukresli, menuguma, &Tfrmpikolor::menugumaClick);
  wire(menunapoveda, menuoprogramu1, &Tfrmpikolor::menuoprogramu1Click);
}

void Tfrmpikolor::createToolBar() {
  for (int i = 0; i < 13; ++i) {
    // A glyph that is missing shows as an empty button face. Made for this
    // screen's scale and for 1, so that nothing ever smooths a glyph.
    imgltoolbar.push_back(pixelIcon(QStringLiteral(":/glyphs/glyph%1").arg(i, 2, 10, QLatin1Char('0')),
                                    QSize(30, 30), {1.0, devicePixelRatioF()}));
  }
  ToolBar1 = new QFrame(centralWidget());
  describeForAccessibility(ToolBar1, QAccessible::ToolBar, QString());
  ToolBar1->setGeometry(kToolBarLeft, kToolBarTop, 537, kToolBarHeight);
  ToolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  ToolBar1->setLineWidth(2);

  tlbotevri = makeToolButton(ToolBar1, 0, 37, QStringLiteral("Otevři soubor"), imgltoolbar[0], true);
  tlbuloz = makeToolButton(ToolBar1, 37, 41, QStringLiteral("Ulož soubor"), imgltoolbar[1], true);
  tlbzpet = makeToolButton(ToolBar1, 78, 41, QStringLiteral("Zpět"), imgltoolbar[11], false);
  tlbvyber = makeToolButton(ToolBar1, 119, 41, QStringLiteral("Vyber oblast pro kopírování"), imgltoolbar[10], true);
  tlbvloz = makeToolButton(ToolBar1, 160, 41, QStringLiteral("Vlož ze schránky"), imgltoolbar[8], true);
  tlbzrusvyber = makeToolButton(ToolBar1, 201, 41, QStringLiteral("Zruš výběr"), imgltoolbar[12], true);
  tlbkopiruj = makeToolButton(ToolBar1, 242, 41, QStringLiteral("Kopíruj do schránky"), imgltoolbar[9], false);
  tlbtuzka = makeToolButton(ToolBar1, 283, 41, QStringLiteral("Tužka"), imgltoolbar[2], true, menubod);
  tlbusecka = makeToolButton(ToolBar1, 324, 41, QStringLiteral("Úsečka"), imgltoolbar[3], true, menuusecka);
  tlbelipsa = makeToolButton(ToolBar1, 365, 41, QStringLiteral("Elipsa"), imgltoolbar[4], true, menuelipsa);
  tlbobdelnik = makeToolButton(ToolBar1, 406, 41, QStringLiteral("Obdélník"), imgltoolbar[5], true, menuobdelnik);
  tlbvypln = makeToolButton(ToolBar1, 447, 41, QStringLiteral("Výplň"), imgltoolbar[6], true, menuvypln);
  tlbguma = makeToolButton(ToolBar1, 488, 41, QStringLiteral("Guma"), imgltoolbar[7], true, menuguma);

  wire(tlbotevri, &Tfrmpikolor::menuotevriClick);
  wire(tlbuloz, &Tfrmpikolor::menuulozClick);
  wire(tlbzpet, &Tfrmpikolor::menuzpetClick);
  wire(tlbvyber, &Tfrmpikolor::menuvyberClick);
  wire(tlbvloz, &Tfrmpikolor::menuvlozClick);
  wire(tlbzrusvyber, &Tfrmpikolor::tlbzrusvyberClick);
  wire(tlbkopiruj, &Tfrmpikolor::menukopirujClick);
  wire(tlbtuzka, &Tfrmpikolor::menubodClick);
  wire(tlbusecka, &Tfrmpikolor::menuuseckaClick);
  wire(tlbelipsa, &Tfrmpikolor::menuelipsaClick);
  wire(tlbobdelnik, &Tfrmpikolor::menuobdelnikClick);
  wire(tlbvypln, &Tfrmpikolor::menuvyplnClick);
  wire(tlbguma, &Tfrmpikolor::menugumaClick);
}

void Tfrmpikolor::createControls() {
  QWidget* client = centralWidget();

  tbpero = new QSlider(Qt::Horizontal, client);
  tbpero->setGeometry(552, 16, 97, 33);
  tbpero->setRange(0, 15);
  tbpero->setValue(0);
  tbpero->setTickPosition(QSlider::TicksBelow);
  tbpero->setTickInterval(1);
  tbpero->setPageStep(2);
  tbpero->setToolTip(QStringLiteral("Tlouštka pera"));
  tbpero->setAccessibleName(tbpero->toolTip());
  // The only control that takes the keyboard focus.
  tbpero->setFocusPolicy(Qt::StrongFocus);
  // Its focus is shown as the style shows a focus the keyboard gave, which
  // it is in effect: nothing else ever takes the focus from it.
  tbpero->installEventFilter(this);

  pnlvyberbarev = new QFrame(client);
  pnlvyberbarev->setGeometry(656, 8, 41, 41);
  pnlvyberbarev->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlvyberbarev->setLineWidth(2);
  pnlvyberbarev->setToolTip(QStringLiteral("Výběr barev"));
  describeForAccessibility(pnlvyberbarev, QAccessible::Grouping, pnlvyberbarev->toolTip());
  // The pen swatch is made last so that it lies above the background swatch.
  pnlpozadi = makeSwatch(pnlvyberbarev, QRect(16, 16, 17, 17), Qt::white, QStringLiteral("Barva pozadí"),
                         [this] { guarded([this] { pnlpozadiClick(); }); });
  pnlpopredi = makeSwatch(pnlvyberbarev, QRect(8, 8, 17, 17), palette().color(QPalette::ButtonText),
                          QStringLiteral("Barva pera"), [this] { guarded([this] { pnlpoprediClick(); }); });
  pnlpozadi->installEventFilter(this);
  pnlpopredi->installEventFilter(this);

  imgkresleni = new ImageControl(client);
  describeForAccessibility(imgkresleni, QAccessible::Canvas, QStringLiteral("Kreslicí plocha"));
  imgkresleni->setGeometry(8, 56, 809, 529);
  imgkresleni->onMouseDown = [this](TMouseButton b, int x, int y) { imgkresleniMouseDown(b, x, y); };
  imgkresleni->onMouseMove = [this](int x, int y) { imgkresleniMouseMove(x, y); };
  imgkresleni->onMouseUp = [this](TMouseButton b, int x, int y) { imgkresleniMouseUp(b, x, y); };
  imgkresleni->onClick = [this] { imgkresleniClick(); };
  imgkresleni->moveMayWait = [this] { return moveLeavesNoMark(); };
  // A taller client area moves the tool bar down over the surface's top; the
  // tool bar stays above it there, its buttons whole.
  ToolBar1->raise();

  // Made after the drawing surface, so that it covers a picture too large
  // for the window.
  stbrkresleni = new QFrame(client);
  describeForAccessibility(stbrkresleni, QAccessible::StatusBar, QString());
  stbrkresleni->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
  // Opaque, in the window's colour: a picture reaching under the status bar
  // must not show through between and behind the panels.
  stbrkresleni->setAutoFillBackground(true);
  int widths[3] = {150, 40, 40};
  const QString texts[3] = {QStringLiteral("Pikolor verze 1.03"), QStringLiteral("X="), QStringLiteral("Y=")};
  int left = 0;
  for (int i = 0; i < 3; ++i) {
    // The coordinates change at every pointer move: their panels draw their
    // texts without laying them out anew; a panel of fixed size asks for no
    // new layout when its text changes, and one that paints its own
    // background has nothing behind it painted again.
    auto* panel = i == 0 ? new QLabel(texts[i], stbrkresleni) : new StatusPanel(texts[i], stbrkresleni);
    panel->setAutoFillBackground(true);
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    panel->setFocusPolicy(Qt::NoFocus);
    if (i > 0) widths[i] = std::max(widths[i], coordinatePanelWidth(panel));
    panel->setGeometry(left, 2, widths[i], 19);
    panel->setFixedSize(widths[i], 19);
    stbrkresleniPanels[i] = panel;
    left += widths[i] + 2;
  }
}

void Tfrmpikolor::wire(QMenu* menu, QAction* item, void (Tfrmpikolor::*handler)()) {
  connect(item, &QAction::triggered, this, [this, menu, item, handler](bool checked) {
    // A disabled item never triggers; an enabled item of a disabled menu
    // must not act either, nor change its check mark, which only the
    // handlers set.
    if (!menu->menuAction()->isEnabled()) {
      if (item->isCheckable()) item->setChecked(!checked);
      return;
    }
    guarded([&] { (this->*handler)(); });
  });
}

void Tfrmpikolor::wire(QToolButton* button, void (Tfrmpikolor::*handler)()) {
  connect(button, &QToolButton::clicked, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
}

// The swatches are plain panels; a left button released over the one it was
// pressed on is their click.
bool Tfrmpikolor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tbpero && event->type() == QEvent::FocusIn) setAttribute(Qt::WA_KeyboardFocusChange);
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    layoutClient(static_cast<QResizeEvent*>(event)->size());
  }
  if ((watched == pnlpopredi || watched == pnlpozadi) && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    auto* panel = static_cast<QWidget*>(watched);
    if (me->button() == Qt::LeftButton && panel->rect().contains(me->position().toPoint())) {
      guarded([&] {
        if (watched == pnlpopredi) {
          pnlpoprediClick();
        } else {
          pnlpozadiClick();
        }
      });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

TCanvas& Tfrmpikolor::canvas() { return imgkresleni->Canvas(); }

// --- Window size --------------------------------------------------------------

void Tfrmpikolor::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) fitSizeToState();
}

// The size steps reach the native window only once it exists: they are set
// again as it is about to be shown.
void Tfrmpikolor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) fitSizeToState();
}

void Tfrmpikolor::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (normalLimitsPending && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      size() == normalSize)
    applyNormalLimits();
}

// Maximised or full screen, the window takes the size it is given. In the
// normal state the edges cannot be dragged and the window has its designed
// size. Window managers refuse to maximise a window whose least and greatest
// sizes are equal, so the greatest is one pixel taller; the size steps from
// the designed size are far taller than that, so no drag reaches it. A
// minimised window keeps the limits of the state it will be restored to.
//
// On X11 the window manager learns more than those limits: see
// setNormalHints.
void Tfrmpikolor::fitSizeToState() {
  const Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized) return;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    normalLimitsPending = false;
    setSizeIncrement(0, 0);
    setBaseSize(0, 0);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else if (isVisible() && size() != normalSize) {
    // Restored from maximised: the window manager tells of it before it
    // gives the window its place and size back. Limits set on the widget
    // now would have the window resized where the maximised one stood, so
    // the window manager gets them as hints only, and the widget once the
    // normal size has come.
    normalLimitsPending = true;
    setNormalHints();
  } else {
    applyNormalLimits();
  }
}

void Tfrmpikolor::applyNormalLimits() {
  normalLimitsPending = false;
  setBaseSize(normalSize);
  setSizeIncrement(1, kNoResizeStep);
  setMinimumSize(normalSize);
  setMaximumSize(normalSize.width(), normalSize.height() + 1);
  setNormalHints();
  resize(normalSize);
}

// The normal window's limits as the window manager gets them. The widget
// hands the steps to its native window only when they change, and the
// native window made at the first showing takes none.
//
// On X11 the Motif hints ask for maximising without resizing, which xfwm4,
// icewm and fluxbox grant: no grips, no resize cursor. Xfwm4 maximises no
// window with a greatest size, so there is none, and the steps no drag
// reaches run both ways. What the window manager first says it allows
// decides: openbox withholds maximising from a window it may not resize,
// and metacity and kwin allow resizing all the same, metacity by steps of
// 10000 pixels from the keyboard (Alt+F8) once no greatest size stops it.
// Either way the window asks for resizing again and takes the limits
// it has elsewhere, a greatest size one pixel taller than the least, which
// no step fits into. (Fluxbox allows resizing too once it has restored a
// maximised window, and draws no grips for it: only the first answer counts.)
bool Tfrmpikolor::resizeWithheld() const { return canWriteX11Hints() && !resizeAskedBack; }

void Tfrmpikolor::setNormalHints() {
  QWindow* native = windowHandle();
  if (!native) return;
  native->setMinimumSize(normalSize);
  native->setBaseSize(normalSize);
  if (resizeWithheld()) {
    native->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    native->setSizeIncrement(QSize(kNoResizeStep, kNoResizeStep));
  } else {
    native->setMaximumSize(QSize(normalSize.width(), normalSize.height() + 1));
    native->setSizeIncrement(QSize(1, kNoResizeStep));
  }
}

// The status bar runs along the bottom edge at the full width; the tool bar
// keeps its left edge and its vertical centre at the designed fraction of the
// client area's height; every other control keeps its place and size. All
// follows from the designed layout, so the designed size gives it back exactly.
void Tfrmpikolor::layoutClient(const QSize& client) {
  stbrkresleni->setGeometry(0, client.height() - kStatusBarHeight, client.width(), kStatusBarHeight);
  const int centre = kToolBarTop + kToolBarHeight / 2;
  ToolBar1->move(kToolBarLeft, scaled(centre, client.height(), kClientHeight) - kToolBarHeight / 2);
}

// --- Creation and end -------------------------------------------------------

void Tfrmpikolor::FormCreate() {
  // Asking for the canvas makes the white start picture of the surface's size.
  imgkresleni->Canvas();
  rezim = modes::kIdle;
  pocetzaloh = 0;
  barvapozadi = clWhite;
}

// Ends the program at once: no window is asked whether it may close.
void Tfrmpikolor::menukonecClick() { QCoreApplication::exit(0); }

// Shows the about box modally; what it answers does not matter.
void Tfrmpikolor::menuoprogramu1Click() {
  if (AboutBox) AboutBox->ShowModal();
}

// --- Tool commands ----------------------------------------------------------

// A tool command: only the tool's own item checked, and its mode. A paste
// gives way to it as to "Zruš výběr", its outline taken away. In the middle
// of a drag it does nothing: the drag's figure would turn into another
// tool's halfway, one taken away as the other, and a drag that started with
// no tool would draw without an undo step.
void Tfrmpikolor::chooseTool(QAction* item, int mode) {
  if (rezim == modes::kPaste) {
    tlbzrusvyberClick();
  } else if (tazeni) {
    // The menu item has already toggled its own check mark.
    item->setChecked(rezim == mode);
    return;
  }
  odznacnastroje();
  item->setChecked(true);
  rezim = mode;
}

void Tfrmpikolor::menubodClick() { chooseTool(menubod, modes::kPencil); }
void Tfrmpikolor::menuuseckaClick() { chooseTool(menuusecka, modes::kLine); }
void Tfrmpikolor::menuelipsaClick() { chooseTool(menuelipsa, modes::kEllipse); }
void Tfrmpikolor::menuobdelnikClick() { chooseTool(menuobdelnik, modes::kRectangle); }
void Tfrmpikolor::menuvyplnClick() { chooseTool(menuvypln, modes::kFill); }
void Tfrmpikolor::menugumaClick() { chooseTool(menuguma, modes::kEraser); }

void Tfrmpikolor::odznacnastroje() {
  for (QAction* a : {menuusecka, menuelipsa, menuobdelnik, menuvypln, menubod, menuguma}) {
    a->setChecked(false);
  }
}

// --- Command layouts --------------------------------------------------------

// The commands of selection mode: only copying leads on. "Vyber oblast"
// itself stays enabled until the selection has been dragged.
void Tfrmpikolor::applySelectionLayout() {
  menukresli->menuAction()->setEnabled(false);
  for (QToolButton* b : {tlbtuzka, tlbusecka, tlbelipsa, tlbobdelnik, tlbvypln, tlbguma, tlbvloz}) {
    b->setEnabled(false);
  }
  tlbkopiruj->setEnabled(true);
  tlbvyber->setEnabled(false);
  tlbzpet->setEnabled(false);
  menukopiruj->setEnabled(true);
  menuvloz->setEnabled(false);
  menuzpet->setEnabled(false);
}

// Back to the idle command layout, with no tool chosen.
void Tfrmpikolor::konecvyberu() {
  menukresli->menuAction()->setEnabled(true);
  menukopiruj->setEnabled(false);
  menuvloz->setEnabled(true);
  menuvyber->setEnabled(true);
  for (QToolButton* b : {tlbtuzka, tlbusecka, tlbelipsa, tlbobdelnik, tlbvypln, tlbguma, tlbvloz}) {
    b->setEnabled(true);
  }
  tlbkopiruj->setEnabled(false);
  tlbvyber->setEnabled(true);
  if (pocetzaloh > 0) {
    tlbzpet->setEnabled(true);
    menuzpet->setEnabled(true);
  }
  rezim = modes::kIdle;
}

// --- Colours ----------------------------------------------------------------

namespace {
QColor qtColour(TColor colour) { return QColor(colorRed(colour), colorGreen(colour), colorBlue(colour)); }
}  // namespace

// One dialog serves both swatches and opens with the colour last confirmed
// in it. A confirmed colour sets the variable and its swatch together; a
// cancelled dialog changes nothing.
void Tfrmpikolor::pnlpoprediClick() {
  if (!dlgvyberbarev->Execute()) return;
  barvapera = dlgvyberbarev->Color();
  showColour(pnlpopredi, qtColour(barvapera));
}

void Tfrmpikolor::pnlpozadiClick() {
  if (!dlgvyberbarev->Execute()) return;
  barvapozadi = dlgvyberbarev->Color();
  showColour(pnlpozadi, qtColour(barvapozadi));
}
