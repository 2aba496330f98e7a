#!/usr/bin/env bash
# The program's windows under a real window manager (openbox) on an X server
# of their own, driven the way a person does with xdotool: the normal main
# window cannot be resized by dragging any edge or grip, maximise and restore
# bring back its place and size, and the about box and the error box ask for
# a close button only. Before that, with no window manager yet, what the main
# window asks a window manager for, and how it takes a window manager's
# answer played by SET_ATOMS (x11-set-atoms). Nothing waits a fixed time:
# each check waits for the state it needs, or asks the program or openbox
# to answer once they have handled what came before (X11_SYNC, x11-sync).
# Exits 77 (skipped) where a tool is missing.
# Usage: x11-window-manager.sh PIKOLOR_PROGRAM X11_SYNC SET_ATOMS
set -uo pipefail
if [[ "${1:-}" != --inside ]]; then
  for tool in xvfb-run Xvfb xauth openbox xdotool xprop xwininfo xclip; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: the window manager checks are skipped"
      exit 77
    fi
  done
  if [[ -z ${2:-} || -z ${3:-} ]]; then
    echo "x11-sync and x11-set-atoms are not built (no libxcb1-dev): the window manager checks are skipped"
    exit 77
  fi
  # No reset of the server when its last client leaves: a program that
  # connects while one of xdotool's short connections ends can meet the
  # reset and fail to connect ("could not connect to display").
  exec xvfb-run -a -s "-screen 0 2000x1500x24 -nolisten tcp -noreset" "$0" --inside "$@"
fi
shift
program=$1
x11_sync=$2
set_atoms=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pids=()
logs=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$logs"
}
trap cleanup EXIT
# Starts the program in the background on the X server, its output kept in
# the log named; the process id in $started.
start() {
  QT_QPA_PLATFORM=xcb "$program" >"$logs/$1" 2>&1 &
  started=$!
  pids+=("$started")
}
# Why a program started with start did not show its window, into $why:
# how it ended or that it still runs, and what it printed. Not in a
# subshell, which cannot wait for it.
why_not_shown() {
  if kill -0 "$2" 2>/dev/null; then
    why="the program still runs"
  else
    wait "$2"
    why="the program ended with status $?"
  fi
  why+=$'\n'$(sed 's/^/  program: /' "$logs/$1")
}

source "$(dirname "${BASH_SOURCE[0]}")/soon.sh"
# The first visible window whose title matches, waiting for it.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 | grep .; }
window() { soon visible "$1"; }
# Waits until the program of the window has handled every event sent to it
# so far, and with "wm" openbox too, in that order.
handled() {
  "$x11_sync" program "$1" || return 1
  [[ ${2:-} != wm ]] || "$x11_sync" wm
}
# A window's Motif hints as "flags functions decorations", in decimal.
motif() {
  local hints
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')
  IFS=', ' read -r flags functions decorations _ <<<"$hints"
  echo "$((flags)) $((functions)) $((decorations))"
}
normal_hints() { xprop -id "$1" WM_NORMAL_HINTS; }

