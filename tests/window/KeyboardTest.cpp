// The keyboard: the track bar shows its focus, F10 and a lone Alt lead to
// the menu bar, and every access key can be typed on any keyboard.
#include <QApplication>
#include <memory>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "WindowFixture.h"
#include "ui/AccessKeys.h"
#include "ui/QtPlatform.h"

namespace {
// The track bar's handle as the screen shows it.
QImage handle(QSlider* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.tickPosition = bar->tickPosition();
  option.tickInterval = bar->tickInterval();
  option.subControls = QStyle::SC_SliderHandle;
  const QRect where = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
  return bar->grab(where).toImage();
}
}  // namespace

class Keyboard : public WindowTest {};

// The track bar has the focus from the start and its handle shows it, also
// after a click on it; without the focus the handle looks otherwise.
TEST_F(Keyboard, TheTrackBarShowsItsFocus) {
  ASSERT_EQ(QApplication::focusWidget(), w->tbpero);
  const QImage focused = handle(w->tbpero);
  QTest::mouseClick(w->tbpero, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), w->tbpero);
  w->tbpero->setValue(0);
  const QImage clicked = handle(w->tbpero);
  w->tbpero->clearFocus();
  const QImage unfocused = handle(w->tbpero);
  EXPECT_NE(focused, unfocused);
  EXPECT_EQ(clicked, focused);
}

// F10 or a lone Alt highlights the first menu without opening it; the
// arrows move along the menu bar, Down opens the highlighted menu, Esc
// leaves the menu bar and gives the keys back to the track bar.
TEST_F(Keyboard, F10AndALoneAltLeadToTheMenuBar) {
  QMenuBar* bar = w->menuhlavni;
  for (const Qt::Key way : {Qt::Key_F10, Qt::Key_Alt}) {
    const char* name = way == Qt::Key_F10 ? "F10" : "Alt";
    key(way);
    EXPECT_EQ(bar->activeAction(), w->menusoubor->menuAction()) << name;
    EXPECT_FALSE(w->menusoubor->isVisible()) << name;
    key(Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), w->menuupravy->menuAction()) << name;
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), w->menunapoveda->menuAction()) << name;
    key(Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr) << name;
    EXPECT_EQ(QApplication::focusWidget(), w->tbpero) << name;
    key(Qt::Key_Right);
    EXPECT_EQ(w->tbpero->value(), 1) << name;
    w->tbpero->setValue(0);
  }
  key(Qt::Key_F10);
  key(Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->menusoubor->isVisible(); }));
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->menusoubor->isVisible(); }));
}

// Where the keys go only to the active window (Wayland) but Qt has lost the
// main window's activation, a key that comes to it makes it active first,
// so that Ctrl+V chooses "Vyber oblast"; without that the key comes but no
// shortcut acts. A window a modal dialog keeps from input stays inactive.
// Here another window of the program is active while the keys come to the
// main window, as after the lost activation.
TEST_F(Keyboard, AKeyActivatesTheWindowItComesTo) {
  struct Case {
    const char* name;
    bool activating, modal;
    Mode mode;
  };
  const Case cases[] = {{"as Qt has it", false, false, Mode::Idle},
                        {"keys activating", true, false, Mode::Selecting},
                        {"keys activating, a modal dialog shown", true, true, Mode::Idle}};
  for (const Case& c : cases) {
    restart();
    QWidget other;
    other.setWindowModality(c.modal ? Qt::ApplicationModal : Qt::NonModal);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other)) << c.name;
    std::unique_ptr<QObject> filter(c.activating ? activateWindowsTheKeysComeTo() : nullptr);
    QTest::keyClick(w->tbpero, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->editor().rezim, c.mode) << c.name;
    EXPECT_EQ(QApplication::activeWindow(), c.mode == Mode::Selecting ? w.get() : &other) << c.name;
  }
}

// The access keys of the whole menu bar: the first free letter, but a plain
// ASCII letter where the first free one carries a diacritic.
TEST_F(Keyboard, AccessKeysAreTypeableOnAnyKeyboard) {
  const std::vector<std::pair<QMenu*, QStringList>> menus = {
      {nullptr, {"&Soubor", "Ú&pravy", "&Kresli", "&Nápověda"}},
      {w->menusoubor, {"&Otevřít", "&Ulož", "&Konec"}},
      {w->menuupravy, {"&Zpět", "&Vyber oblast", "&Kopíruj", "v&lož", "Z&ruš výběr"}},
      {w->menukresli, {"&Bod", "Ú&sečku", "&Elipsa", "&Obdélník", "&Výplň", "&Guma"}},
      {w->menunapoveda, {"&O programu"}}};
  for (const auto& [menu, want] : menus) {
    QStringList captions;
    for (QAction* a : menu ? menu->actions() : w->menuhlavni->actions())
      if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, want) << (menu ? menu->title() : QStringLiteral("menu bar")).toStdString();
  }
}

// The rule on its own: distinct keys, a caption with no free letter left
// without one, the case of a letter not mattering.
TEST(AccessKeys, FirstFreeLetterPlainWhereThatCanBe) {
  struct Case {
    QStringList captions, want;
  };
  const Case cases[] = {
      {{"Úpravy", "Úsečku"}, {"Ú&pravy", "Ú&sečku"}},
      {{"Ábc", "Á"}, {"Á&bc", "&Á"}},               // no plain letter there: the diacritic one
      {{"ab", "AB", "ba"}, {"&ab", "A&B", "ba"}},  // nothing free: no key
      {{"1 x", "- y"}, {"1 &x", "- &y"}},
      {{"žluť", "Žito"}, {"ž&luť", "Ž&ito"}}};
  for (const Case& c : cases) EXPECT_EQ(withAccessKeys(c.captions), c.want) << c.captions.join(u',').toStdString();
}
