#!/usr/bin/env bash
# A 4000 x 3000 picture in the program's window on a real X server under
# openbox, driven with xdotool as a person does: the wheel scrolls it down,
# Shift and the wheel to the right, and a pencil drag that holds the pointer
# beyond the shown part scrolls to the picture's far corner and draws there.
# The picture's every pixel tells where it lies (red: x's low byte, green:
# y's, blue: their high nibbles), so the screen tells which part is shown.
# Nothing waits a fixed time: each check waits for the screen to show what
# it needs, or for the program to have handled what came before (X11_SYNC).
# Exits 77 (skipped) where a tool is missing.
# Usage: x11-scroll.sh PIKOLOR_PROGRAM X11_SYNC
set -uo pipefail
for tool in Xvfb openbox xdotool xprop import convert python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the scrolling checks on X11 are skipped"
    exit 77
  fi
done
if [[ -z ${2:-} ]]; then
  echo "x11-sync is not built (no libxcb1-dev): the scrolling checks on X11 are skipped"
  exit 77
fi
program=$1
x11_sync=$2

work=$(mktemp -d)
pids=()
failures=0
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  import -window root scroll-failure.png 2>/dev/null && echo "screen: $PWD/scroll-failure.png"
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
soon_display() { [[ -s $work/display ]]; }
source "$(dirname "${BASH_SOURCE[0]}")/soon.sh"
soon soon_display || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
unset WAYLAND_DISPLAY
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

openbox >/dev/null 2>&1 &
pids+=($!)
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! soon wm_runs || ! "$x11_sync" wm; then
  echo "FAIL: openbox did not start"
  exit 1
fi

python3 - "$work/coded.bmp" <<'PY'
import struct, sys
W, H = 4000, 3000
pad = (4 - (W * 3) % 4) % 4
low = bytes(x & 255 for x in range(W))
high = bytes((x >> 8) << 4 for x in range(W))
with open(sys.argv[1], 'wb') as f:
    f.write(struct.pack('<2sIHHI', b'BM', 54 + (W * 3 + pad) * H, 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, (W * 3 + pad) * H, 2835, 2835, 0, 0))
    row = bytearray(W * 3)
    row[2::3] = low
    for y in range(H - 1, -1, -1):
        row[1::3] = bytes([y & 255]) * W
        row[0::3] = high.translate(bytes((i & 0xF0) | (y >> 8) for i in range(256)))
        f.write(row + b'\0' * pad)
PY

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
visible() { xdotool search --onlyvisible --name '^Pikolor - ' 2>/dev/null | head -1 | grep .; }
if ! main=$(soon visible); then
  echo "FAIL: the main window did not appear"
  sed 's/^/  program: /' "$work/program.log"
  exit 1
fi
handled() { "$x11_sync" program "$main" || fail "the program did not answer"; }
handled
read -r wx wy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')

# The picture pixel a screen pixel shows, "x y", or "-" where it shows none.
shown_at() {
  local hex
  hex=$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)
  [[ -n $hex ]] || { echo -; return; }
  local r=$((16#${hex:1:2})) g=$((16#${hex:3:2})) b=$((16#${hex:5:2}))
  echo "$(((b >> 4) * 256 + r)) $(((b & 15) * 256 + g))"
}
is_black() {
  [[ "$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)" == "#000000" ]]
}

# Open the picture with the tool bar's open button and the file dialog.
xdotool mousemove "$((wx + 28))" "$((wy + 48))" click 1
dialog() { xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -1 | grep .; }
if ! open=$(soon dialog); then
  fail "the open dialog did not appear"
  exit 1
fi
"$x11_sync" program "$open"
xdotool type --delay 5 "$work/coded.bmp"
xdotool key Return
# The surface's corner: the screen pixel that shows the picture's (0, 0),
# below the tool bar.
read -r sx sy <<<"$((wx + 8)) $((wy + 74))"
origin_shown() { [[ "$(shown_at $((sx + 10)) $((sy + 10)))" == "10 10" ]]; }
soon origin_shown || fail "the opened picture does not show from its origin at $sx,$sy: $(shown_at $((sx + 10)) $((sy + 10)))"

# The wheel: three notches down scroll by whole steps downward only.
xdotool mousemove "$((sx + 200))" "$((sy + 200))"
handled
xdotool click 5 click 5 click 5
scrolled_down() {
  read -r px py <<<"$(shown_at $((sx + 10)) $((sy + 10)))"
  [[ $px == 10 ]] && ((py > 10 && (py - 10) % 3 == 0))
}
soon scrolled_down || fail "three wheel notches down show $(shown_at $((sx + 10)) $((sy + 10))) at the corner"
step=$(((py - 10) / 3))
# Shift and a notch down: to the right, by a step of the same size.
xdotool keydown shift click 5 keyup shift
scrolled_right() { [[ "$(shown_at $((sx + 10)) $((sy + 10)))" == "$((10 + step)) $((10 + 3 * step))" ]]; }
soon scrolled_right || fail "Shift and a notch down show $(shown_at $((sx + 10)) $((sy + 10))), not $((10 + step)) $((10 + 3 * step))"

# The shown part's far corner: along the row and the column through the
# probe, the last screen pixels whose picture pixels lie where the probe's
# does.
read -r ox oy <<<"$(shown_at $((sx + 10)) $((sy + 10)))"
shot=$work/shot.png
import -window root "$shot"
# The farthest offset along a crop of the screenshot at which the picture
# pixel is the probe's plus that offset.
farthest() {
  convert "$shot" -crop "$1" +repage -depth 8 txt:- | awk -v ox="$ox" -v oy="$oy" '
    NR > 1 { split($1, a, /[,:]/); split($2, c, /[(),]/); r = c[2]; g = c[3]; b = c[4]
             if ((int(b / 16) * 256 + r) == ox + a[1] && ((b % 16) * 256 + g) == oy + a[2]) n = a[1] + a[2] }
    END { print n + 0 }'
}
across=$(farthest "1200x1+$((sx + 10))+$((sy + 10))")
down=$(farthest "1x900+$((sx + 10))+$((sy + 10))")
((across > 600 && down > 400)) || fail "the shown part ends $across and $down pixels from the probe"
ex=$((sx + 10 + across)) ey=$((sy + 10 + down))

# A pencil drag from inside the shown part to 30 pixels beyond its bottom
# right corner, held there until the picture's far corner shows in it.
xdotool mousemove "$((wx + 313))" "$((wy + 48))" click 1
handled
xdotool mousemove "$((sx + 300))" "$((sy + 300))" mousedown 1 mousemove "$((sx + 320))" "$((sy + 320))"
handled
xdotool mousemove "$((ex + 30))" "$((ey + 30))"
far_corner_shown() { [[ "$(shown_at "$ex" "$ey")" == "3999 2999" ]]; }
soon far_corner_shown || fail "the drag held beyond the edge shows $(shown_at "$ex" "$ey") at the shown part's corner, not 3999 2999"
# Back inside and let go: the stroke's last segment runs from beyond the
# corner to there, through the picture's last pixels.
xdotool mousemove "$((ex - 40))" "$((ey - 40))"
handled
xdotool mouseup 1
handled
stroke_shown() { is_black "$((ex - 10))" "$((ey - 10))"; }
soon stroke_shown || fail "the stroke does not show near the far corner"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "scrolling checks on X11 ok"
