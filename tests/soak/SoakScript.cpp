/*
 * Plays one fixed sequence of user actions through the test harness and turns the outcome into an
 * exit code. The list is built whole first: lookups turn menu, button, key and file names into
 * table indices, and the script helpers wrap those in events. A timer callback then applies them
 * in order inside the Qt event loop and stops at the first that fails. Later steps rely on the
 * mode, clipboard and files that earlier ones leave, so their order matters.
 */
#include "SoakScript.h"

#include <QApplication>
#include <QTimer>
#include <iostream>

#include "SoakHarness.h"

namespace soak {

namespace {
// A name that is not in the table gives -1, here and in the lookups below, and the helpers put it
// into the event unchecked, so names must match the tables exactly.
int item(const char* name) {
  for (int i = 0; i < kMenuItemCount; ++i)
    if (std::string(name) == kMenuItems[i]) return i;
  return -1;
}
int button(const char* name) {
  for (int i = 0; i < kToolButtonCount; ++i)
    if (std::string(name) == kToolButtons[i]) return i;
  return -1;
}
int keyIndex(const char* name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (std::string(name) == kKeys[i]) return i;
  return -1;
}
int openFile(const char* name) {
  for (std::size_t i = 0; i < kOpenFiles.size(); ++i)
    if (kOpenFiles[i] == name) return static_cast<int>(i);
  return -1;
}
int saveFile(const char* name) {
  for (std::size_t i = 0; i < kSaveFiles.size(); ++i)
    if (kSaveFiles[i] == name) return static_cast<int>(i);
  return -1;
}

class Script {
 public:
  std::vector<Event> events;

