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

#include <algorithm>
#include <cmath>
#include <functional>

#include "Commands.h"
#include "frmabout.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "ui/AccessKeys.h"
#include "ui/Accessible.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"
#include "ui/PixelPictures.h"
#include "ui/FrameClock.h"
#include "ui/MainWindowSize.h"
#include "ui/StatusPanel.h"
#include "ui/SurfaceScroller.h"

Tfrmpikolor* frmpikolor = nullptr;

namespace {
constexpr int kClientWidth = 822;
constexpr int kClientHeight = 609;
constexpr int kToolBarLeft = 8;
constexpr int kToolBarTop = 8;
constexpr int kToolBarHeight = 44;
constexpr int kStatusBarHeight = 21;
constexpr int kSurfaceLeft = 8;
constexpr int kSurfaceTop = 56;
std::size_t commandIndex(Command c) { return static_cast<std::size_t>(c); }

// value * numerator / denominator, rounded to the nearest whole number.
int scaled(int value, int numerator, int denominator) {
  const long long twice = 2LL * value * numerator;
  return static_cast<int>((twice + denominator) / (2LL * denominator));
}

// A screen reader names each button by its hint. A tool's button is reported
// checked while the tool's menu item is, the one place the window shows
// which tool is chosen; to the eye it stays a plain push button.
QToolButton* makeToolButton(QWidget* parent, int left, int width, const QString& hint, const QIcon& glyph,
                            QAction* tool = nullptr) {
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
  editor_ = std::make_unique<Editor>(*imgkresleni, Clipboard());

  // The designed window: the menu bar above the designed client area. From
  // here on the window itself sets its size limits by its state, and the
  // client area follows the window.
  const QSize normalSize = layout()->totalSizeHint();
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
  client->setMinimumSize(0, 0);
  client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  client->installEventFilter(this);
  new FrameClock(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  windowSize_ = std::make_unique<MainWindowSize>(*this, normalSize);
  move(119, 60);
  tbpero->setFocus();
  setAttribute(Qt::WA_KeyboardFocusChange);
  // A picture file dropped anywhere on the window opens (files/).
  setAcceptDrops(true);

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

  // Each menu with its rows' items, or the tools'.
  for (const MenuInfo& m : kMenus) {
    QMenu* menu = menuhlavni->addMenu(QString::fromUtf8(m.caption));
    this->*m.menu = menu;
    commandActions_[commandIndex(m.command)] = menu->menuAction();
    if (m.holdsTools) {
      for (const ToolInfo& t : kTools) {
        QAction* a = item(menu, QString::fromUtf8(t.caption));
        a->setCheckable(true);
        a->setObjectName(QString::fromLatin1(t.itemName));
        toolItems[static_cast<std::size_t>(toolIndex(t.tool))] = a;
        wire(menu, a, toolCommand(t.tool));
      }
    }
    for (const CommandInfo& c : kCommands) {
      if (c.menu != m.command) continue;
      if (c.separatorBefore) this->*c.separatorBefore = menu->addSeparator();
      QAction* a = item(menu, QString::fromUtf8(c.caption), QKeySequence(c.shortcut));
      if (c.itemMember) this->*c.itemMember = a;
      commandActions_[commandIndex(c.item)] = a;
      wire(menu, a, rowCommand(c));
    }
  }

  markAccessKeys(menuhlavni->actions());
  for (const MenuInfo& m : kMenus) markAccessKeys((this->*m.menu)->actions());

  // The classic menu look: a checked item shows a plain check mark and an
  // unchecked one nothing, where other styles draw an empty box. The menu
  // bar takes it too: with it a lone Alt leads to the menu bar.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
    classic->setParent(this);
    for (const MenuInfo& m : kMenus) (this->*m.menu)->setStyle(classic);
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
}

void Tfrmpikolor::createToolBar() {
  // The glyphs by number, up to the highest a button shows. A glyph that is
  // missing shows as an empty button face. Made for this screen's scale and
  // for 1, so that nothing ever smooths a glyph.
  const auto glyph = [this](int number) -> const QIcon& {
    while (imgltoolbar.size() <= static_cast<std::size_t>(number)) {
      const int i = static_cast<int>(imgltoolbar.size());
      imgltoolbar.push_back(pixelIcon(QStringLiteral(":/glyphs/glyph%1").arg(i, 2, 10, QLatin1Char('0')),
                                      QSize(30, 30), {1.0, devicePixelRatioF()}));
    }
    return imgltoolbar[static_cast<std::size_t>(number)];
  };
  ToolBar1 = new QFrame(centralWidget());
  describeForAccessibility(ToolBar1, QAccessible::ToolBar, QString());
  ToolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  ToolBar1->setLineWidth(2);

  // The buttons side by side from the left, the first a little narrower.
  int left = 0;
  // They start enabled; the editor's flags are shown on them once it is made.
  const auto button = [&](const QString& hint, int number, QAction* tool = nullptr) {
    const int width = left == 0 ? 37 : 41;
    QToolButton* b = makeToolButton(ToolBar1, left, width, hint, glyph(number), tool);
    left += width;
    return b;
  };
  // The command buttons by their places, then the tools'.
  std::vector<const CommandInfo*> placed;
  for (const CommandInfo& c : kCommands) {
    if (c.hint) placed.push_back(&c);
  }
  std::sort(placed.begin(), placed.end(), [](const auto* x, const auto* y) { return x->place < y->place; });
  for (const CommandInfo* c : placed) {
    QToolButton* b = button(QString::fromUtf8(c->hint), c->glyph);
    if (c->buttonMember) this->*c->buttonMember = b;
    commandButtons_[commandIndex(buttonOf(c->item))] = b;
    wire(b, rowCommand(*c));
  }
  for (const ToolInfo& t : kTools) {
    const auto i = static_cast<std::size_t>(toolIndex(t.tool));
    toolButtons[i] = button(QString::fromUtf8(t.hint), t.glyph, toolItems[i]);
    toolButtons[i]->setObjectName(QString::fromLatin1(t.buttonName));
    wire(toolButtons[i], toolCommand(t.tool));
  }
  // The tool bar ends 6 pixels after its last button.
  ToolBar1->setGeometry(kToolBarLeft, kToolBarTop, 2 + left + 6, kToolBarHeight);
  findGivenNames();
}

// The controls right of the tool bar, the surface and the status bar, in
// the order they lie on one another.
void Tfrmpikolor::createControls() {
  createPenWidth();
  createSwatches();
  createSurface();
  // Made after the drawing surface: the surface's room ends above it, but
  // a client area too low for any room still shows the status bar whole.
  createStatusBar();
}

void Tfrmpikolor::createPenWidth() {
  tbpero = new QSlider(Qt::Horizontal, centralWidget());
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
  connect(tbpero, &QSlider::valueChanged, this, [this](int width) { editor().penWidth = width; });
}

void Tfrmpikolor::createSwatches() {
  pnlvyberbarev = new QFrame(centralWidget());
  pnlvyberbarev->setGeometry(656, 8, 41, 41);
  pnlvyberbarev->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlvyberbarev->setLineWidth(2);
  pnlvyberbarev->setToolTip(QStringLiteral("Výběr barev"));
  describeForAccessibility(pnlvyberbarev, QAccessible::Grouping, pnlvyberbarev->toolTip());
  // The pen swatch is made last so that it lies above the background swatch.
  pnlpozadi = makeSwatch(pnlvyberbarev, QRect(16, 16, 17, 17), Qt::white, QStringLiteral("Barva pozadí"),
                         [this] { run([this] { pnlpozadiClick(); }); });
  pnlpopredi = makeSwatch(pnlvyberbarev, QRect(8, 8, 17, 17), palette().color(QPalette::ButtonText),
                          QStringLiteral("Barva pera"), [this] { run([this] { pnlpoprediClick(); }); });
  pnlpozadi->installEventFilter(this);
  pnlpopredi->installEventFilter(this);
}

void Tfrmpikolor::createSurface() {
  QWidget* client = centralWidget();
  imgkresleni = new ImageControl(client);
  describeForAccessibility(imgkresleni, QAccessible::Canvas, QStringLiteral("Kreslicí plocha"));
  imgkresleni->setGeometry(kSurfaceLeft, kSurfaceTop, 809, 529);
  // The surface enters its handlers through the error guard itself; the
  // editor is shown after each, also one that fails.
  struct ShownAfter {
    Tfrmpikolor* window;
    ~ShownAfter() { window->showEditor(); }
  };
  imgkresleni->onMouseDown = [this](TMouseButton b, int x, int y) {
    const ShownAfter shown{this};
    editor().imgkresleniMouseDown(b, x, y);
  };
  imgkresleni->onMouseMove = [this](int x, int y) {
    const ShownAfter shown{this};
    editor().imgkresleniMouseMove(x, y);
  };
  imgkresleni->onMouseUp = [this](TMouseButton b, int x, int y) {
    const ShownAfter shown{this};
    editor().imgkresleniMouseUp(b, x, y);
  };
  imgkresleni->onClick = [this] {
    const ShownAfter shown{this};
    editor().imgkresleniClick();
  };
  imgkresleni->onLeftReleaseMissed = [this] {
    const ShownAfter shown{this};
    editor().leftReleaseMissed();
  };
  imgkresleni->moveMayWait = [this] { return editor().moveLeavesNoMark(); };
  surfaceScroller = new SurfaceScroller(*imgkresleni, *client);
  surfaceScroller->setRoom(surfaceRoom(QSize(kClientWidth, kClientHeight)));
  // A taller client area moves the tool bar down over the surface's top; the
  // tool bar stays above it there, its buttons whole.
  ToolBar1->raise();
}

void Tfrmpikolor::createStatusBar() {
  stbrkresleni = new QFrame(centralWidget());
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

void Tfrmpikolor::run(const std::function<void()>& command) {
  guarded(command);
  showEditor();
}

std::function<void()> Tfrmpikolor::rowCommand(const CommandInfo& row) {
  if (row.editorHandler) return [this, op = row.editorHandler] { (editor().*op)(); };
  return [this, op = row.windowHandler] { (this->*op)(); };
}

std::function<void()> Tfrmpikolor::toolCommand(Tool tool) {
  return [this, tool] { editor().chooseTool(tool); };
}

// The members of the tools' given names are the items and buttons that carry
// those names (their rows' itemName and buttonName). A tool with no member
// of its own is reached through toolItems and toolButtons, or by its name.
void Tfrmpikolor::findGivenNames() {
  static constexpr std::pair<const char*, QAction* Tfrmpikolor::*> kItems[] = {
      {"menubod", &Tfrmpikolor::menubod},       {"menuusecka", &Tfrmpikolor::menuusecka},
      {"menuelipsa", &Tfrmpikolor::menuelipsa}, {"menuobdelnik", &Tfrmpikolor::menuobdelnik},
      {"menuvypln", &Tfrmpikolor::menuvypln},   {"menuguma", &Tfrmpikolor::menuguma}};
  static constexpr std::pair<const char*, QToolButton* Tfrmpikolor::*> kButtons[] = {
      {"tlbtuzka", &Tfrmpikolor::tlbtuzka},     {"tlbusecka", &Tfrmpikolor::tlbusecka},
      {"tlbelipsa", &Tfrmpikolor::tlbelipsa},   {"tlbobdelnik", &Tfrmpikolor::tlbobdelnik},
      {"tlbvypln", &Tfrmpikolor::tlbvypln},     {"tlbguma", &Tfrmpikolor::tlbguma}};
  for (const auto& [name, member] : kItems) this->*member = findChild<QAction*>(QLatin1String(name));
  for (const auto& [name, member] : kButtons) this->*member = findChild<QToolButton*>(QLatin1String(name));
}

void Tfrmpikolor::wire(QMenu* menu, QAction* item, std::function<void()> command) {
  connect(item, &QAction::triggered, this, [this, menu, command = std::move(command)] {
    // A disabled item never triggers; an enabled item of a disabled menu
    // must not act either. A check mark the item has given itself is set
    // back as the editor has it.
    shown_.checksStale = true;
    if (menu->menuAction()->isEnabled()) {
      run(command);
    } else {
      showEditor();
    }
  });
}

void Tfrmpikolor::wire(QToolButton* button, std::function<void()> command) {
  connect(button, &QToolButton::clicked, this, [this, command = std::move(command)] { run(command); });
}

void Tfrmpikolor::showEditor() {
  const Editor& e = editor();
  const bool all = !shown_.valid;
  if (all || shown_.enabled != e.enabledFlags()) {
    for (std::size_t c = 0; c < commandActions_.size(); ++c) {
      const bool on = e.enabledFlags()[c];
      if (!all && shown_.enabled[c] == on) continue;
      if (commandActions_[c]) commandActions_[c]->setEnabled(on);
      if (commandButtons_[c]) commandButtons_[c]->setEnabled(on);
    }
    shown_.enabled = e.enabledFlags();
  }
  if (all || shown_.toolButtonEnabled != e.toolButtonEnabled) {
    for (std::size_t t = 0; t < toolButtons.size(); ++t) toolButtons[t]->setEnabled(e.toolButtonEnabled[t]);
    shown_.toolButtonEnabled = e.toolButtonEnabled;
  }
  if (all || shown_.checksStale || shown_.checked != e.checked) {
    for (std::size_t t = 0; t < toolItems.size(); ++t) {
      if (toolItems[t]->isChecked() != e.checked[t]) toolItems[t]->setChecked(e.checked[t]);
    }
    shown_.checked = e.checked;
    shown_.checksStale = false;
  }
  if (all || shown_.penWidth != e.penWidth) {
    if (tbpero->value() != e.penWidth) tbpero->setValue(e.penWidth);
    shown_.penWidth = e.penWidth;
  }
  if (all || shown_.statusX != e.statusX) {
    shown_.statusX = e.statusX;
    stbrkresleniPanels[1]->setText(QString::fromStdString(shown_.statusX));
  }
  if (all || shown_.statusY != e.statusY) {
    shown_.statusY = e.statusY;
    stbrkresleniPanels[2]->setText(QString::fromStdString(shown_.statusY));
  }
  shown_.valid = true;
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
      run([&] {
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

// --- Window size --------------------------------------------------------------
// The size by the window's state and the window manager's hints:
// ui/MainWindowSize.h.

void Tfrmpikolor::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && windowSize_) windowSize_->stateChanged();
}

void Tfrmpikolor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous() && windowSize_) windowSize_->aboutToShow();
}

void Tfrmpikolor::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (windowSize_) windowSize_->resized();
}

// The status bar runs along the bottom edge at the full width; the tool bar
// keeps its left edge and its vertical centre at the designed fraction of the
// client area's height; every other control keeps its place and size. All
// follows from the designed layout, so the designed size gives it back exactly.
void Tfrmpikolor::layoutClient(const QSize& client) {
  stbrkresleni->setGeometry(0, client.height() - kStatusBarHeight, client.width(), kStatusBarHeight);
  const int centre = kToolBarTop + kToolBarHeight / 2;
  ToolBar1->move(kToolBarLeft, scaled(centre, client.height(), kClientHeight) - kToolBarHeight / 2);
  surfaceScroller->setRoom(surfaceRoom(client));
}

// The room right of and below the surface's top left corner, down to the
// status bar.
QRect Tfrmpikolor::surfaceRoom(const QSize& client) {
  return {kSurfaceLeft, kSurfaceTop, client.width() - kSurfaceLeft, client.height() - kStatusBarHeight - kSurfaceTop};
}

// --- Creation and end -------------------------------------------------------

void Tfrmpikolor::FormCreate() {
  editor().start();
  showEditor();
}

// Ends the program at once: no window is asked whether it may close.
void Tfrmpikolor::menukonecClick() { QCoreApplication::exit(0); }

// Shows the about box modally; what it answers does not matter.
void Tfrmpikolor::menuoprogramu1Click() {
  if (AboutBox) AboutBox->ShowModal();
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
  editor().barvapera = dlgvyberbarev->Color();
  showColour(pnlpopredi, qtColour(editor().barvapera));
}

void Tfrmpikolor::pnlpozadiClick() {
  if (!dlgvyberbarev->Execute()) return;
  editor().barvapozadi = dlgvyberbarev->Color();
  showColour(pnlpozadi, qtColour(editor().barvapozadi));
}
