// Commands that come in the middle of a drag or a paste: whatever arrives,
// no preview, marquee or outline is left behind on the picture or on the
// screen. Each case runs a gesture with a command in its middle on a fresh
// window and the same gesture as it reads without the command's previews (or
// with the command where it belongs) on another, and compares the two
// pictures pixel for pixel; the screen must show the picture.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <string>

#include "ClipboardTestSupport.h"
#include "WindowFixture.h"
#include "frmabout.h"
#include "ui/PictureDialog.h"

namespace {
constexpr TColor kRed = rgbColor(255, 0, 0);
const QPoint kA(100, 100), kB(300, 150), kC(200, 250);

enum class Gesture { Line, Ellipse, Rectangle, Pencil, Eraser, Fill, Idle, Selection, Paste };
enum class Interrupt { Undo, ToolButton, ToolItem, Select, PasteKey, Cancel, RightPress, MiddlePress, MenuOpened };

const char* name(Gesture g) {
  static const char* const names[] = {"line", "ellipse", "rectangle", "pencil", "eraser",
                                      "fill", "no tool", "selection", "paste"};
  return names[static_cast<int>(g)];
}

const char* name(Interrupt c) {
  static const char* const names[] = {"Zpět", "a tool button", "a tool menu item", "Vyber oblast", "vlož",
                                      "Zruš výběr", "a right press", "a middle press", "a menu opened"};
  return names[static_cast<int>(c)];
}

bool isDrag(Gesture g) { return g != Gesture::Paste; }
bool drawsForReal(Gesture g) { return g == Gesture::Pencil || g == Gesture::Eraser || g == Gesture::Fill; }
}  // namespace

class Interruptions : public WindowTest {
 protected:
  using Steps = std::function<void()>;

  // The picture every case starts on: a stroke (one undo step, so that an
  // undo has something to restore) and a frame around kB, so that fills at
  // kA and kB fill different areas.
  void startPicture() {
    QGuiApplication::clipboard()->setImage(clipImage(30, 20));
    w->tlbtuzka->click();
    drag({{50, 400}, {150, 420}});
    w->tlbobdelnik->click();
    drag({{250, 120}, {350, 180}});
    w->editor().barvapera = kRed;
    // A paste begun and dropped leaves no tool chosen.
    w->tlbvloz->click();
    w->tlbzrusvyber->click();
  }

  void chooseTool(Gesture g) {
    switch (g) {
      case Gesture::Line: w->tlbusecka->click(); break;
      case Gesture::Ellipse: w->tlbelipsa->click(); break;
      case Gesture::Rectangle: w->tlbobdelnik->click(); break;
      case Gesture::Pencil: w->tlbtuzka->click(); break;
      case Gesture::Eraser: w->tlbguma->click(); break;
      case Gesture::Fill: w->tlbvypln->click(); break;
      case Gesture::Idle: break;
      case Gesture::Selection: w->tlbvyber->click(); break;
      case Gesture::Paste: w->tlbvloz->click(); break;
    }
  }

  // The gesture up to kB: a drag pressed at kA, or a paste's outline moved.
  void begin(Gesture g) {
    chooseTool(g);
    if (isDrag(g)) press(kA.x(), kA.y());
    move(kB.x(), kB.y());
  }

  // On to kC and the end: the release of the drag, or the click that places
  // the paste.
  void finish(Gesture g) {
    move(kC.x(), kC.y());
    if (!isDrag(g)) press(kC.x(), kC.y());
    release(kC.x(), kC.y());
  }

