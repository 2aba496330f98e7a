// What a screen reader learns of the windows through Qt's accessibility
// interface: every control's name, role, state and description, as they
// stand at start and as they follow the editor; and the actions it offers.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "UrlCatcher.h"
#include "WindowFixture.h"
#include "frmabout.h"

namespace {

// Checks what assistive technology reads from the main window and the about box, and what it can
// do there. The small helpers fetch a widget's accessible interface anew at each call, so they
// report its name, description, state and actions as they stand at that moment. The tests change
// the editor through menus, clicks, keys or the accessible actions themselves, and then compare
// these readings with the expected texts and with the editor's own state. Expected texts are Czech
// and are compared as UTF-8, exactly as the user hears them.
QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (!iface) ADD_FAILURE() << "no accessible interface for " << object->metaObject()->className();
  return iface;
}

QString name(QObject* object) { return accessible(object)->text(QAccessible::Name); }
QString description(QObject* object) { return accessible(object)->text(QAccessible::Description); }
QAccessible::State state(QObject* object) { return accessible(object)->state(); }

// An object without an action interface gives an empty list, so callers can use contains() on it
// without a check of their own.
QStringList actions(QObject* object) {
  QAccessibleActionInterface* a = accessible(object)->actionInterface();
  return a ? a->actionNames() : QStringList();
}

// Runs an action as an assistive technology does, then lets the events it
// left behind run.
void act(QObject* object, const QString& action) {
  // The action is passed on even if the object doesn't offer it at the moment; the test of
  // disabled buttons uses this.
  QAccessibleActionInterface* a = accessible(object)->actionInterface();
  ASSERT_NE(a, nullptr);
  a->doAction(action);
  QCoreApplication::processEvents();
}

// Runs the event loop in steps of 10 ms, at most 200 of them, so it gives up after about 2
// seconds. The last call of the condition decides the result, so it must be harmless to call
// repeatedly.
bool waitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
  return condition();
}

// Pairs buttons with menu items in one place, so that the tests can choose a tool from either side
// and compare both.
class AccessibilityTest : public WindowTest {
 protected:
  // The six tool buttons with the menu items whose check marks they report.
  std::vector<std::pair<QToolButton*, QAction*>> tools() const {
    return {{w->tlbtuzka, w->menubod},   {w->tlbusecka, w->menuusecka},     {w->tlbelipsa, w->menuelipsa},
            {w->tlbobdelnik, w->menuobdelnik}, {w->tlbvypln, w->menuvypln}, {w->tlbguma, w->menuguma}};
  }

  // Which tool buttons report themselves checked.
  QStringList checkedButtons() const {
    // Names come in the order of tools(). Comparing the list with a single name proves both that
    // this button is checked and that the other five are not.
    QStringList checked;
    for (const auto& [button, item] : tools()) {
      if (state(button).checked) checked << name(button);
    }
    return checked;
  }
};

}  // namespace

