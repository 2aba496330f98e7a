// The main window as it stands after start: settings, controls, menus, tool
// bar, focus, start state; and the two ways the program ends.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontInfo>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "WindowFixture.h"
#include "frmabout.h"

namespace {
// One expected menu entry. For a separator only the caption is looked at, so the other two fields
// of a "-" row are never compared.
struct ItemRow {
  const char* caption;  // without the access key mark; "-" for a separator
  // An empty string stands for an item without a shortcut, since an empty key sequence also turns
  // into empty text.
  const char* shortcut;
  bool enabled;
};

// The argument is taken by value, so removing the marks changes a copy and leaves the action's own
// caption alone.
QString withoutMark(QString s) { return s.remove(QLatin1Char('&')); }

// The access key of a caption, in upper case; a null character if it has none.
QChar accessKey(const QString& caption) {
  // A caption without a mark gives -1, and a mark at the very end has no letter after it; both
  // yield the null character instead of an index out of range. For example, "U&lož" gives i = 1
  // and the key 'L'.
  const qsizetype i = caption.indexOf(QLatin1Char('&'));
  return i >= 0 && i + 1 < caption.size() ? caption[i + 1].toUpper() : QChar();
}

// Ends a message loop that nothing else ends, with a code the test does not expect.
struct Watchdog {
  // The timer is destroyed with the watchdog, so a test that ends in time leaves no pending exit
  // behind for the next one.
  QTimer timer;
  Watchdog() {
    timer.setSingleShot(true);
    // The exit code becomes the result of exec(), so a stuck loop shows up as 99 against the
    // expected 0. The call also ends nested loops, such as that of a modal dialog.
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timer.start(5000);
  }
};

// Checks that each caption has an access key and that no two in the list share one. Keys are
// compared in upper case, so "&o" and "&O" clash. Separators are skipped because they carry no
// caption to mark.
void expectDistinctAccessKeys(const QList<QAction*>& actions, const QString& where) {
  QList<QChar> keys;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    const QChar k = accessKey(a->text());
    EXPECT_FALSE(k.isNull()) << where.toStdString() << ": " << a->text().toStdString() << " has no access key";
    EXPECT_FALSE(keys.contains(k)) << where.toStdString() << ": access key " << QString(k).toStdString()
                                   << " twice";
    keys.push_back(k);
  }
}
}  // namespace

class Startup : public WindowTest {};

TEST_F(Startup, WindowSettings) {
  EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Pikolor ")));
  EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Copyright")));
  EXPECT_EQ(w->centralWidget()->size(), QSize(822, 609));
  EXPECT_EQ(w->pos(), QPoint(119, 60));
  // The edges cannot be dragged: the window is at its least size, and its
  // greatest is no wider and at most one pixel taller.
  EXPECT_EQ(w->size(), w->minimumSize());
  EXPECT_EQ(w->maximumWidth(), w->width());
  EXPECT_LE(w->maximumHeight(), w->height() + 1);
  const QFontInfo font(w->centralWidget()->font());
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_FALSE(w->windowIcon().isNull());
}

