#!/usr/bin/env bash
# Runs the program natively on Wayland: weston with its X11 back end inside
# an X server of the test's own, the pointer and keys sent with xdotool to
# weston's window, the clipboard shared with wl-copy and wl-paste. Draws a
# line, copies the area around it and reads it with wl-paste; pastes a PNG
# put on the clipboard with wl-copy right before Shift+Ins and reads the
# placed picture back. First the about box is opened and closed.
# Exits 77 (skipped) where a tool is missing. With PIKOLOR_WAYLAND_DEBUG=1 a
# failure shows the program's Wayland protocol log.
# Usage: wayland-weston.sh PIKOLOR_PROGRAM
set -euo pipefail
program=$1
for tool in Xvfb weston weston-debug wl-copy wl-paste xdotool convert identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the Wayland test is skipped"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A failure leaves the screen as it was in wayland-failure.png.
fail() {
  echo "FAIL: $*"
  [[ -n ${DISPLAY:-} ]] && import -window root wayland-failure.png 2>/dev/null && echo "screen: $PWD/wayland-failure.png"
  [[ -f $work/program.log ]] && sed 's/^/program: /' "$work/program.log"
  exit 1
}

# An X server on a free display number, which it reports on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

# weston's desktop shell, without the animations that hold back the
# keyboard focus: a window closed with a fade keeps the keyboard from the
# window below until the fade is over, and wl-copy opens and closes a window
# of its own to set the clipboard, so the keys of the next second would go
# nowhere.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
export WAYLAND_DISPLAY=wayland-pikolor-$$
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0

[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
weston --config="$work/weston.ini" --debug --backend=x11-backend.so --use-pixman \
  --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && break; sleep 0.1; done
[[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] || fail "weston did not start: $(cat "$work/weston.log")"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=${PIKOLOR_WAYLAND_DEBUG:-0} "$program" >"$work/program.log" 2>&1 &
pids+=($!)

# The top left corner of a window on weston's screen, by its title, from
# weston's scene graph; empty while there is no such window.
window_at() {
  weston-debug scene-graph 2>/dev/null |
    awk -v title="top-level window '$1" 'index($0, title) { found = 1; next }
      found && /position:/ { gsub(/[(),]/, " "); print $2, $3; exit }'
}
wait_window() {
  local at=""
  for _ in $(seq 100); do
    at=$(window_at "$1")
    [[ -n $at ]] && break
    sleep 0.1
  done
  echo "$at"
}
wait_gone() {
  for _ in $(seq 50); do
    [[ -z $(window_at "$1") ]] && return 0
    sleep 0.1
  done
  return 1
}
# Whether a menu is open: weston shows it as a popup surface.
menu_open() { weston-debug scene-graph 2>/dev/null | grep -q 'role xdg_popup'; }
# Opens a menu of the menu bar by its Alt key and runs its item reached
# with that many Down keys. An Alt key that opened nothing, as one sent
# right after the keyboard came to the window may, is tried again.
menu_item() {
  for _ in 1 2 3; do
    xdotool key "alt+$1"
    for _ in $(seq 20); do menu_open && break; sleep 0.1; done
    menu_open && break
  done
  menu_open || fail "the menu of alt+$1 did not open"
  for ((i = 0; i < $2; i++)); do xdotool key Down; done
  xdotool key Return
  for _ in $(seq 50); do menu_open || return 0; sleep 0.1; done
  fail "the menu of alt+$1 did not close"
}

read -r wx wy < <(wait_window "Pikolor")
[[ -n ${wx:-} ]] || fail "the main window did not come up on Wayland"
sleep 0.5

# weston takes the pointer once it enters its window, and the keys while
# the pointer is in it (the X server's keyboard focus follows the pointer).
xdotool mousemove 1200 1000
sleep 0.1
xdotool mousemove $((wx + 100)) $((wy + 300))

# wl-copy and wl-paste take weston's keyboard for a moment to reach the
# clipboard. Before the next shortcuts a click on the empty end of the
# program's status bar puts the program in front again, as a user clicks
# into a window before typing; the paste right after wl-copy goes without.
focus_program() {
  xdotool mousemove $((wx + 600)) $((wy + 646)) click 1
  sleep 0.2
}

# The non-white pixels of a PNG, one "x,y colour" a line.
marks() { convert "$1" txt:- | awk 'NR > 1 && $3 != "#FFFFFF" { sub(/:$/, "", $1); print $1, $3 }'; }

# The about box comes up as a window of its own, and Enter closes it.
menu_item n 0  # "O programu"
[[ -n $(wait_window "O programu") ]] || fail "no about box"
xdotool key Return
wait_gone "O programu" || fail "Enter did not close the about box"

# A line with the pen from a to b, well inside the picture.
ax=$((wx + 200)) ay=$((wy + 300)) bx=$((wx + 400))
menu_item k 1  # "Úsečku", the second item of "Kresli"
xdotool mousemove "$ax" "$ay" mousedown 1 mousemove $((ax + 100)) "$ay" mousemove "$bx" "$ay" mouseup 1
sleep 0.2

# Select from 10 pixels above and left of the line's start to 10 pixels
# below and right of its end, copy, and read the clipboard as a PNG.
select_and_copy() {
  focus_program
  xdotool key ctrl+v
  sleep 0.1
  xdotool mousemove "$1" "$2" mousedown 1 mousemove $(($1 + 5)) $(($2 + 5)) mousemove "$3" "$4" mouseup 1
  sleep 0.1
  xdotool key ctrl+c
  sleep 0.3
}
select_and_copy $((ax - 10)) $((ay - 10)) $((bx + 10)) $((ay + 10))
wl-paste --list-types | grep -qx image/png || fail "the clipboard offers no PNG: $(wl-paste --list-types)"
wl-paste --type image/png >"$work/line.png"
[[ $(identify -format '%wx%h' "$work/line.png") == 220x20 ]] ||
  fail "the copy is $(identify -format '%wx%h' "$work/line.png"), not 220x20"
expected=$(for x in $(seq 10 209); do echo "$x,10 #000000"; done)
[[ $(marks "$work/line.png") == "$expected" ]] ||
  fail "the copied line is not row 10 from column 10 to 209: $(marks "$work/line.png" | head -5)"

# A 30 x 20 red picture with a blue bottom right pixel, put on the
# clipboard right before Shift+Ins, placed where the pointer is.
convert -size 30x20 xc:'#FF0000' -fill '#0000FF' -draw 'point 29,19' "$work/red.png"
px=$((wx + 300)) py=$((wy + 400))
wl-copy --type image/png <"$work/red.png"
xdotool key shift+Insert
sleep 0.3
xdotool mousemove $((px - 1)) $((py - 1))
sleep 0.1
xdotool mousemove "$px" "$py"
sleep 0.1
xdotool click 1
sleep 0.2
select_and_copy $((px - 5)) $((py - 5)) $((px + 35)) $((py + 25))
wl-paste --type image/png >"$work/placed.png"
expected=$(for y in $(seq 5 24); do for x in $(seq 5 34); do
  if ((x == 34 && y == 24)); then echo "$x,$y #0000FF"; else echo "$x,$y #FF0000"; fi
done; done)
[[ $(marks "$work/placed.png") == "$expected" ]] ||
  fail "the pasted picture is not at the pointer: $(marks "$work/placed.png" | head -5)"

echo "about box shown and closed; drawn, copied to wl-paste, pasted from wl-copy"
