"""Reads the running program through the accessibility bus, as a screen
reader does: prints the main window's tree, finds the 13 tool bar buttons by
name with "Zpět" disabled at start, presses "Tužka" and sees it checked,
then chooses "Konec" and sees the program end. Run on an X server and a
D-Bus message bus of its own (atspi-tree.sh); exits 77 when the accessibility bus
cannot be reached."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BUTTONS = ["Otevři soubor", "Ulož soubor", "Zpět", "Vyber oblast pro kopírování", "Vlož ze schránky",
           "Zruš výběr", "Kopíruj do schránky", "Tužka", "Úsečka", "Elipsa", "Obdélník", "Výplň", "Guma"]
SHOWN_STATES = [("enabled", pyatspi.STATE_ENABLED), ("checkable", pyatspi.STATE_CHECKABLE),
                ("checked", pyatspi.STATE_CHECKED), ("focusable", pyatspi.STATE_FOCUSABLE)]


def wait_for(condition, seconds):
    """Polls condition, meanwhile taking the events that arrive from the bus."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.05)
    return condition()


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def states(node):
    state = node.getState()
    return [name for name, s in SHOWN_STATES if state.contains(s)]


def line(node, depth):
    text = "  " * depth + f"[{node.getRoleName()}] {node.name!r}"
    if node.description:
        text += f" ({node.description})"
    shown = states(node)
    if shown:
        text += " {" + ", ".join(shown) + "}"
    return text


def press(node, names=("press", "stisknout")):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in names:
            return action.doAction(i)
    raise AssertionError(f"{node.name!r} offers no press action")


def main():
    program = sys.argv[1]
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as error:  # the bus launcher is missing or refused to start
        print(f"the accessibility bus cannot be reached ({error}): skipped")
        return 77

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    proc = subprocess.Popen([program], env=env)
    failures = []
    try:
        def main_window():
            for app in desktop:
                if app is not None and app.name == "pikolor":
                    for window in app:
                        if window is not None and window.name.startswith("Pikolor"):
                            return window
            return None

        window = wait_for(main_window, 30)
        if window is None:
            print("the program's window did not appear on the accessibility bus")
            return 1
        # The tree fills in once the window has been shown.
        wait_for(lambda: sum(1 for n, _ in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON) >= 13, 20)
        for node, depth in walk(window):
            print(line(node, depth))

        buttons = {n.name: n for n, _ in walk(window) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        missing = [b for b in BUTTONS if b not in buttons]
        if missing:
            failures.append(f"buttons not found by name: {missing}")
        if "Zpět" in buttons and "enabled" in states(buttons["Zpět"]):
            failures.append('"Zpět" is enabled at start')
        if "Tužka" in buttons:
            pencil = buttons["Tužka"]
            # Qt's bridge hands on "checked" but not "checkable".
            if "checked" in states(pencil):
                failures.append('"Tužka" is checked at start')
            # A screen reader keeps what it has read and learns of changes
            # from events: the change must be announced, not only readable.
            announced = []

            def on_state_changed(event):
                if event.source.name == "Tužka" and event.detail1 == 1:
                    announced.append(event.type)

            pyatspi.Registry.registerEventListener(on_state_changed, "object:state-changed:checked")
            press(pencil)
            if not wait_for(lambda: "checked" in states(pencil), 20):
                failures.append('"Tužka" pressed through the bus does not read as checked')
            if not wait_for(lambda: announced, 20):
                failures.append('no event told that "Tužka" became checked')
            pyatspi.Registry.deregisterEventListener(on_state_changed, "object:state-changed:checked")

        konec = next((n for n, _ in walk(window) if n.getRole() == pyatspi.ROLE_MENU_ITEM and
                      n.name == "Konec"), None)
        if konec is None:
            failures.append('no menu item "Konec"')
        else:
            press(konec, ("press", "stisknout", "toggle", "click"))
            try:
                status = proc.wait(timeout=20)
                if status != 0:
                    failures.append(f'"Konec" ended the program with status {status}')
            except subprocess.TimeoutExpired:
                failures.append('"Konec" chosen through the bus did not end the program')
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