TEST_F(Startup, ControlsStandWhereDesigned) {
  struct Row {
    QWidget* control;
    QRect geometry;
  };
  const Row rows[] = {
      {w->ToolBar1, {8, 8, 537, 44}},      {w->tbpero, {552, 16, 97, 33}},
      {w->pnlvyberbarev, {656, 8, 41, 41}}, {w->pnlpozadi, {16, 16, 17, 17}},
      {w->pnlpopredi, {8, 8, 17, 17}},     {w->imgkresleni, {8, 56, 809, 529}},
      {w->stbrkresleni, {0, 588, 822, 21}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.control->geometry(), r.geometry) << r.control->metaObject()->className();
  }
  EXPECT_EQ(w->pnlpopredi->parentWidget(), w->pnlvyberbarev);
  EXPECT_EQ(w->pnlpozadi->parentWidget(), w->pnlvyberbarev);
  // Where the swatches overlap, the pen swatch is on top.
  EXPECT_EQ(w->pnlvyberbarev->childAt(20, 20), w->pnlpopredi);
  EXPECT_EQ(w->imgkresleni->cursor().shape(), Qt::CrossCursor);

  EXPECT_EQ(w->tbpero->orientation(), Qt::Horizontal);
  EXPECT_EQ(w->tbpero->minimum(), 0);
  EXPECT_EQ(w->tbpero->maximum(), 15);
  EXPECT_EQ(w->tbpero->value(), 0);
  EXPECT_EQ(w->tbpero->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(w->tbpero->tickInterval(), 1);

  EXPECT_EQ(w->tbpero->toolTip(), QStringLiteral("Tlouštka pera"));
  EXPECT_EQ(w->pnlvyberbarev->toolTip(), QStringLiteral("Výběr barev"));
  EXPECT_EQ(w->pnlpopredi->toolTip(), QStringLiteral("Barva pera"));
  EXPECT_EQ(w->pnlpozadi->toolTip(), QStringLiteral("Barva pozadí"));
  EXPECT_EQ(w->pnlpozadi->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(w->pnlpopredi->palette().color(QPalette::Window), w->palette().color(QPalette::ButtonText));

  // The coordinate panels widen past their designed 40 pixels as far as
  // the farthest coordinate needs (ScaledScreenTest shows it whole).
  const int widths[] = {150, 40, 40};
  const char* texts[] = {"Pikolor verze 1.03", "X=", "Y="};
  for (int i = 0; i < 3; ++i) {
    if (i == 0)
      EXPECT_EQ(w->stbrkresleniPanels[i]->width(), widths[i]);
    else
      EXPECT_GE(w->stbrkresleniPanels[i]->width(), widths[i]);
    EXPECT_EQ(status(i), QString::fromUtf8(texts[i]));
  }
}

TEST_F(Startup, MenuBarHasEveryItemWithItsShortcutAndStartState) {
  const std::vector<std::pair<const char*, std::vector<ItemRow>>> menus = {
      {"Soubor", {{"Otevřít", "", true}, {"Ulož", "", true}, {"-", "", true}, {"Konec", "", true}}},
      {"Úpravy",
       {{"Zpět", "Ctrl+Z", false},
        {"-", "", true},
        {"Vyber oblast", "Ctrl+V", true},
        {"Kopíruj", "Ctrl+C", false},
        {"vlož", "Shift+Ins", true},
        {"Zruš výběr", "Del", true}}},
      {"Kresli",
       {{"Bod", "", true},
        {"Úsečku", "", true},
        {"Elipsa", "", true},
        {"Obdélník", "", true},
        {"Výplň", "", true},
        {"Guma", "", true}}},
      {"Nápověda", {{"O programu", "", true}}},
  };
  const QList<QAction*> bar = w->menuhlavni->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
  expectDistinctAccessKeys(bar, QStringLiteral("menu bar"));
  for (std::size_t m = 0; m < menus.size(); ++m) {
    EXPECT_EQ(withoutMark(bar[m]->text()), QString::fromUtf8(menus[m].first));
    EXPECT_TRUE(bar[m]->isEnabled());
    QMenu* menu = bar[m]->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    const std::vector<ItemRow>& want = menus[m].second;
    ASSERT_EQ(items.size(), static_cast<qsizetype>(want.size())) << menus[m].first;
    expectDistinctAccessKeys(items, QString::fromUtf8(menus[m].first));
    for (std::size_t i = 0; i < want.size(); ++i) {
      QAction* a = items[i];
      if (std::string(want[i].caption) == "-") {
        EXPECT_TRUE(a->isSeparator()) << menus[m].first << " item " << i;
        continue;
      }
      EXPECT_EQ(withoutMark(a->text()), QString::fromUtf8(want[i].caption));
      EXPECT_EQ(a->shortcut().toString(QKeySequence::NativeText), QString::fromUtf8(want[i].shortcut))
          << want[i].caption;
      EXPECT_EQ(a->isEnabled(), want[i].enabled) << want[i].caption;
      EXPECT_FALSE(a->isChecked()) << want[i].caption;
    }
  }
  EXPECT_EQ(w->N1, w->menusoubor->actions()[2]);
  EXPECT_EQ(w->N3, w->menuupravy->actions()[1]);
}

TEST_F(Startup, ToolBarButtonsInOrderWithHintsGlyphsAndStartState) {
  struct Row {
    QToolButton* button;
    int left;
    const char* hint;
    int glyph;
    bool enabled;
  };
  const Row rows[] = {
      {w->tlbotevri, 0, "Otevři soubor", 0, true},
      {w->tlbuloz, 37, "Ulož soubor", 1, true},
      {w->tlbzpet, 78, "Zpět", 11, false},
      {w->tlbvyber, 119, "Vyber oblast pro kopírování", 10, true},
      {w->tlbvloz, 160, "Vlož ze schránky", 8, true},
      {w->tlbzrusvyber, 201, "Zruš výběr", 12, true},
      {w->tlbkopiruj, 242, "Kopíruj do schránky", 9, false},
      {w->tlbtuzka, 283, "Tužka", 2, true},
      {w->tlbusecka, 324, "Úsečka", 3, true},
      {w->tlbelipsa, 365, "Elipsa", 4, true},
      {w->tlbobdelnik, 406, "Obdélník", 5, true},
      {w->tlbvypln, 447, "Výplň", 6, true},
      {w->tlbguma, 488, "Guma", 7, true},
  };
  ASSERT_EQ(w->imgltoolbar.size(), 13u);
  const int x0 = w->tlbotevri->x();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hint);
    EXPECT_EQ(r.button->parentWidget(), w->ToolBar1);
    EXPECT_EQ(r.button->x() - x0, r.left);
    EXPECT_EQ(r.button->size(), QSize(r.left == 0 ? 37 : 41, 36));
    EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.hint));
    EXPECT_EQ(r.button->isEnabled(), r.enabled);
    EXPECT_FALSE(r.button->isCheckable());
    EXPECT_FALSE(r.button->autoRaise());
    // The glyph is the image list's, and a disabled button greys that glyph.
    const QImage normal = r.button->icon().pixmap(QSize(30, 30)).toImage();
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal, w->imgltoolbar[r.glyph].pixmap(QSize(30, 30)).toImage());
    EXPECT_NE(normal, r.button->icon().pixmap(QSize(30, 30), QIcon::Disabled).toImage());
  }
}