# Before any window manager runs, the main window asks for maximising
# without resizing: Motif functions move, minimise, maximise and close
# (flags 3, functions 0x3c, decorations without resize handles), no greatest
# size (xfwm4 maximises no window that has one), and size steps that no drag
# reaches both ways. The first allowed actions a window manager sets decide:
# where they hold maximising and no resizing, the hints stay as they are,
# whatever the window manager sets later (fluxbox adds resizing once it has
# restored a maximised window). Where they withhold maximising (openbox) or
# allow resizing all the same (metacity, kwin: with no greatest size a
# keyboard resize there grows the window by 10000 pixels a step), the window
# asks for resizing again: resize function and handles, a greatest size one
# pixel taller than the least, small steps across.
# "least-width least-height greatest-width step-width step-height" of the
# main window's size hints, the greatest width 0 where there is none.
limits() {
  normal_hints "$main" | awk '/minimum size/{lw=$5; lh=$7} /maximum size/{gw=$5}
                              /resize increment/{sw=$5; sh=$7} END{print lw, lh, gw + 0, sw, sh}'
}
without_resize() {
  local lw lh gw sw sh
  read -r lw lh gw sw sh <<<"$(limits)"
  [[ "$(motif "$main")" == "3 60 122" ]] && ((lw > 0 && gw == 0 && sw >= 10000 && sh >= 10000))
}
with_resize() {
  local lw lh gw sw sh
  read -r lw lh gw sw sh <<<"$(limits)"
  [[ "$(motif "$main")" == "3 62 126" ]] && ((lw > 0 && gw == lw && sw <= 2 && sh >= 10000))
}
# Runs the program with no window manager and plays the window manager's
# answers ("-" for none), each a list of allowed actions, then checks the
# hints against expected (without_resize or with_resize).
answered() {
  local name=$1 expected=$2 answer bare
  shift 2
  start bare.log
  bare=$started
  if main=$(window '^Pikolor - '); then
    soon without_resize || fail "$name: before any answer the main window asks for $(motif "$main"), limits $(limits)"
    for answer in "$@"; do
      # shellcheck disable=SC2086
      [[ $answer == - ]] || "$set_atoms" "$main" _NET_WM_ALLOWED_ACTIONS $answer ||
        fail "$name: x11-set-atoms failed"
      # The program reads the actions when it handles their change: the
      # next answer must not come before.
      handled "$main" || fail "$name: the program did not answer after the answer '$answer'"
    done
    soon "$expected" || fail "$name: the main window asks for $(motif "$main"), limits $(limits)"
  else
    why_not_shown bare.log "$bare"
    fail "$name: the main window did not appear without a window manager; $why"
  fi
  kill "$bare" 2>/dev/null
  wait "$bare" 2>/dev/null
}
max=_NET_WM_ACTION_MAXIMIZE_HORZ\ _NET_WM_ACTION_MAXIMIZE_VERT
answered "no window manager" without_resize -
answered "maximising granted, resizing later" without_resize "_NET_WM_ACTION_MOVE $max _NET_WM_ACTION_CLOSE" \
  "_NET_WM_ACTION_MOVE _NET_WM_ACTION_RESIZE $max _NET_WM_ACTION_CLOSE"
answered "maximising withheld" with_resize "_NET_WM_ACTION_MOVE _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE"
answered "resizing allowed" with_resize "_NET_WM_ACTION_MOVE _NET_WM_ACTION_RESIZE $max _NET_WM_ACTION_CLOSE"

openbox >/dev/null 2>&1 & pids+=($!)
# Openbox names itself on the root window once it has taken the screen, and
# then answers x11-sync.
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
if ! soon wm_runs || ! "$x11_sync" wm; then
  echo "FAIL: openbox did not start"
  exit 1
fi
start main.log
# The client area's place and size on the screen: "x y width height".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                           /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# Waits until the program and then openbox have handled what came before:
# what a click or drag on the frame made openbox do is done.
settle() { handled "$1" wm || fail "no answer from the program or openbox"; }

if ! main=$(window '^Pikolor - '); then
  why_not_shown main.log "$started"
  echo "FAIL: the main window did not appear; $why"
  exit 1
fi
# Openbox maximises no window it may not resize, so the main window asks
# for resizing again once openbox has told it what it allows; openbox then
# allows maximising.
asks_for_resize() { [[ "$(motif "$main")" == "3 62 126" ]]; }
soon asks_for_resize || fail "under openbox the main window asks for $(motif "$main")"
maximisable() { xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_VERT; }
settle "$main"
soon maximisable || fail "the main window cannot be maximised"
start=$(geometry "$main")
read -r x y w h <<<"$start"

