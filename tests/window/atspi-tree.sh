#!/usr/bin/env bash
# atspi-tree.sh PIKOLOR: starts the program on an X server and a D-Bus message bus
# of its own, with the desktop's accessibility bus, and reads and uses its
# main window through AT-SPI as a screen reader does (atspi-tree.py). Exits
# 77 (skipped) where a tool is missing or the accessibility bus cannot start.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run Xvfb xauth dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the accessibility bus test is skipped"
    exit 77
  fi
done
if [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
  echo "at-spi2-core is not installed: the accessibility bus test is skipped"
  exit 77
fi
# pyatspi is Debian's, for Debian's own Python, whatever python3 comes first.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "python3-pyatspi is not installed: the accessibility bus test is skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  dbus-run-session -- /usr/bin/python3 "$here/atspi-tree.py" "$program"