  void interrupt(Gesture g, Interrupt c) {
    switch (c) {
      case Interrupt::Undo: key(Qt::Key_Z, Qt::ControlModifier); break;
      case Interrupt::ToolButton:
        (g == Gesture::Rectangle ? w->tlbusecka : w->tlbobdelnik)->click();
        break;
      case Interrupt::ToolItem: (g == Gesture::Ellipse ? w->menuusecka : w->menuelipsa)->trigger(); break;
      case Interrupt::Select: key(Qt::Key_V, Qt::ControlModifier); break;
      case Interrupt::PasteKey: key(Qt::Key_Insert, Qt::ShiftModifier); break;
      case Interrupt::Cancel: key(Qt::Key_Delete); break;
      case Interrupt::RightPress:
        press(kB.x(), kB.y(), Qt::RightButton);
        release(kB.x(), kB.y(), Qt::RightButton);
        break;
      case Interrupt::MiddlePress:
        press(kB.x(), kB.y(), Qt::MiddleButton);
        release(kB.x(), kB.y(), Qt::MiddleButton);
        break;
      case Interrupt::MenuOpened:
        // A menu takes the pointer from the surface while it is open.
        w->menuupravy->popup(w->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        w->menuupravy->close();
        QApplication::processEvents();
        break;
    }
  }

  // What the gesture with the command in its middle must come to, as steps
  // that show no preview of it: the gesture as if the command had not come,
  // unless the command carries something out there.
  Steps expected(Gesture g, Interrupt c) {
    const Steps uninterrupted = [this, g] {
      begin(g);
      finish(g);
    };
    switch (c) {
      case Interrupt::Undo:
        if (g == Gesture::Selection) return uninterrupted;  // disabled in selection mode
        if (g == Gesture::Paste || g == Gesture::Idle) {
          // The step undone is the start picture's last.
          return [this, g] {
            key(Qt::Key_Z, Qt::ControlModifier);
            begin(g);
            finish(g);
          };
        }
        if (drawsForReal(g)) {
          // The drag goes on over the picture from before it, from kB.
          return [this, g] {
            chooseTool(g);
            press(kB.x(), kB.y());
            finish(g);
          };
        }
        return uninterrupted;  // the figure drags redraw nothing before kB
      case Interrupt::ToolButton:
        if (g != Gesture::Paste) return uninterrupted;
        // The tool takes over from the paste, its outline taken away: the
        // click at kC is the new tool's.
        return [this, g, c] {
          interrupt(g, c);
          press(kC.x(), kC.y());
          release(kC.x(), kC.y());
        };
      case Interrupt::Select:
      case Interrupt::Cancel:
      case Interrupt::RightPress:
        // A paste ends without placing anything; the selection that
        // follows one is dropped at the end.
        if (g != Gesture::Paste) return uninterrupted;
        return [] {};
      case Interrupt::PasteKey:
        if (g == Gesture::Selection || g == Gesture::Paste) return uninterrupted;
        // The drag ends at kB, what it drew for real stays, and the paste
        // takes its place: the release at kC places the picture there.
        return [this, g] {
          if (drawsForReal(g)) {
            chooseTool(g);
            press(kA.x(), kA.y());
            move(kB.x(), kB.y());
            release(kB.x(), kB.y());
          }
          w->tlbvloz->click();
          move(kC.x(), kC.y());
          press(kC.x(), kC.y());
          release(kC.x(), kC.y());
        };
      case Interrupt::ToolItem:
      case Interrupt::MiddlePress:
      case Interrupt::MenuOpened: return uninterrupted;
    }
    return uninterrupted;
  }

  // Runs the steps on a fresh window from the start picture; a standing
  // selection is dropped at the end, so that no marquee is part of the
  // comparison.
  struct Outcome {
    std::unique_ptr<TBitmap> picture;
    Mode rezim;
    bool tazeni;
    int steps;
  };
  Outcome run(const Steps& steps) {
    restart();
    startPicture();
    steps();
    if (w->editor().rezim == Mode::SelectionMade) key(Qt::Key_Delete);
    return {copyOf(picture()), w->editor().rezim, w->editor().tazeni, w->editor().pocetzaloh()};
  }
};

TEST_F(Interruptions, NoFigureOfTheGestureIsLeftBehind) {
  const Gesture gestures[] = {Gesture::Line, Gesture::Ellipse, Gesture::Rectangle,
                              Gesture::Pencil, Gesture::Eraser, Gesture::Fill,
                              Gesture::Idle, Gesture::Selection, Gesture::Paste};
  const Interrupt commands[] = {Interrupt::Undo,     Interrupt::ToolButton, Interrupt::ToolItem,
                              Interrupt::Select,   Interrupt::PasteKey,   Interrupt::Cancel,
                              Interrupt::RightPress, Interrupt::MiddlePress, Interrupt::MenuOpened};
  for (Gesture g : gestures) {
    for (Interrupt c : commands) {
      SCOPED_TRACE(std::string(name(c)) + " during a " + name(g));
      const auto want = run(expected(g, c));
      const auto got = run([&] {
        begin(g);
        interrupt(g, c);
        finish(g);
      });
      EXPECT_TRUE(samePixels(*got.picture, *want.picture));
      EXPECT_EQ(got.rezim, want.rezim);
      EXPECT_FALSE(w->editor().tazeni);
      EXPECT_TRUE(showsPicture(*w));
      EXPECT_TRUE(noErrorBox());
    }
  }
}

// An outline taken away by Del wherever it was when an undo or a tool came,
// as the paste's cases were seen.
TEST_F(Interruptions, PasteOutlineGoesWithTheCancelAfterAnUndoOrATool) {
  for (bool viaTool : {false, true}) {
    SCOPED_TRACE(viaTool ? "a tool" : "an undo");
    restart();
    QGuiApplication::clipboard()->setImage(clipImage(30, 20));
    w->tlbusecka->click();
    drag({{10, 10}, {60, 40}});
    const auto drawn = copyOf(picture());
    w->tlbvloz->click();
    move(100, 100);
    if (viaTool) {
      w->tlbusecka->click();
      EXPECT_TRUE(w->menuusecka->isChecked());
      EXPECT_TRUE(w->menukresli->menuAction()->isEnabled());
    } else {
      key(Qt::Key_Z, Qt::ControlModifier);
    }
    move(150, 120);
    key(Qt::Key_Delete);
    EXPECT_TRUE(samePixels(picture(), viaTool ? *drawn : *whiteBitmap(809, 529)));
    EXPECT_TRUE(showsPicture(*w));
  }
}

// A tool command in the middle of a drag waits for it to end (the editor's
// rule); a menu item, which checks itself as it is triggered, shows the
// editor's check marks again.
TEST_F(Interruptions, ToolCommandDuringADragChangesNothing) {
  w->tlbobdelnik->click();
  press(10, 10);
  move(30, 20);
  w->tlbusecka->click();
  w->menuelipsa->trigger();
  w->menuobdelnik->trigger();
  EXPECT_FALSE(w->menuusecka->isChecked());
  EXPECT_FALSE(w->menuelipsa->isChecked());
  EXPECT_TRUE(w->menuobdelnik->isChecked());
  release(30, 20);
}

// A release that places nothing during a paste leaves it going on, the
// outline still following the pointer and taken away by a cancel: outside
// the picture, and after the second press of a double click, which clicks
// nothing.
TEST_F(Interruptions, AReleaseThatPlacesNothingLeavesThePasteGoingOn) {
  for (bool outside : {true, false}) {
    SCOPED_TRACE(outside ? "outside the picture" : "a double click's second press");
    restart();
    const auto before = copyOf(picture());
    QGuiApplication::clipboard()->setImage(clipImage(30, 20));
    if (outside) {
      w->tlbvloz->click();
      move(100, 100);
      press(100, 100);
      move(-10, 100);
      release(-10, 100);
    } else {
      // Two clicks at one time stamp, the paste begun between them: the
      // second press is a double click's.
      const QPointF local(w->imgkresleni->mapTo(w.get(), QPoint(100, 100)));
      const ulong at = ++QTest::lastMouseTimestamp;
      const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        qt_handleMouseEvent(w->windowHandle(), local, w->mapToGlobal(local), held, Qt::LeftButton, type,
                            Qt::NoModifier, at);
        QApplication::processEvents();
      };
      send(QEvent::MouseButtonPress, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, Qt::NoButton);
      w->tlbvloz->click();
      send(QEvent::MouseButtonPress, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, Qt::NoButton);
      QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    }
    EXPECT_EQ(w->editor().rezim, Mode::Paste);
    EXPECT_TRUE(w->editor().tazeni);
    move(200, 200);
    key(Qt::Key_Delete);
    EXPECT_EQ(w->editor().rezim, Mode::Idle);
    EXPECT_TRUE(samePixels(picture(), *before));
    EXPECT_TRUE(showsPicture(*w));
  }
}

