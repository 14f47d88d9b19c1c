#!/usr/bin/env bash
# A task's whole life, as a person lives it with the keyboard and a screen reader: added through
# the wizard, listed with its next reminder, fired (sound, reminder window, last reminder filled
# in), renamed, and removed.
BIN=$1
. "$(dirname "$0")/../support/accessibility.sh"

APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"
TASKS="$ROOT\\Tasks"
export QT_LOGGING_RULES="horalux.alerts.debug=true"
has() { atspi find "$app" "$1" "$2"; }
lacks() { ! atspi find "$app" "$1" "$2"; }
press() { atspi press "$app" "$1" "$2" >/dev/null || fail "could not press $1 \"$2\""; }
# keys_into ROLE NAME KEY...: focuses the control and types the keys, as the keyboard does.
keys_into() { atspi focus "$app" "$1" "$2" || fail "could not focus $1 \"$2\""; xdotool key --delay 60 "${@:3}"; }
title_into() {
  keys_into text "Titel:" ctrl+a
  xdotool type --delay 60 "$1"
  wait_until 15 atspi_text_is "$app" text "Titel:" "$1" || fail "the title did not arrive: $(atspi text "$app" text "Titel:")"
}
# The list comes before its buttons in the keyboard's order.
select_first_row() { keys_into "push button" Hinzufügen shift+Tab Home space; }

# Dates as a German user reads them.
launch app env LC_ALL=de_DE.UTF-8 "$APP/horalux" /show 2>"$WORK/alerts.log"
wait_until 10 windows_of "$app" Horalux || fail "no window"

echo "- a daily task added through the wizard, a minute ahead"
press "page tab" Aufgabenliste
# The reminder is set a minute ahead by stepping the minutes of the time preset when the wizard
# opens, and the wizard must be done within that minute; at the last minute of an hour the minutes
# cannot step, so wait for the next hour.
while [ "$(date +%M)" = 59 ] || [ "$(date +%S)" -ge 40 ]; do sleep 1; done
press "push button" Hinzufügen
wait_until 15 has "push button" Weiter || fail "the wizard did not open"
preset=$(atspi text "$app" "spin button" "Erinnerung um … Uhr") || fail "no preset time"
due=$(date -d "$preset 1 minute" +%H:%M)
keys_into "spin button" "Erinnerung um … Uhr" End Up
wait_until 15 atspi_text_is "$app" "spin button" "Erinnerung um … Uhr" "$due" || fail "the time did not step to $due"
press "push button" Weiter
title_into Teepause
press "push button" Fertig
(($(date +%s) < $(date -d "$due" +%s))) || fail "the wizard was not done before $due: the test was too slow"
wait_until 15 has "table cell" Teepause || fail "no row for the new task: $(atspi dump "$app")"
store query "$TASKS\\Teepause" | grep -q "^TypeMulti	int	0$" || fail "not stored as daily: $(store query "$TASKS\\Teepause")"
store query "$TASKS\\Teepause" | grep -q "^NextExec	datetime	$(date +%Y-%m-%d) $due:00.000$" ||
  fail "not due at $due: $(store query "$TASKS\\Teepause")"
has "table cell" "$(date +%d.%m.%Y) $due:00" || fail "the list does not show the next reminder at $due"
has "table cell" "nicht ausgeführt" || fail "a new task shows a last reminder"

echo "- it fires on its minute: sound, reminder window, last reminder in the list"
wait_until 80 grep -q '/task="Teepause"' "$WORK/reminders.log" || fail "the reminder was not started"
grep -q "sound started: \".*/sounds/Alarm1.mp3\"" "$WORK/alerts.log" || fail "no alarm: $(cat "$WORK/alerts.log")"
wait_until 15 has "table cell" "$(date -d tomorrow +%d.%m.%Y) $due:00" || fail "the next reminder is not tomorrow's"
has "table cell" "nicht ausgeführt" && fail "the last reminder was not filled in"
atspi dump "$app" >"$WORK/tree.txt"
grep -q "table cell \"$(date +%d.%m.%Y) $due:0[0-9]\"" "$WORK/tree.txt" ||
  fail "the last reminder is not the firing: $(grep "table cell" "$WORK/tree.txt")"

echo "- renamed in the wizard"
select_first_row
wait_until 5 atspi_state_has "$app" "push button" Bearbeiten enabled || fail "selecting a row does not enable Bearbeiten"
press "push button" Bearbeiten
press "push button" Weiter
title_into Kaffeepause
press "push button" Fertig
wait_until 5 has "table cell" Kaffeepause || fail "the renamed row is missing"
has "table cell" Teepause && fail "the old row stayed"
store query "$TASKS" | grep -q 'Teepause' && fail "the old key stayed"
store query "$TASKS\\Kaffeepause" | grep -q "^NextExec" || fail "the renamed task was not stored"

echo "- removed with the Delete key, after the question, asked in German throughout"
select_first_row
xdotool key Delete
wait_until 5 has "push button" Ja || fail "no German question before removing: $(atspi windows "$app")"
press "push button" Ja
wait_until 5 lacks "table cell" Kaffeepause || fail "the row stayed"
store query "$TASKS" | grep -q 'Kaffeepause' && fail "the key stayed"

"$APP/horalux" /exit
wait "$app"
echo "PASS"