# Drags of the bottom edge (the frame's handle below the client area), the
# right edge and the bottom right grip, by 1, 3 and 20 pixels.
for d in 1 3 20; do
  for from in "$((x + w / 2)) $((y + h + 2))" "$((x + w)) $((y + h / 2))" "$((x + w)) $((y + h + 2))"; do
    read -r px py <<<"$from"
    # Pressed, then moved a pixel at a time, at a hand's pace (a pace, not
    # a wait: no outcome depends on it).
    xdotool mousemove "$px" "$py" sleep 0.2 mousedown 1 sleep 0.2
    for ((i = 1; i <= d; ++i)); do xdotool mousemove "$((px + i))" "$((py + i))" sleep 0.05; done
    xdotool sleep 0.2 mouseup 1
    settle "$main"
    now=$(geometry "$main")
    [[ "$now" == "$start" ]] || fail "a drag by $d from $px,$py resized the window: $start became $now"
    xdotool mousemove "$((px + 5 * d))" "$((py + 5 * d))"  # away from the edge before the next press
  done
done

# Maximise and restore by double clicks on the title bar, twice.
maximised() { read -r mx my mw mh <<<"$(geometry "$main")"; ((mw > w && mh > h)); }
restored() { now=$(geometry "$main"); [[ "$now" == "$start" ]]; }
for round in 1 2; do
  xdotool mousemove "$((x + 300))" "$((y - 8))" click --repeat 2 --delay 80 1
  soon maximised || fail "round $round: maximising left the window at ${mw}x${mh}"
  settle "$main"
  read -r mx my mw mh <<<"$(geometry "$main")"
  xdotool mousemove "$((mx + 300))" "$((my - 8))" click --repeat 2 --delay 80 1
  soon restored || fail "round $round: restored to $now instead of $start"
  settle "$main"
done

# A box whose title bar offers a close button only: its Motif hints (flags,
# functions, decorations) ask for moving and closing and nothing else (no
# resizing either: icewm draws resize borders and allows resizing on a
# dialog of fixed size whose hints ask for it), and a title bar without
# resize handles, minimise or maximise button. Openbox reads no button out
# of the Motif hints and keeps minimise and a maximise button that does
# nothing on every dialog but a tool bar: under openbox the box is a tool
# bar too, and openbox allows it neither to minimise nor to resize nor to
# maximise. The list must exist and offer closing, or an empty answer would
# pass for a good one.
close_only() {
  local id=$1 name=$2 hints flags functions decorations actions before after
  hints=$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //')
  read -r flags functions decorations <<<"$(motif "$id")"
  (( (flags & 3) == 3 && functions == 0x24 )) || fail "$name asks for other functions than move and close ($hints)"
  (( (decorations & 0x64) == 0 && (decorations & 0x08) != 0 )) ||
    fail "$name asks for resize handles, minimise or maximise buttons or no title ($hints)"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
  [[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "$name: no allowed actions or no close: $actions"
  for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_RESIZE; do
    [[ "$actions" != *"$action"* ]] || fail "$name offers $action: $actions"
  done
  # A double click on the title bar, openbox's maximise, leaves the box as it is.
  before=$(geometry "$id")
  read -r bx by bw _ <<<"$before"
  xdotool mousemove "$((bx + bw / 2))" "$((by - 8))" click --repeat 2 --delay 80 1
  settle "$id"
  after=$(geometry "$id")
  [[ "$after" == "$before" ]] || fail "$name changed from $before to $after on a double click on its title bar"
}

# The menu opens while the program handles Alt+N, before it reads the O.
xdotool windowactivate --sync "$main" key alt+n o
if about=$(window '^O programu$'); then
  settle "$about"
  close_only "$about" "the about box"
  # It has the keyboard (a tool bar under openbox): Enter closes it.
  xdotool key Return
  gone() { ! xdotool search --onlyvisible --name '^O programu$' >/dev/null 2>&1; }
  soon gone || fail "Enter left the about box open"
else
  fail "the about box did not appear"
fi
settle "$main"

# The error box: a clipboard picture that cannot be read, pasted once xclip
# offers it.
printf 'not a picture' | xclip -selection clipboard -t image/bmp &
pids+=($!)
offered() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/bmp; }
soon offered || fail "xclip did not put the picture on the clipboard"
xdotool windowactivate --sync "$main" key shift+Insert
if error=$(window '^Pikolor$'); then
  settle "$error"
  close_only "$error" "the error box"
  xdotool key Return
else
  fail "the error box did not appear"
fi

if (( failures > 0 )); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "window manager checks ok"