TEST_F(Startup, OnlyTheTrackBarTakesTheFocus) {
  EXPECT_EQ(QApplication::focusWidget(), w->tbpero);
  for (QWidget* child : w->findChildren<QWidget*>()) {
    if (child == w->tbpero) continue;
    EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
  }
  // Clicking the picture or a tool button leaves the focus where it was.
  w->tlbtuzka->click();
  drag({{5, 5}, {9, 9}});
  EXPECT_EQ(QApplication::focusWidget(), w->tbpero);
}

// The window's own start: the one main window, and the surface's start
// picture (the editor's start state is tested on the editor).
TEST_F(Startup, StartState) {
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_EQ(frmpikolor, w.get());
  // The start picture: white, of the surface's size, 24 bits per pixel, with
  // a canvas in its start state.
  const TBitmap& b = picture();
  EXPECT_EQ(b.Width(), 809);
  EXPECT_EQ(b.Height(), 529);
  EXPECT_EQ(b.BitsPerPixel(), 24);
  EXPECT_EQ(b.DistinctTiles(), 1u);
  EXPECT_EQ(b.PixelColor(0, 0), clWhite);
  EXPECT_EQ(b.PixelColor(808, 528), clWhite);
  const TCanvas& c = w->editor().canvas();
  EXPECT_EQ(c.Pen.Color, clBlack);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Pen.Style, psSolid);
  EXPECT_EQ(c.Pen.Mode, pmCopy);
  EXPECT_EQ(c.Brush.Color(), clWhite);
  EXPECT_EQ(c.Brush.Style(), bsSolid);
}

// A picture larger than the window is cut off at the window's edges and
// under the status bar; the window keeps its size.
// A picture larger than the room scrolls inside it: the window keeps its
// size, the status bar stays whole above the room's bottom edge, and the
// room's far corner is the scroll bars', not the picture's.
TEST_F(Startup, LargePictureScrollsInsideTheRoom) {
  const QSize before = w->size();
  w->imgkresleni->setBitmap(whiteBitmap(1200, 900));
  EXPECT_EQ(w->imgkresleni->size(), QSize(1200, 900));
  EXPECT_EQ(w->size(), before);
  QWidget* client = w->centralWidget();
  EXPECT_EQ(client->childAt(400, 590), w->stbrkresleni);
  EXPECT_EQ(client->childAt(100, 590), w->stbrkresleniPanels[0]);
  EXPECT_NE(client->childAt(821, 587), w->imgkresleni);
  EXPECT_EQ(client->childAt(9, 57), w->imgkresleni);
}

TEST_F(Startup, KonecEndsTheProgramWithoutAskingAnyWindow) {
  int closeEvents = 0;
  struct CloseCounter : QObject {
    int* count;
    explicit CloseCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) ++*count;
      return false;
    }
  } counter(&closeEvents);
  w->installEventFilter(&counter);
  command(&Editor::menubodClick);
  drag({{10, 10}, {20, 20}});
  QTimer::singleShot(0, w.get(), [this] { w->menukonec->trigger(); });
  const Watchdog watchdog;
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(closeEvents, 0);
  EXPECT_TRUE(w->isVisible());
  w->removeEventFilter(&counter);
}

TEST_F(Startup, ClosingTheWindowEndsTheProgram) {
  QTimer::singleShot(0, w.get(), [this] { w->close(); });
  const Watchdog watchdog;
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(Startup, AboutItemShowsTheAboutBoxModally) {
  TAboutBox box;
  AboutBox = &box;
  bool shownModally = false;
  QTimer::singleShot(0, &box, [&] {
    shownModally = box.isVisible() && box.isModal() && QApplication::activeModalWidget() == &box;
    box.OKButton->click();
  });
  const Watchdog watchdog;
  w->menuoprogramu1->trigger();
  AboutBox = nullptr;
  EXPECT_TRUE(shownModally);
  EXPECT_FALSE(box.isVisible());
}

// The shortcuts typed on the window reach their commands: Ctrl+V selects an
// area, Shift+Ins pastes (here with only text on the clipboard, so the paste
// ends at once with no tool chosen).
TEST_F(Startup, ShortcutsReachTheirCommands) {
  command(&Editor::menubodClick);
  QGuiApplication::clipboard()->setText(QStringLiteral("text only"));
  key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Idle);
  EXPECT_FALSE(w->menubod->isChecked());
  EXPECT_FALSE(w->editor().tazeni);

  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
  EXPECT_FALSE(w->menukresli->menuAction()->isEnabled());
  EXPECT_TRUE(w->menukopiruj->isEnabled());
}
