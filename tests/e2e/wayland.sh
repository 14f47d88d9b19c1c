#!/usr/bin/env bash
# Both programs as native clients of a Wayland compositor: weston, drawing through its X11 back
# end into the test's display, with no tray. The main window and a reminder keep their rounded
# corners and are dragged by their backgrounds; closed (which without a tray minimises) or
# minimised, the main window comes back with a second start, which a Wayland client can only
# do by mapping its window anew. The windows are found in pictures of weston's output: they
# are no X11 windows.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

command -v weston >/dev/null || fail "weston is not installed: run scripts/setup"
CONFIG=$(cd "$(dirname "$0")" && pwd)/weston.ini
[ -r "$CONFIG" ] || fail "no $CONFIG"
SOCKET=horalux-e2e-$$
WIDTH=1024 HEIGHT=768
before=$(xdotool search --class '^Weston Compositor$' 2>/dev/null || true)
launch weston_pid weston --backend=x11-backend.so --use-pixman --socket="$SOCKET" --width=$WIDTH --height=$HEIGHT \
  --config="$CONFIG" >"$WORK/weston.log" 2>&1

new_weston_window() {
  local window
  for window in $(xdotool search --class '^Weston Compositor$' 2>/dev/null); do
    [[ " $(echo $before) " == *" $window "* ]] || { echo "$window"; return 0; }
  done
  return 1
}
weston_ready() { [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && new_weston_window >/dev/null; }
if ! wait_until 20 weston_ready; then
  echo "weston did not start on $DISPLAY, skipped: $(tail -5 "$WORK/weston.log")" >&2
  exit 77
fi
WESTON=$(new_weston_window)

# wl COMMAND...: runs COMMAND as a client of our weston only, with no way to the X server.
wl() { env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland "$@"; }

# The pointer rests in the output's last corner, where its picture lies outside the output.
park_pointer() { xdotool mousemove --window "$WESTON" $((WIDTH - 1)) $((HEIGHT - 1)); }
# shot FILE: weston's output, with the pointer's last pixels painted over.
shot() {
  import -window "$WESTON" "$1.raw.png"
  convert "$1.raw.png" -fill black -draw "rectangle $((WIDTH - 8)),$((HEIGHT - 8)) $WIDTH,$HEIGHT" "$1"
}
# window_box FILE: "WIDTHxHEIGHT+X+Y" of what is not the black desktop; 0x0 for nothing.
window_box() {
  local box
  box=$(convert "$1" -bordercolor black -border 1 -format "%@" info: 2>/dev/null)
  [[ $box == 0x0* ]] && { echo 0x0+0+0; return; }
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || { echo "?"; return; }
  echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] - 1))+$((BASH_REMATCH[4] - 1))"
}
# shows SIZE: the desktop shows exactly one window of that size (0x0: none); BOX is where.
shows() {
  shot "$WORK/screen.png"
  BOX=$(window_box "$WORK/screen.png")
  [[ $BOX == "$1+"* ]]
}
# box_moved: the one window shows at another place than in BOX.
box_moved() {
  local before=$BOX
  shows "${before%%+*}" && [ "$BOX" != "$before" ]
}
pixel() { convert "$WORK/screen.png" -format "%[hex:p{$1,$2}]" info:; }
dark() { [[ $(pixel "$1" "$2") == 000000* ]]; }

# rounded_corners NAME: the corner pixels of the window in BOX are the desktop's black, while the
# edges a radius further in are the window's.
rounded_corners() {
  local w h x y radius=10
  IFS='x+' read -r w h x y <<<"$BOX"
  for corner in "$x,$y" "$((x + w - 1)),$y" "$x,$((y + h - 1))" "$((x + w - 1)),$((y + h - 1))"; do
    dark "${corner%,*}" "${corner#*,}" || fail "$1: the corner at $corner is square ($(pixel "${corner%,*}" "${corner#*,}"))"
  done
  for edge in "$((x + radius)),$y" "$x,$((y + radius))" "$((x + w - 1 - radius)),$((y + h - 1))"; do
    ! dark "${edge%,*}" "${edge#*,}" || fail "$1: the window's edge at $edge is missing"
  done
}

# drag_by X Y: presses at that point of the window in BOX and moves the pointer on until the
# window follows (the program starts the move once it has handled the press); then lets go.
drag_by() {
  local w h x y moved=1
  IFS='x+' read -r w h x y <<<"$BOX"
  xdotool mousemove --window "$WESTON" $((x + $1)) $((y + $2)) mousedown 1
  for step in $(seq 40); do
    xdotool mousemove --window "$WESTON" $((x + $1 + 4 * step)) $((y + $2 + 3 * step))
    box_moved && { moved=0; break; }
  done
  xdotool mouseup 1
  park_pointer
  return $moved
}

# click_at X Y: a click at that point of the window in BOX.
click_at() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$BOX"
  xdotool mousemove --window "$WESTON" $((x + $1)) $((y + $2)) click 1
  park_pointer
}

# weston follows the pointer only once it has come into its window: the pointer leaves it and
# comes back until weston's own pointer has left the picture.
desktop_empty() {
  xdotool mousemove 0 0
  park_pointer
  shows 0x0
}
wait_until 20 desktop_empty || fail "weston's desktop does not show empty: $BOX"

echo "- the main window shows as a Wayland window with rounded corners"
launch app wl "$BIN/horalux" 2>"$WORK/horalux.log"
wait_until 20 shows 640x480 || fail "no main window on weston: $BOX $(cat "$WORK/horalux.log")"
sleep 0.3  # the window is whole now; its last paint may still be on its way
shows 640x480 || fail "the main window went: $BOX"
rounded_corners "the main window"

echo "- dragged by its background, it follows"
drag_by 300 20 || fail "dragging the main window's background did not move it"

echo "- the close button without a tray takes it off the screen; a second start with /show brings it back"
click_at 616 11
wait_until 15 shows 0x0 || fail "the close button left the window on screen: $BOX"
wl "$BIN/horalux" /show || fail "the second start failed"
wait_until 15 shows 640x480 || fail "/show did not bring the main window back after the close button: $BOX"

echo "- minimised, a plain second start brings it back"
click_at 586 11
wait_until 15 shows 0x0 || fail "the minimise button left the window on screen: $BOX"
wl "$BIN/horalux" || fail "the second start failed"
wait_until 15 shows 640x480 || fail "a second start did not bring the minimised window back: $BOX"

wl "$BIN/horalux" /exit
wait_until 15 shows 0x0 || fail "/exit left the window on screen"

echo "- a reminder shows with rounded corners and is dragged by its background"
store add "$ROOT\\Single" Text string "Tee ist fertig"
launch reminder wl "$BIN/reminder" /single 2>"$WORK/reminder.log"
wait_until 20 shows 400x300 || fail "no reminder window on weston: $BOX $(cat "$WORK/reminder.log")"
sleep 0.3
shows 400x300 || fail "the reminder window went: $BOX"
rounded_corners "the reminder window"
drag_by 200 12 || fail "dragging the reminder's background did not move it"
