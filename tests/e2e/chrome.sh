#!/usr/bin/env bash
# The main window's chrome under a window manager: dragging by the background, not by a button,
# and screenshots of each tab, a hovered and a pressed button at scale 1 and 2 (written to
# build/screenshots for people to look at).
BIN=$1
. "$(dirname "$0")/../support/harness.sh"
SHOTS=$BIN/../screenshots
mkdir -p "$SHOTS"

window_position() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X,$Y"
}

# drag_moves WINDOW FROM_X FROM_Y SECONDS: presses at a point of the window and moves the pointer
# on a pixel at a time until the window follows, or for SECONDS; then lets go. Whether the window
# moved. The program asks the window manager to move the window once it has handled the press:
# the slower it runs, the later, and a button let go before then starts no move.
drag_moves() {
  local window=$1 before moved=1
  before=$(window_position "$window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + $2)) $((Y + $3)) mousedown 1
  wait_until "$4" pointer_moves "$window" "$before" && moved=0
  xdotool mousemove_relative --sync 30 20 mouseup 1
  return $moved
}

window_rests() {  # window_rests WINDOW: it stays where it is for a moment
  local before
  before=$(window_position "$1")
  sleep 0.3
  [ "$(window_position "$1")" = "$before" ]
}

pointer_moves() {  # pointer_moves WINDOW BEFORE: a step on; whether the window has left BEFORE
  xdotool mousemove_relative --sync 1 1
  [ "$(window_position "$1")" != "$2" ]
}

for scale in 1 2; do
  echo "- scale $scale"
  QT_SCALE_FACTOR=$scale launch pid "$BIN/horalux"
  wait_until 10 windows_of "$pid" Horalux || fail "no window at scale $scale"
  window=$(windows_of "$pid" Horalux | head -1)
  s=$scale

  drag_moves "$window" $((300 * s)) $((20 * s)) 15 ||
    fail "dragging the background did not move the window (scale $scale)"
  # The window comes to rest once the button is up; a drag elsewhere must leave it there.
  wait_until 5 window_rests "$window" || fail "the window kept moving after the drag (scale $scale)"
  drag_moves "$window" $((235 * s)) $((55 * s)) 2 &&  # on the middle tab
    fail "dragging a tab moved the window (scale $scale)"
  drag_moves "$window" $((300 * s)) $((250 * s)) 2 &&  # on the content panel
    fail "dragging a panel moved the window (scale $scale)"

  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The first tab is the one shown at start; each other one must change the picture.
  previous=
  for tab in 85:single 235:multi 385:settings; do
    xdotool mousemove $((X + ${tab%%:*} * s)) $((Y + 55 * s)) click 1
    xdotool mousemove $((X + 300 * s)) $((Y + 300 * s))
    shot=$SHOTS/main-scale$scale-tab-${tab##*:}.png
    if [ -z "$previous" ]; then
      sleep 0.3
      shoot "$window" "$shot"
    else
      shoot_until 15 other "$previous" "$window" "$shot" || fail "the tabs look the same pressed (scale $scale)"
    fi
    previous=$shot
  done
  xdotool mousemove $((X + 555 * s)) $((Y + 10 * s))
  shoot_until 15 other "$previous" "$window" "$SHOTS/main-scale$scale-help-hovered.png" ||
    fail "the help button does not look hovered (scale $scale)"
  xdotool mousedown 1
  shoot_until 15 other "$SHOTS/main-scale$scale-help-hovered.png" "$window" "$SHOTS/main-scale$scale-help-pressed.png" ||
    fail "the help button looks the same hovered and pressed (scale $scale)"
  xdotool mousemove $((X + 300 * s)) $((Y + 300 * s)) mouseup 1  # released elsewhere: no click

  "$BIN/horalux" /exit
  wait "$pid"
done
echo "screenshots in $SHOTS"
echo "PASS"