// The left release of a gesture that goes elsewhere: to a menu opened from
// the keyboard, or nowhere while the about box (Alt+N, O) is up. The first
// event that shows the button up ends the gesture as the release at its
// last point would have: the same picture, mode and undo steps, and the
// pointer moving on draws nothing. A paste goes on, its outline following
// the pointer; only a click places it.
TEST_F(Interruptions, AGestureWhoseReleaseWentElsewhereEndsAtItsLastPoint) {
  enum class Lost { ToAMenu, UnderTheAboutBoxThenAMove, UnderTheAboutBoxThenAnEnter };
  const char* const lostNames[] = {"to a menu", "under the about box, then a move",
                                   "under the about box, then the window regains the pointer"};
  const QPoint kD(250, 300);
  TAboutBox box;
  AboutBox = &box;
  // A desktop gives the window the keyboard back when a menu or a dialog
  // closes; the offscreen platform leaves that to us.
  const auto keysBack = [&] {
    QApplication::processEvents();  // the closing menu's own activations first
    QApplication::setActiveWindow(w.get());
    return QTest::qWaitForWindowActive(w.get());
  };
  const auto loseRelease = [&](Lost how) {
    if (how == Lost::ToAMenu) {
      // The "Kresli" menu where it is enabled; in selection or paste mode the "Soubor" menu.
      key(w->menukresli->menuAction()->isEnabled() ? Qt::Key_K : Qt::Key_S, Qt::AltModifier);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr);
      release(kB.x(), kB.y());  // the open menu takes it
      key(Qt::Key_Escape);
      key(Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
      return;
    }
    bool shown = false;
    QTimer::singleShot(0, &box, [&] {
      shown = box.isVisible();
      release(kB.x(), kB.y());  // the box keeps it from the window
      box.OKButton->click();
    });
    key(Qt::Key_N, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(keysBack());
    if (how == Lost::UnderTheAboutBoxThenAnEnter) {
      // As the platform reports the pointer coming back over the window.
      const QPointF at(w->imgkresleni->mapTo(w.get(), kC));
      QEnterEvent enter(at, at, w->mapToGlobal(at));
      QCoreApplication::sendEvent(w->windowHandle(), &enter);
    } else {
      move(kC.x(), kC.y());
    }
  };
  // "Otevřít" acts once the gesture is over, a dialog cancelled.
  int fileDialogs = 0;
  TPictureDialog::setExecuteHook([&](QFileDialog& d) {
    ++fileDialogs;
    d.reject();
  });
  const auto openByKeys = [&] {
    key(Qt::Key_S, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_O);
    ASSERT_TRUE(keysBack());
  };
  const auto start = run([] {});
  const Gesture gestures[] = {Gesture::Line, Gesture::Ellipse, Gesture::Rectangle,
                              Gesture::Pencil, Gesture::Eraser, Gesture::Fill,
                              Gesture::Idle, Gesture::Selection, Gesture::Paste};
  for (Gesture g : gestures) {
    for (Lost how : {Lost::ToAMenu, Lost::UnderTheAboutBoxThenAMove, Lost::UnderTheAboutBoxThenAnEnter}) {
      SCOPED_TRACE(std::string("a ") + name(g) + " whose release went " + lostNames[static_cast<int>(how)]);
      int wantDialogs = 0;
      const auto want = run([&] {
        // The paste's press is no gesture of its own: its outline just moves on.
        if (isDrag(g)) {
          begin(g);
          release(kB.x(), kB.y());
        } else {
          chooseTool(g);
          move(kA.x(), kA.y());
          move(kB.x(), kB.y());
        }
        move(kC.x(), kC.y());
        move(kD.x(), kD.y());
        fileDialogs = 0;
        openByKeys();
        wantDialogs = fileDialogs;
      });
      const auto got = run([&] {
        chooseTool(g);
        if (!isDrag(g)) move(kA.x(), kA.y());
        press(kA.x(), kA.y());
        move(kB.x(), kB.y());
        loseRelease(how);
        EXPECT_EQ(w->editor().tazeni, g == Gesture::Paste);
        move(kC.x(), kC.y());
        move(kD.x(), kD.y());
        fileDialogs = 0;
        openByKeys();
        EXPECT_EQ(fileDialogs, wantDialogs);
      });
      EXPECT_TRUE(samePixels(*got.picture, *want.picture));
      EXPECT_EQ(got.rezim, want.rezim);
      EXPECT_EQ(got.tazeni, want.tazeni);
      EXPECT_EQ(got.steps, want.steps);
      EXPECT_TRUE(showsPicture(*w));
      EXPECT_TRUE(noErrorBox());
      if (g == Gesture::Paste) {
        // The outline went with the pointer: a cancel takes it away whole.
        key(Qt::Key_Delete);
        EXPECT_TRUE(samePixels(picture(), *start.picture));
      }
    }
  }
  TPictureDialog::setExecuteHook({});
  AboutBox = nullptr;
}
