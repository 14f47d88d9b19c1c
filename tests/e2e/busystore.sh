#!/usr/bin/env bash
# Another program holds the store's write lock for a minute while a task falls due: the alarm
# goes off on time, the window keeps answering, the user hears of it once, and the task's next
# run is written once the lock is gone.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"
TASK="$ROOT\\Tasks\\Arzt"
export QT_LOGGING_RULES="horalux.alerts.debug=true"

due=$(moment 10)
store add "$ROOT" Language string deutsch
for value in "Type int 1" "TypeMulti int 0" "Fetch bool 0" "Visual bool 1" "Acustic bool 1" "Soundfile string Alarm1"; do
  read -r name type data <<<"$value"
  store add "$TASK" "$name" "$type" "$data"
done
store add "$TASK" MultiTime datetime "1899-12-30T${due#*T}"
store add "$TASK" NextExec datetime "$due"

launch app "$APP/horalux" 2>"$WORK/stderr.log"
wait_until 10 windows_of "$app" Horalux || fail "no window"

echo "- the store is locked for 60 s; the task falls due meanwhile"
launch locker bash -c "{ echo 'BEGIN EXCLUSIVE;'; sleep 60; echo 'ROLLBACK;'; } | sqlite3 '$STORE_FILE'"
locked_at=$(date +%s)
store_locked() { [[ $(sqlite3 "$STORE_FILE" 'BEGIN IMMEDIATE; ROLLBACK;' 2>&1) == *"database is locked"* ]]; }
wait_until 5 store_locked || fail "the store did not get locked"
(($(date +%s) < $(date -d "$due" +%s))) || fail "the store was locked only after the task fell due: the test was too slow"

echo "- the alarm goes off on time although its next run cannot be saved"
wait_until 20 grep -q '/task="Arzt"' "$WORK/reminders.log" || fail "the reminder was not started: $(cat "$WORK/stderr.log")"
grep -q 'sound started: ".*Alarm1.mp3"' "$WORK/stderr.log" || fail "no alarm sound"

echo "- the window answers within a second throughout"
while (($(date +%s) - locked_at < 55)); do
  # Hidden to the tray with the close button, then called back as a second start does.
  window=$(windows_of "$app" Horalux | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 615)) $((Y + 11)) click 1
  wait_until 5 main_window_hidden || fail "the close button did not hide the window"
  # Timed from the end of the start that forwards /show, which has passed it on by then: how long
  # that start itself takes is not the window's answer (under the sanitizers it alone may take a
  # second when the machine is busy), and it does not touch the store.
  "$APP/horalux" /show || fail "/show ended with $? while the store was locked"
  started=$(date +%s%N)
  wait_until 2 windows_of "$app" Horalux || fail "the window did not come back while the store was locked"
  answered=$((($(date +%s%N) - started) / 1000000))
  ((answered < 1000)) || fail "the window took $answered ms to answer /show"
  sleep 3
done

echo "- one report, and the next run written once the lock is gone"
wait "$locker"
tomorrow=$(date -d "${due%T*} + 1 day" +%Y-%m-%d)
wait_until 10 bash -c "'$BIN/horalux-store' query '$TASK' | grep -q '^NextExec	datetime	$tomorrow '" ||
  fail "the next run was not written: $(store query "$TASK")"
[ "$(grep -c 'konnte seine Daten nicht speichern' "$WORK/stderr.log")" -eq 1 ] ||
  fail "not exactly one report: $(cat "$WORK/stderr.log")"
[ "$(grep -c '/task="Arzt"' "$WORK/reminders.log")" -eq 1 ] || fail "the task fired more than once"
store query "$TASK" | grep -q "^LastExec	datetime	${due%T*} " || fail "no LastExec"
"$APP/horalux" /exit
wait "$app" || fail "the program ended with $?"