TEST_F(AccessibilityTest, EveryControlHasANameAndARoleAtStart) {
  struct Row {
    QWidget* control;
    const char* name;
    QAccessible::Role role;
    bool enabled;
    bool checkable;
    const char* description;  // nullptr: not checked here
  };
  // The starting pen colour is read from the swatch's palette, so the test fixes how a colour is
  // worded and not which colour it is. The background, in contrast, is expected to be white.
  const QString pen = QStringLiteral("červená %1, zelená %2, modrá %3")
                          .arg(w->pnlpopredi->palette().color(QPalette::Window).red())
                          .arg(w->pnlpopredi->palette().color(QPalette::Window).green())
                          .arg(w->pnlpopredi->palette().color(QPalette::Window).blue());
  // A named string, because the table below keeps only its c_str() pointer and the text must live
  // as long as the table.
  const std::string penText = pen.toStdString();
  // Only undo and copy are disabled at the start: nothing has been drawn and nothing is selected.
  // Only the six tool buttons read as checkable.
  const Row rows[] = {
      {w->tlbotevri, "Otevři soubor", QAccessible::Button, true, false, nullptr},
      {w->tlbuloz, "Ulož soubor", QAccessible::Button, true, false, nullptr},
      {w->tlbzpet, "Zpět", QAccessible::Button, false, false, nullptr},
      {w->tlbvyber, "Vyber oblast pro kopírování", QAccessible::Button, true, false, nullptr},
      {w->tlbvloz, "Vlož ze schránky", QAccessible::Button, true, false, nullptr},
      {w->tlbzrusvyber, "Zruš výběr", QAccessible::Button, true, false, nullptr},
      {w->tlbkopiruj, "Kopíruj do schránky", QAccessible::Button, false, false, nullptr},
      {w->tlbtuzka, "Tužka", QAccessible::Button, true, true, nullptr},
      {w->tlbusecka, "Úsečka", QAccessible::Button, true, true, nullptr},
      {w->tlbelipsa, "Elipsa", QAccessible::Button, true, true, nullptr},
      {w->tlbobdelnik, "Obdélník", QAccessible::Button, true, true, nullptr},
      {w->tlbvypln, "Výplň", QAccessible::Button, true, true, nullptr},
      {w->tlbguma, "Guma", QAccessible::Button, true, true, nullptr},
      {w->ToolBar1, "", QAccessible::ToolBar, true, false, nullptr},
      {w->tbpero, "Tlouštka pera", QAccessible::Slider, true, false, nullptr},
      {w->pnlvyberbarev, "Výběr barev", QAccessible::Grouping, true, false, nullptr},
      {w->pnlpopredi, "Barva pera", QAccessible::Button, true, false, penText.c_str()},
      {w->pnlpozadi, "Barva pozadí", QAccessible::Button, true, false, "červená 255, zelená 255, modrá 255"},
      {w->imgkresleni, "Kreslicí plocha", QAccessible::Canvas, true, false, "809 × 529 bodů"},
      {w->stbrkresleni, "", QAccessible::StatusBar, true, false, nullptr},
      {w->stbrkresleniPanels[0], "Pikolor verze 1.03", QAccessible::StaticText, true, false, nullptr},
      {w->stbrkresleniPanels[1], "X=", QAccessible::StaticText, true, false, nullptr},
      {w->stbrkresleniPanels[2], "Y=", QAccessible::StaticText, true, false, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QAccessibleInterface* iface = accessible(r.control);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(r.name));
    EXPECT_EQ(iface->role(), r.role);
    EXPECT_EQ(iface->state().disabled, !r.enabled);
    EXPECT_EQ(iface->state().checkable, r.checkable);
    // This holds for the tool buttons too: no tool reads as chosen before the first choice.
    EXPECT_FALSE(iface->state().checked);
    EXPECT_FALSE(iface->state().invisible);
    if (r.description) {
      EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(r.description));
    }
  }
  // Every enabled button can be pressed by a screen reader.
  for (QWidget* b : std::initializer_list<QWidget*>{w->tlbotevri, w->tlbguma, w->pnlpopredi, w->pnlpozadi}) {
    EXPECT_TRUE(actions(b).contains(QAccessibleActionInterface::pressAction())) << name(b).toStdString();
  }
  // A disabled button must not offer the press at all, so that a screen reader doesn't announce an
  // action without effect.
  for (QWidget* b : std::initializer_list<QWidget*>{w->tlbzpet, w->tlbkopiruj}) {
    EXPECT_FALSE(actions(b).contains(QAccessibleActionInterface::pressAction())) << name(b).toStdString();
  }
}

