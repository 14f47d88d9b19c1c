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

# drag WINDOW FROM_X FROM_Y: drags by 60,40 pixels from a point of the window.
drag() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) mousedown 1
  sleep 0.2
  xdotool mousemove_relative --sync 30 20
  sleep 0.1
  xdotool mousemove_relative --sync 30 20 mouseup 1
  sleep 0.5
}

shoot() {
  local window=$1 name=$2
  import -window "$window" "$SHOTS/$name.png"
}

for scale in 1 2; do
  echo "- scale $scale"
  QT_SCALE_FACTOR=$scale launch pid "$BIN/horalux"
  wait_until 10 windows_of "$pid" Horalux || fail "no window at scale $scale"
  window=$(windows_of "$pid" Horalux | head -1)
  sleep 0.5
  s=$scale

  before=$(window_position "$window")
  drag "$window" $((300 * s)) $((20 * s))
  after=$(window_position "$window")
  [ "$before" != "$after" ] || fail "dragging the background did not move the window (scale $scale)"

  drag "$window" $((235 * s)) $((55 * s))  # on the middle tab
  [ "$(window_position "$window")" = "$after" ] || fail "dragging a tab moved the window (scale $scale)"
  drag "$window" $((300 * s)) $((250 * s))  # on the content panel
  [ "$(window_position "$window")" = "$after" ] || fail "dragging a panel moved the window (scale $scale)"

  eval "$(xdotool getwindowgeometry --shell "$window")"
  for tab in 85:single 235:multi 385:settings; do
    xdotool mousemove $((X + ${tab%%:*} * s)) $((Y + 55 * s)) click 1
    xdotool mousemove $((X + 300 * s)) $((Y + 300 * s))
    sleep 0.3
    shoot "$window" "main-scale$scale-tab-${tab##*:}"
  done
  xdotool mousemove $((X + 555 * s)) $((Y + 10 * s))
  sleep 0.3
  shoot "$window" "main-scale$scale-help-hovered"
  xdotool mousedown 1
  sleep 0.3
  shoot "$window" "main-scale$scale-help-pressed"
  xdotool mousemove $((X + 300 * s)) $((Y + 300 * s)) mouseup 1  # released elsewhere: no click

  cmp -s "$SHOTS/main-scale$scale-tab-single.png" "$SHOTS/main-scale$scale-tab-multi.png" &&
    fail "the tabs look the same pressed (scale $scale)"
  cmp -s "$SHOTS/main-scale$scale-help-hovered.png" "$SHOTS/main-scale$scale-help-pressed.png" &&
    fail "the help button looks the same hovered and pressed (scale $scale)"

  "$BIN/horalux" /exit
  wait "$pid"
done
echo "screenshots in $SHOTS"
echo "PASS"