  void add(Event e) { events.push_back(e); }
  void menu(const char* name) { add(makeEvent(Kind::Menu, item(name))); }
  void tool(const char* name) { add(makeEvent(Kind::Button, button(name))); }
  void key(const char* name) { add(makeEvent(Kind::Key, keyIndex(name))); }
  void pointer(Kind k, int x, int y, Mouse b = Mouse::Left) { add(makePointer(k, b, x, y)); }
  // A left drag through a middle point.
  void drag(int x0, int y0, int x1, int y1) {
    pointer(Kind::Move, x0, y0);
    pointer(Kind::Press, x0, y0);
    // The path bends: from (20, 20) to (50, 90) the pointer first goes across to (35, 20), then to
    // the end.
    pointer(Kind::Move, (x0 + x1) / 2, y0);
    pointer(Kind::Move, x1, y1);
    pointer(Kind::Release, x1, y1);
  }
  void click(int x, int y, Mouse b = Mouse::Left) {
    pointer(Kind::Move, x, y);
    pointer(Kind::Press, x, y, b);
    pointer(Kind::Release, x, y, b);
  }
  void file(Kind k, const char* name, bool viaButton) {
    Event e = makeEvent(k);
    e.index = k == Kind::Open ? openFile(name) : saveFile(name);
    e.viaButton = viaButton;
    add(e);
  }
  void swatch(int which, TColor colour) {
    Event e = makeEvent(Kind::Swatch);
    e.index = which;
    e.colour = colour;
    add(e);
  }
  void clipboardImage(int w, int h) {
    Event e = makeEvent(Kind::Clipboard);
    e.clip = ClipAction::Image;
    // The picture's size travels in the event's position fields.
    e.x = w;
    e.y = h;
    add(e);
  }
};
}  // namespace

std::vector<Event> scriptEvents() {
  Script s;
  // Every tool, from its menu item and from its button, with a wider pen
  // and colours of its own for the second half.
  const char* items[] = {"menubod", "menuusecka", "menuelipsa", "menuobdelnik", "menuvypln", "menuguma"};
  const char* buttons[] = {"tlbtuzka", "tlbusecka", "tlbelipsa", "tlbobdelnik", "tlbvypln", "tlbguma"};
  for (int t = 0; t < 6; ++t) {
    s.menu(items[t]);
    s.drag(20 + t * 40, 20, 50 + t * 40, 90);
  }
  // End sets the pen to 15 and Left takes it to 14 for the second half.
  s.key("End");
  s.key("Left");
  s.swatch(0, rgbColor(200, 0, 0));
  s.swatch(1, rgbColor(0, 0, 200));
  for (int t = 0; t < 6; ++t) {
    s.tool(buttons[t]);
    s.drag(20 + t * 40, 120, 60 + t * 40, 200);
  }
  s.add(makePointer(Kind::DoubleClick, Mouse::Left, 300, 300));
  // 110 strokes, then 100 undos from the menu, the button and the shortcut.
  s.menu("menubod");
  // The last stroke runs from x = 773 to 777, still inside the starting picture, 809 wide. With
  // 110 presses recorded, the 100 undos below cannot empty the history.
  for (int i = 0; i < 110; ++i) s.drag(10 + i * 7, 250, 14 + i * 7, 320);
  for (int i = 0; i < 100; ++i) {
    if (i % 3 == 0) s.key("Ctrl+Z");
    if (i % 3 == 1) s.menu("menuzpet");
    if (i % 3 == 2) s.tool("tlbzpet");
  }
  // Copy and paste: a selection copied, placed with a click; another paste
  // cancelled with the right button; a picture from another program placed.
  s.menu("menuvyber");
  s.drag(10, 10, 110, 60);
  // The copy has to come before the paste: it ends the selection, during which the paste commands
  // are disabled.
  s.menu("menukopiruj");
  s.key("Shift+Ins");
  s.click(400, 300);
  s.tool("tlbvloz");
  s.pointer(Kind::Move, 500, 100);
  s.click(500, 100, Mouse::Right);
  s.clipboardImage(30, 20);
  s.menu("menuvloz");
  s.click(600, 400);
  // Ctrl+V is the shortcut of "menuvyber", not of a paste, so this drag selects, from the lower
  // right to the upper left, and Del cancels the selection.
  s.key("Ctrl+V");
  s.drag(200, 200, 150, 150);
  s.key("Del");
  // Drags let go into a menu and under the about box: a line, and a paste
  // that goes on until its click.
  s.menu("menuusecka");
  for (int where : {0, 1}) {
    s.pointer(Kind::Move, 100, 400);
    s.pointer(Kind::Press, 100, 400);
    s.pointer(Kind::Move, 160, 450);
    // Takes the place of the Release event; the model ends each line at its last point, (160,
    // 450).
    s.add(makeEvent(Kind::LostRelease, where));
  }
  s.menu("menuvloz");
  s.pointer(Kind::Move, 300, 400);
  s.pointer(Kind::Press, 300, 400);
  s.add(makeEvent(Kind::LostRelease, 0));
  s.click(320, 420);
  // Open and save, and a file that does not open.
  s.file(Kind::Open, "small.bmp", false);
  s.menu("menuobdelnik");
  s.drag(2, 2, 30, 20);
  // Must precede the opening of the same name further down.
  s.file(Kind::Save, "saved-a.bmp", true);
  s.file(Kind::Open, "big.bmp", true);
  s.menu("menuvypln");
  s.click(700, 500);
  s.file(Kind::Open, "saved-a.bmp", true);
  s.file(Kind::Open, "text.bmp", false);
  s.file(Kind::Save, "nofolder/x.bmp", false);
  s.add(makeEvent(Kind::About));
  // Has to stay last: the run succeeds only if the harness has seen a quit request once the list
  // is through.
  s.add(makeEvent(Kind::Quit));
  return s.events;
}

int runScript() {
  int result = 1;
  Harness h;
  h.setQuitEndsRun(true);
  const std::vector<Event> events = scriptEvents();
  // The callback waits until exec() runs the loop. Its captures by reference hold because exec()
  // returns before these locals go away.
  QTimer::singleShot(0, [&] {
    for (std::size_t i = 0; i < events.size(); ++i) {
      try {
        if (!h.applicable(events[i])) throw std::runtime_error("the script cannot do this now");
        h.apply(events[i]);
      } catch (const std::exception& x) {
        std::cerr << "script: event " << i + 1 << " (" << format(events[i]) << "): " << x.what() << std::endl;
        // Ends the loop only; result is still 1, so the function returns 1, not 3.
        QCoreApplication::exit(3);
        return;
      }
    }
    result = h.quitRequested() ? 0 : 1;
  });
  const int loop = QApplication::exec();
  // A nonzero loop code counts only when the script itself succeeded.
  if (result == 0 && loop != 0) result = loop;
  if (result == 0) {
    std::cout << "script: " << h.tally().events << " events, " << h.tally().pushes << " undo steps pushed, "
              << h.tally().undos << " undone; \"Konec\" ended the event loop" << std::endl;
  }
  return result;
}

}  // namespace soak