// The button of the chosen tool reads as checked, however the tool was
// chosen, while the window goes on showing only the menu's check mark.
TEST_F(AccessibilityTest, TheChosenToolsButtonIsCheckedAsItsMenuItem) {
  // The starting point: without it, the first round below couldn't show that the choice made the
  // difference.
  EXPECT_EQ(checkedButtons(), QStringList());
  for (const auto& [button, item] : tools()) {
    SCOPED_TRACE(name(button).toStdString());
    item->trigger();
    // Exactly one name is expected, so the tool of the previous round must have lost its check.
    EXPECT_EQ(checkedButtons(), QStringList{name(button)});
  }
  for (const auto& [button, item] : tools()) {
    SCOPED_TRACE(name(button).toStdString());
    // The same from the other side. The eraser is still chosen from the loop above and the pencil
    // comes first here, so each press really changes the tool.
    act(button, QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(checkedButtons(), QStringList{name(button)});
    // The checked state exists only in what accessibility reports. The widget itself stays an
    // ordinary push button, neither checkable nor left pressed in, so its look doesn't change.
    EXPECT_FALSE(button->isCheckable());
    EXPECT_FALSE(button->isDown());
  }
  // Selection clears every check mark, and with it every button's.
  w->tlbvyber->click();
  EXPECT_EQ(checkedButtons(), QStringList());
}

TEST_F(AccessibilityTest, UndoAndSelectionModeChangeWhatIsEnabled) {
  command(&Editor::menubodClick);
  // A pencil stroke gives undo something to take back, which enables its button.
  drag({{10, 10}, {20, 20}});
  EXPECT_FALSE(state(w->tlbzpet).disabled);
  EXPECT_TRUE(actions(w->tlbzpet).contains(QAccessibleActionInterface::pressAction()));

  w->tlbvyber->click();
  struct Row {
    QWidget* control;
    bool enabled;
  };
  // Undo is disabled while selecting although the stroke is still there to be undone. Copy,
  // disabled at the start, becomes available, and cancelling, opening, the colours and the pen
  // width stay so.
  const Row rows[] = {{w->tlbtuzka, false}, {w->tlbusecka, false},  {w->tlbelipsa, false}, {w->tlbobdelnik, false},
                      {w->tlbvypln, false}, {w->tlbguma, false},    {w->tlbvloz, false},   {w->tlbvyber, false},
                      {w->tlbzpet, false},  {w->tlbkopiruj, true},  {w->tlbzrusvyber, true}, {w->tlbotevri, true},
                      {w->pnlpopredi, true}, {w->tbpero, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(name(r.control).toStdString());
    EXPECT_EQ(state(r.control).disabled, !r.enabled);
    // Buttons and swatches offer the press exactly when they are enabled. The track bar is enabled
    // but has no press action, so it is left out of the rule.
    EXPECT_EQ(actions(r.control).contains(QAccessibleActionInterface::pressAction()),
              r.enabled && r.control != w->tbpero);
  }
  // A disabled tool's button does nothing when a screen reader presses it.
  act(w->tlbtuzka, QAccessibleActionInterface::pressAction());
  // If the press had got through, the pencil's mode would have replaced the selecting mode.
  EXPECT_EQ(w->editor().rezim, Mode::Selecting);
}

TEST_F(AccessibilityTest, TrackBarReadsThePenWidth) {
  QAccessibleValueInterface* value = accessible(w->tbpero)->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  // The slider's own range, 0 to 15, is what is read out.
  EXPECT_EQ(value->maximumValue().toInt(), 15);
  EXPECT_EQ(value->currentValue().toInt(), 0);
  key(Qt::Key_Right);
  key(Qt::Key_PageUp);
  // The two keys together take the value from 0 to 3. The same interface is read again after the
  // keys, so it has to follow the slider and not keep the value it started with.
  EXPECT_EQ(value->currentValue().toInt(), 3);
  key(Qt::Key_End);
  EXPECT_EQ(value->currentValue().toInt(), 15);
}

// Pressed by a screen reader, a swatch opens the colour dialog; the colour
// chosen there becomes the swatch's description.
TEST_F(AccessibilityTest, SwatchPressedThroughAccessibilityChoosesItsColour) {
  // Each row gives a colour and the words for it, so rgbColor(0, 128, 255) must be read as red 0,
  // green 128, blue 255, in that order.
  struct Row {
    QFrame* swatch;
    TColor chosen;
    const char* described;
  };
  const Row rows[] = {{w->pnlpopredi, rgbColor(255, 0, 0), "červená 255, zelená 0, modrá 0"},
                      {w->pnlpozadi, rgbColor(0, 128, 255), "červená 0, zelená 128, modrá 255"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.described);
    // The dialog runs modally inside the press: it is answered from a timer.
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      // Ticks before the dialog appears, or with another modal window on top, do nothing. After
      // the first answer the flag stops later ticks from answering again.
      if (!dialog || answered) return;
      answered = true;
      dialog->setCurrentColor(QColor(colorRed(r.chosen), colorGreen(r.chosen), colorBlue(r.chosen)));
      dialog->accept();
    });
    // Started before the press, because the press may not return until the dialog is closed, and
    // only the timer can close it.
    poll.start(10);
    act(r.swatch, QAccessibleActionInterface::pressAction());
    // Waits until the dialog is gone as well as answered, so that the next round doesn't find the
    // old one still open.
    ASSERT_TRUE(waitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(description(r.swatch), QString::fromUtf8(r.described));
  }
  // Checked after both rounds: the descriptions match what the editor will draw with, and choosing
  // the background left the pen colour alone.
  EXPECT_EQ(w->editor().barvapera, rgbColor(255, 0, 0));
  EXPECT_EQ(w->editor().barvapozadi, rgbColor(0, 128, 255));
}

TEST_F(AccessibilityTest, SurfaceAndStatusBarFollowThePicture) {
  // The two coordinates differ, so swapped panels would show.
  move(12, 345);
  EXPECT_EQ(status(1), QStringLiteral("X=12"));  // once the frame has come
  EXPECT_EQ(name(w->stbrkresleniPanels[1]), QStringLiteral("X=12"));
  EXPECT_EQ(name(w->stbrkresleniPanels[2]), QStringLiteral("Y=345"));
  // The size differs from the 809 × 529 at the start in both directions, so a description set only
  // once would fail here.
  w->imgkresleni->setBitmap(whiteBitmap(1000, 20));
  EXPECT_EQ(description(w->imgkresleni), QStringLiteral("1000 × 20 bodů"));
}

// The menus were readable before; they stay so, check marks included.
TEST_F(AccessibilityTest, MenuItemsReadTheirCaptionsAndCheckMarks) {
  // Chosen through the menu's own action, which is what moves the check mark read below.
  w->menuobdelnik->trigger();
  QAccessibleInterface* menu = accessible(w->menukresli);
  ASSERT_NE(menu, nullptr);
  QStringList items, checked;
  for (int i = 0; i < menu->childCount(); ++i) {
    QAccessibleInterface* item = menu->child(i);
    // Each child has to be a menu item, so a separator added to this menu would fail here.
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    items << item->text(QAccessible::Name);
    if (item->state().checked) checked << item->text(QAccessible::Name);
  }
  // The captions are the menu's own and differ from the buttons' names: "Bod" and "Úsečku" here,
  // "Tužka" and "Úsečka" on the tool bar.
  EXPECT_EQ(items, (QStringList{"Bod", "Úsečku", "Elipsa", "Obdélník", "Výplň", "Guma"}));
  EXPECT_EQ(checked, QStringList{"Obdélník"});
}

TEST(AboutBoxAccessibility, ControlsAreNamedAndTheLogoIsALink) {
  // Built directly and never shown, so names and roles must be right from construction on.
  TAboutBox box;
  struct Row {
    QWidget* control;
    const char* name;
    QAccessible::Role role;
  };
  const Row rows[] = {{&box, "O programu", QAccessible::Dialog},
                      {box.ProgramIcon, "Ikonka Vorbexu :-))", QAccessible::Link},
                      {box.ProductName, "Pikolor", QAccessible::StaticText},
                      {box.Version, "Verze 1.03", QAccessible::StaticText},
                      {box.Copyright, "Copyright © 2026", QAccessible::StaticText},
                      {box.OKButton, "OK", QAccessible::Button}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(name(r.control), QString::fromUtf8(r.name));
    EXPECT_EQ(accessible(r.control)->role(), r.role);
  }
  // The wording of the comments is left open; only an empty name would fail.
  EXPECT_FALSE(name(box.Comments).isEmpty());
  EXPECT_TRUE(state(box.OKButton).defaultButton);
  EXPECT_EQ(description(box.ProgramIcon), QString::fromLatin1(makerHomePage));

  // Pressing the link opens the home page, as a click on the logo does.
  UrlCatcher catcher;
  // The catcher has to exist before the press, since it records the address that the press opens.
  // Comparing with a list of one also fails if the page is opened twice.
  act(box.ProgramIcon, QAccessibleActionInterface::pressAction());
  EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(makerHomePage))});
}
