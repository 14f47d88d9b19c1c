#!/usr/bin/env bash
# Every reminder is also a desktop notification: the real reminder beside the real horalux, on a
# session bus of the test's own with dunst as the notification service. What the notification
# says in both languages; snooze and close chosen in dunst's menu answer the reminder as the
# window does; the window closed by Escape takes the notification back; the notification clicked
# brings the window back, dismissed it leaves the window; the setting turns it off; without a
# bus, without a service, or with a service that never answers, the window alone, as ever.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/notification_service.sh"
for tool in dbus-daemon dbus-monitor dbus-send dunst dunstctl; do
  command -v "$tool" >/dev/null || fail "no $tool: install what scripts/setup lists"
done

TASKS="$ROOT\\Tasks"
SINGLE="$ROOT\\Single"
HINTS='array [ dict entry( string "desktop-entry" variant string "horalux" ) dict entry( string "suppress-sound" variant boolean true ) dict entry( string "urgency" variant byte 2 ) ] int32 0'

gone() { ! kill -0 "$1" 2>/dev/null; }
shown() { [ -n "$(windows_of "$1" Erinnerung)" ]; }
count_is() { [ "$(displayed)" = "$1" ]; }
handled() { grep -q "message handled: $1" "$WORK/horalux.log"; }
calls_of() { grep -c "member=$1\$" "$WORK/bus.log" || true; }

# remind ARGUMENT: starts a reminder and waits for its window; REMINDER is its pid.
remind() {
  launch REMINDER "$BIN/reminder" "$1" 2>"$WORK/reminder.log"
  wait_until 15 shown "$REMINDER" || fail "no reminder window for $1"
}
# remind_notified ARGUMENT: the same, and its notification on screen.
remind_notified() {
  local before
  before=$(notify_calls | wc -l)
  remind "$1"
  wait_until 10 count_is 1 || fail "no notification for $1: $(tail -n 20 "$WORK/bus.log")"
  [ "$(notify_calls | wc -l)" -eq $((before + 1)) ] || fail "not one Notify call for $1"
}
# ends_quietly: the reminder ends with exit code 0 and nothing on stderr.
ends_quietly() {
  wait_until 10 gone "$REMINDER" || fail "the reminder did not end"
  wait "$REMINDER" || fail "the reminder ended with $?: $(cat "$WORK/reminder.log")"
  [ ! -s "$WORK/reminder.log" ] || fail "the reminder reported: $(cat "$WORK/reminder.log")"
}
escape_in() {
  xdotool windowactivate --sync "$(windows_of "$1" Erinnerung | head -n 1)" >/dev/null 2>&1 || true
  xdotool key Escape
}
# seconds_of KEY VALUE: a stored moment as seconds since the epoch.
seconds_of() {
  date -d "$(store query "$1" | awk -F'\t' -v name="$2" '$1 == name && $2 == "datetime" { print $3 }')" +%s
}
five_minutes_after() { # five_minutes_after FROM TO SECONDS
  [ "$3" -ge $(($1 + 299)) ] && [ "$3" -le $(($2 + 301)) ]
}

start_session_bus
start_dunst full
store add "$ROOT" Language string deutsch
store add "$TASKS\\Zahnarzt" Text string 'Karte <b>mitnehmen</b> & "Überweisung"'
store add "$TASKS\\Zahnarzt" Type int 1
store add "$TASKS\\Zahnarzt" NextExec datetime "$(moment 86400)"
store add "$TASKS\\Einmal" Text string "Nur einmal"
store add "$TASKS\\Einmal" Type int 0
store add "$TASKS\\Einmal" SingleDelete bool 1
store add "$TASKS\\Einmal" NextExec datetime 1899-12-30T00:00:00
store add "$SINGLE" Text string "Tee ist fertig"
launch app env QT_LOGGING_RULES="horalux.messages.debug=true" "$BIN/horalux" /show 2>"$WORK/horalux.log"
wait_until 15 windows_of "$app" Horalux || fail "no main window"

echo "- a task's notification: its title, its text escaped for markup, critical, with three actions"
remind_notified '/task="Zahnarzt"'
expected='string "Horalux" uint32 0 string "horalux" string "Zahnarzt" string "Karte &lt;b&gt;mitnehmen&lt;/b&gt; &amp; "Überweisung"" array [ string "default" string "Erinnerung anzeigen" string "snooze" string "Nochmals erinnern in 5 Minuten" string "close" string "Schließen" ] '"$HINTS"
[ "$(notify_calls | tail -n 1)" = "$expected" ] || fail "the notification says: $(notify_calls | tail -n 1)"

echo "- snooze chosen in the notification: NextExec in five minutes, horalux told, both gone"
chosen=$(date +%s)
choose_action "Nochmals erinnern in 5 Minuten"
ends_quietly
done_at=$(date +%s)
next=$(seconds_of "$TASKS\\Zahnarzt" NextExec)
five_minutes_after "$chosen" "$done_at" "$next" || fail "NextExec is not five minutes on: $(store query "$TASKS\\Zahnarzt")"
wait_until 10 handled 36975 || fail "horalux was not told: $(cat "$WORK/horalux.log")"
wait_until 5 count_is 0 || fail "the notification stayed"

