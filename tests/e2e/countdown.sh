#!/usr/bin/env bash
# The countdown fires for real: sound to its end, the reminder program with "/single", the panel
# reset; a countdown found overdue at start fires with "Fetch" and is dropped without it.
BIN=$1
# Start is pressed as a screen reader presses it, through the accessibility layer.
. "$(dirname "$0")/../support/accessibility.sh"

# The programs in a folder of their own, with a reminder that only notes how it was started.
APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"
SINGLE="$ROOT\\Single"
export QT_LOGGING_RULES="horalux.alerts.debug=true"

stored_countdown() {  # stored_countdown SECONDS_FROM_NOW FETCH
  store add "$ROOT" Language string deutsch  # a start after the first one restores the countdown
  store add "$SINGLE" Exec datetime "$(moment "$1")"
  store add "$SINGLE" Fetch bool "$2"
  store add "$SINGLE" Visual bool 1
  store add "$SINGLE" Acustic bool 1
  store add "$SINGLE" Soundfile string Alarm1
}

start_app() {
  : >"$WORK/alerts.log"
  launch app "$APP/horalux" 2>"$WORK/alerts.log"
  wait_until 10 windows_of "$app" Horalux || fail "no window"
}

stop_app() {
  "$APP/horalux" /exit
  wait "$app"
}

exec_is_zero() { store query "$SINGLE" | grep -q "^Exec	datetime	0\$"; }
logged() { grep -q "$1" "$WORK/alerts.log"; }

echo "- a stored countdown due in 3 seconds fires: sound to its end, reminder with /single"
stored_countdown 3 0
start_app
wait_until 15 grep -q "/single" "$WORK/reminders.log" || fail "the reminder was not started"
grep -q "^[0-9.]* $APP /single\$" "$WORK/reminders.log" || fail "wrong folder or arguments: $(cat "$WORK/reminders.log")"
logged "sound started: \".*/sounds/Alarm1.mp3\"" || fail "no alarm sound: $(cat "$WORK/alerts.log")"
wait_until 15 logged "sound ended" || fail "the sound did not play to its end: $(cat "$WORK/alerts.log")"
exec_is_zero || fail "Exec was not reset"
stop_app

echo "- overdue by a minute at start: fired with Fetch, dropped silently without"
: >"$WORK/reminders.log"
stored_countdown -60 1
start_app
wait_until 15 grep -q "/single" "$WORK/reminders.log" || fail "an overdue countdown with Fetch did not fire"
stop_app
: >"$WORK/reminders.log"
stored_countdown -60 0
start_app
wait_until 15 exec_is_zero || fail "the dropped countdown kept its Exec"
sleep 1
[ ! -s "$WORK/reminders.log" ] || fail "an overdue countdown without Fetch fired"
logged "sound started" && fail "an overdue countdown without Fetch sounded"
stop_app

echo "- a sound that cannot be played is reported once and cuts nothing off"
: >"$WORK/reminders.log"
stored_countdown 2 0
store add "$SINGLE" Soundfile string "$WORK/missing/alarm.mp3"
start_app
wait_until 10 grep -q "/single" "$WORK/reminders.log" || fail "the reminder was not started after a failing sound"
wait_until 15 exec_is_zero || fail "Exec was not reset after a failing sound"
sleep 2  # the player may report a bad file more than once
[ "$(grep -c "konnte nicht abgespielt werden" "$WORK/alerts.log")" -eq 1 ] ||
  fail "the failing sound was not reported exactly once: $(cat "$WORK/alerts.log")"
stop_app

echo "- one minute through the panel"
: >"$WORK/reminders.log"
start_app
window=$(windows_of "$app" Horalux | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 300)) $((Y + 460))  # nowhere in particular: no button looks hovered
sleep 0.3
DISPLAY_CROP=196x48+421+78 BUTTONS_CROP=204x29+415+134
shoot "$window" "$WORK/idle-display.png" $DISPLAY_CROP
shoot "$window" "$WORK/idle-buttons.png" $BUTTONS_CROP
# Into the minutes field (61 to 125 across): the focus is not there at start, the first tab has it.
xdotool mousemove $((X + 90)) $((Y + 70 + 100 + 38)) click --repeat 3 1
xdotool key ctrl+a type 1
wait_until 15 atspi_text_is "$app" "spin button" "In … Minuten" 1 ||
  fail "the minutes field does not hold 1: $(atspi text "$app" "spin button" "In … Minuten")"
atspi press "$app" "push button" Starten >/dev/null || fail "Starten has no action"
one_minute_stored() { store query "$SINGLE" | grep -q "^Minutes	int	1\$"; }
wait_until 15 one_minute_stored || fail "Start did not store one minute: $(store query "$SINGLE")"
xdotool mousemove $((X + 300)) $((Y + 460))
shoot_until 15 other "$WORK/idle-buttons.png" "$window" "$WORK/running-buttons.png" $BUTTONS_CROP ||
  fail "Start and Stop look the same while running"
mkdir -p "$(dirname "$BIN")/screenshots"
import -window "$window" "$(dirname "$BIN")/screenshots/countdown-running.png"
wait_until 70 grep -q "/single" "$WORK/reminders.log" || fail "the one-minute countdown did not fire"
wait_until 15 logged "sound ended" || fail "the sound did not play to its end"
xdotool mousemove $((X + 300)) $((Y + 460))
shoot_until 15 same "$WORK/idle-display.png" "$window" "$WORK/after-display.png" $DISPLAY_CROP ||
  fail "the display did not return to 00:00:00"
shoot_until 15 same "$WORK/idle-buttons.png" "$window" "$WORK/after-buttons.png" $BUTTONS_CROP ||
  fail "Start and Stop did not return to Start enabled"
exec_is_zero || fail "Exec was not reset"
stop_app
echo "PASS"
