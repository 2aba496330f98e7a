#!/usr/bin/env bash
# Runs the program natively on Wayland: weston with its X11 back end inside
# an X server of the test's own, the pointer and keys sent with xdotool to
# weston's window, the clipboard shared with wl-copy and wl-paste. Draws a
# line, copies the area around it and reads it with wl-paste; pastes a PNG
# put on the clipboard with wl-copy right before Shift+Ins and reads the
# placed picture back. First the about box is opened and closed.
# Nothing waits a fixed time: what weston tells its clients (its protocol
# log) shows which window holds the keyboard and when the program has put
# something on the clipboard, and each key goes once the right window holds
# the keyboard. The X server and weston hand on input in its order, so the
# pointer and keys sent to one window need no pause between them.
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
# A failure leaves the screen as it was in wayland-failure.png, and
# weston's protocol log in wayland-failure-protocol.log.
fail() {
  echo "FAIL: $*"
  [[ -n ${DISPLAY:-} ]] && import -window root wayland-failure.png 2>/dev/null && echo "screen: $PWD/wayland-failure.png"
  [[ -s $work/proto.log ]] && cp "$work/proto.log" wayland-failure-protocol.log &&
    echo "protocol log: $PWD/wayland-failure-protocol.log"
  [[ -f $work/program.log ]] && sed 's/^/program: /' "$work/program.log"
  exit 1
}
# Runs a command every tenth of a second until it succeeds, for at most
# that many seconds; fails when it never does. A slow machine (a sanitizer
# build, other work beside) only makes the wait longer.
within() {
  local seconds=$1 end
  shift
  end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# An X server on a free display number, which it reports on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
within 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")

# weston's desktop shell, without the animations that hold back the
# keyboard focus: a window closed with a fade keeps the keyboard from the
# window below until the fade is over, and wl-copy opens and closes a window
# of its own to set the clipboard.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
export WAYLAND_DISPLAY=wayland-pikolor-$$
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
weston --config="$work/weston.ini" --debug --backend=x11-backend.so --use-pixman \
  --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 >"$work/weston.log" 2>&1 &
pids+=($!)
within 30 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start: $(cat "$work/weston.log")"

# weston's protocol log, from before the program connects: every request of
# its clients and every event sent to them, one a line, as
# "[time][proto] client ADDRESS rq|ev object@id.message(arguments)".
weston-debug proto >"$work/proto.log" 2>"$work/weston-debug.log" &
pids+=($!)
# Its first lines are weston-debug's own requests, logged once it listens.
within 30 test -s "$work/proto.log" || fail "weston-debug did not start: $(cat "$work/weston-debug.log")"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=${PIKOLOR_WAYLAND_DEBUG:-0} "$program" >"$work/program.log" 2>&1 &
pids+=($!)

# What the protocol log tells so far, as "name=value" lines:
#   focus: the title of the window holding the keyboard (empty for none)
#   active: 1 once its client has also had an answer to a round trip
#     (wl_display.sync) after the keyboard came: Qt makes a window active
#     only then, and a shortcut typed before goes nowhere
#   copies: how often the program has put something on the clipboard
#   others: how often another client (wl-copy) has
#   since: 1 when the keyboard came to its window after the last of those
# The program is the client whose window is titled "Pikolor - ...". Object
# ids are a client's own and come again once destroyed, so a window's title
# is looked up when the keyboard comes.
protocol() {
  awk '
    function id(kind,   rest) {  # the first kind@number in the line
      rest = $0
      if (!match(rest, kind "@[0-9]+")) return ""
      return substr(rest, RSTART, RLENGTH)
    }
    {
      client = $4
      call = $6
      sub(/\(.*/, "", call)
      sub(/^[a-z_0-9]+@[0-9]+\./, "", call)
    }
    $5 == "rq" && call == "create_surface" { title[client, id("wl_surface")] = ""; next }
    $5 == "rq" && call == "get_xdg_surface" { surface[client, id("xdg_surface")] = id("wl_surface"); next }
    $5 == "rq" && call == "get_toplevel" { surface[client, id("xdg_toplevel")] = surface[client, id("xdg_surface")]; next }
    $5 == "rq" && call == "set_title" {
      text = $0
      sub(/^[^(]*\("/, "", text)
      sub(/"\)$/, "", text)
      title[client, surface[client, id("xdg_toplevel")]] = text
      if (index(text, "Pikolor - ") == 1) program[client] = 1
      next
    }
    $5 == "rq" && call == "set_selection" && $0 ~ /wl_data_device@[0-9]+\.set_selection\(wl_data_source@/ {
      if (client in program) copies++
      else { others++; since = 0 }
      next
    }
    $5 == "ev" && $6 ~ /^wl_keyboard@[0-9]+\.enter\(/ {
      focus = title[client, id("wl_surface")]; holder = client; active = 0; since = 1
      next
    }
    $5 == "ev" && $6 ~ /^wl_keyboard@[0-9]+\.leave\(/ { focus = ""; holder = ""; active = 0; next }
    $5 == "rq" && $6 ~ /^wl_display@1\.sync\(/ { sync[client, id("wl_callback")] = 1; next }
    $5 == "ev" && $6 ~ /^wl_callback@[0-9]+\.done\(/ && (client, id("wl_callback")) in sync {
      delete sync[client, id("wl_callback")]
      if (client == holder) active = 1
      next
    }
    END { printf "focus=%s\nactive=%d\ncopies=%d\nothers=%d\nsince=%d\n", focus, active, copies, others, since }
  ' "$work/proto.log"
}
# One value of protocol.
told() { protocol | sed -n "s/^$1=//p"; }
# Whether the window of that title (a prefix of it) holds the keyboard and
# is active.
holds_keyboard() {
  local state
  state=$(protocol)
  [[ $state == *$'\nactive=1\n'* && $(sed -n 's/^focus=//p' <<<"$state") == "$1"* ]]
}
# Waits until the window of that title holds the keyboard and is active.
wait_keyboard() {
  within 30 holds_keyboard "$1" ||
    fail "$2: the keyboard is at '$(told focus)' (active: $(told active)), not at '$1'"
}

# The top left corner of a window on weston's screen, by its title, from
# weston's scene graph; empty while there is no such window.
window_at() {
  weston-debug scene-graph 2>/dev/null |
    awk -v title="top-level window '$1" 'index($0, title) { found = 1; next }
      found && /position:/ { gsub(/[(),]/, " "); print $2, $3; exit }'
}
shown() { [[ -n $(window_at "$1") ]]; }
gone() { [[ -z $(window_at "$1") ]]; }
# Whether a menu is open: weston shows it as a popup surface.
menu_open() { weston-debug scene-graph 2>/dev/null | grep -q 'role xdg_popup'; }
menu_closed() { ! menu_open; }
# Opens a menu of the menu bar by its Alt key, once the main window holds
# the keyboard, and runs its item reached with that many Down keys. The keys
# are let go once the menu is open, as a hand does: weston grants a menu
# only to the latest key or button, and a program slow to open it (a
# sanitizer build, a busy machine) would otherwise ask after the keys'
# release and have it closed at once.
menu_item() {
  wait_keyboard "Pikolor - " "before alt+$1"
  xdotool keydown "alt+$1"
  within 30 menu_open || fail "the menu of alt+$1 did not open (the keyboard is at '$(told focus)')"
  xdotool keyup "alt+$1"
  for ((i = 0; i < $2; i++)); do xdotool key Down; done
  xdotool key Return
  within 30 menu_closed || fail "the menu of alt+$1 did not close"
}

within 60 shown "Pikolor" || fail "the main window did not come up on Wayland"
read -r wx wy < <(window_at "Pikolor")

# weston takes the pointer once it enters its window, and the keys while
# the pointer is in it (the X server's keyboard focus follows the pointer).
xdotool mousemove 1200 1000 mousemove $((wx + 100)) $((wy + 300))

# wl-copy and wl-paste take weston's keyboard for a moment to reach the
# clipboard. Before the next shortcuts a click on the empty end of the
# program's status bar puts the program in front again, as a user clicks
# into a window before typing; the paste right after wl-copy goes without,
# once weston has given the keyboard back.
focus_program() {
  xdotool mousemove $((wx + 600)) $((wy + 646)) click 1
  wait_keyboard "Pikolor - " "after a click into the program"
}

# The non-white pixels of a PNG, one "x,y colour" a line.
marks() { convert "$1" txt:- | awk 'NR > 1 && $3 != "#FFFFFF" { sub(/:$/, "", $1); print $1, $3 }'; }

# The about box comes up as a window of its own, and Enter closes it.
menu_item n 0  # "O programu"
within 30 shown "O programu" || fail "no about box"
wait_keyboard "O programu" "the about box"
xdotool key Return
within 30 gone "O programu" || fail "Enter did not close the about box"

# A line with the pen from a to b, well inside the picture.
ax=$((wx + 200)) ay=$((wy + 300)) bx=$((wx + 400))
menu_item k 1  # "Úsečku", the second item of "Kresli"
xdotool mousemove "$ax" "$ay" mousedown 1 mousemove $((ax + 100)) "$ay" mousemove "$bx" "$ay" mouseup 1

# Select from 10 pixels above and left of the line's start to 10 pixels
# below and right of its end, copy, and wait until the program has put the
# copy on the clipboard.
copied() { (($(told copies) > before)); }
select_and_copy() {
  local before
  before=$(told copies)
  focus_program
  xdotool key ctrl+v
  xdotool mousemove "$1" "$2" mousedown 1 mousemove $(($1 + 5)) $(($2 + 5)) mousemove "$3" "$4" mouseup 1
  xdotool key ctrl+c
  within 30 copied || fail "Ctrl+C put nothing on the clipboard (the keyboard is at '$(told focus)')"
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
# clipboard right before Shift+Ins, placed where the pointer is. wl-copy
# has set the clipboard when it ends, from a window of its own that then
# closes: Shift+Ins goes once the keyboard is back at the program.
convert -size 30x20 xc:'#FF0000' -fill '#0000FF' -draw 'point 29,19' "$work/red.png"
px=$((wx + 300)) py=$((wy + 400))
others=$(told others)
wl-copy --type image/png <"$work/red.png"
back() { (($(told others) > others && $(told since) == 1)) && holds_keyboard "Pikolor - "; }
within 30 back || fail "after wl-copy the keyboard did not come back to the program: it is at '$(told focus)'"
xdotool key shift+Insert
xdotool mousemove $((px - 1)) $((py - 1)) mousemove "$px" "$py" click 1
select_and_copy $((px - 5)) $((py - 5)) $((px + 35)) $((py + 25))
wl-paste --type image/png >"$work/placed.png"
expected=$(for y in $(seq 5 24); do for x in $(seq 5 34); do
  if ((x == 34 && y == 24)); then echo "$x,$y #0000FF"; else echo "$x,$y #FF0000"; fi
done; done)
[[ $(marks "$work/placed.png") == "$expected" ]] ||
  fail "the pasted picture is not at the pointer: $(marks "$work/placed.png" | head -5)"

echo "about box shown and closed; drawn, copied to wl-paste, pasted from wl-copy"