echo "- close chosen in the notification: a finished one-time task goes, horalux told"
remind_notified '/task="Einmal"'
choose_action "Schließen"
ends_quietly
store query "$TASKS\\Einmal" >/dev/null 2>&1 && fail "the one-time task is still stored"
wait_until 10 handled 36974 || fail "horalux was not told of the deletion"
wait_until 5 count_is 0 || fail "the notification stayed"

echo "- the window closed by Escape takes the notification back and changes nothing"
before=$(store query "$TASKS\\Zahnarzt")
closes=$(calls_of CloseNotification)
remind_notified '/task="Zahnarzt"'
escape_in "$REMINDER"
ends_quietly
wait_until 5 count_is 0 || fail "the notification stayed after the window closed"
[ "$(calls_of CloseNotification)" -gt "$closes" ] || fail "no CloseNotification"
[ "$(store query "$TASKS\\Zahnarzt")" = "$before" ] || fail "closing unticked changed the task"

echo "- the notification clicked brings the minimised window back; the reminder stays open"
remind_notified '/task="Zahnarzt"'
xdotool windowminimize --sync "$(windows_of "$REMINDER" Erinnerung | head -n 1)"
wait_until 5 bash -c "! xdotool search --onlyvisible --pid $REMINDER --name '^Erinnerung\$' >/dev/null" ||
  fail "the window did not minimise"
dunstctl action 0
wait_until 10 shown "$REMINDER" || fail "the window did not come back"
kill -0 "$REMINDER" || fail "the reminder ended"
escape_in "$REMINDER"
ends_quietly

echo "- in English: the countdown's notification, and its snooze"
store add "$ROOT" Language string english
remind_notified /single
expected='string "Horalux" uint32 0 string "horalux" string "Reminder" string "Tee ist fertig" array [ string "default" string "Show reminder" string "snooze" string "Remind me again in 5 minutes" string "close" string "Close" ] '"$HINTS"
[ "$(notify_calls | tail -n 1)" = "$expected" ] || fail "the countdown's notification says: $(notify_calls | tail -n 1)"
chosen=$(date +%s)
choose_action "Remind me again in 5 minutes"
ends_quietly
done_at=$(date +%s)
five_minutes_after "$chosen" "$done_at" "$(seconds_of "$SINGLE" Exec)" || fail "Exec is not five minutes on: $(store query "$SINGLE")"
store query "$SINGLE" | grep -q "^Minutes	int	5$" || fail "Minutes is not 5"
store query "$SINGLE" | grep -q "^Type	int	0$" || fail "Type is not 0"
wait_until 10 handled 36976 || fail "horalux was not told of the countdown"

echo "- the notification dismissed: the window stays, the reminder is not answered"
remind_notified '/task="Zahnarzt"'
before=$(store query "$TASKS\\Zahnarzt")
dunstctl close
wait_until 5 count_is 0 || fail "the notification was not dismissed"
sleep 1  # nothing is to happen: give it the time to
shown "$REMINDER" || fail "the window went with the notification"
escape_in "$REMINDER"
ends_quietly
[ "$(store query "$TASKS\\Zahnarzt")" = "$before" ] || fail "the dismissed reminder changed the task"

echo "- the setting off: the window alone, the service not even asked"
store add "$ROOT" Notify bool 0
asked=$(calls_of GetCapabilities)
remind '/task="Zahnarzt"'
sleep 1  # nothing is to happen
[ "$(calls_of GetCapabilities)" = "$asked" ] || fail "the service was asked with the setting off"
count_is 0 || fail "a notification with the setting off"
escape_in "$REMINDER"
ends_quietly
store delete "$ROOT" Notify

echo "- no notification service on the bus: the window alone, nothing reported"
stop_dunst
remind '/task="Zahnarzt"'
escape_in "$REMINDER"
ends_quietly

echo "- a service that never answers: the window at once, and it ends as ever"
launch silent /usr/bin/python3 "$(dirname "$0")/silent_notifications.py" >"$WORK/silent.log"
wait_until 10 grep -q silent "$WORK/silent.log" || fail "the silent service did not start"
asked=$(calls_of GetCapabilities)
notified=$(calls_of Notify)
HORALUX_STARTUP_PROBE=$(date +%s%N) launch REMINDER "$BIN/reminder" '/task="Zahnarzt"' 2>"$WORK/probe.log"
wait_until 15 shown "$REMINDER" || fail "no window while the service hangs"
wait_until 5 test "$(calls_of GetCapabilities)" -gt "$asked" || fail "the service was not asked"
sleep 2  # past the second the service is given
[ "$(calls_of Notify)" = "$notified" ] || fail "a notification was sent to a service that never answered"
escape_in "$REMINDER"
wait_until 10 gone "$REMINDER" || fail "the reminder hangs with the service"
wait "$REMINDER" || fail "the reminder ended with $?"
grep -v '^shown after' "$WORK/probe.log" && fail "the reminder reported something"
kill "$silent"
wait "$silent" || true

echo "- no session bus at all: the window alone, nothing reported"
launch REMINDER env -u DBUS_SESSION_BUS_ADDRESS "$BIN/reminder" '/task="Zahnarzt"' \
  2>"$WORK/reminder.log"
wait_until 15 shown "$REMINDER" || fail "no window without a bus"
escape_in "$REMINDER"
ends_quietly

"$BIN/horalux" /exit
wait "$app"
echo "PASS"
