#!/usr/bin/env bash
# Runs the clipboard tests that share the clipboard with another program
# (xclip), and the keyboard state reports' test (xdotool), on an X server of
# their own. Exits 77 (skipped) where there is no Xvfb, xclip or xdotool.
# Usage: x11-clipboard.sh WINDOW_TESTS_PROGRAM
set -euo pipefail
program=$1
for tool in xvfb-run Xvfb xauth xclip xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the X11 tests are skipped"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  env QT_QPA_PLATFORM=xcb PIKOLOR_X11_CLIPBOARD=1 \
  "$program" --gtest_filter='ClipboardX11Test.*:KeyboardReportsX11.*'
