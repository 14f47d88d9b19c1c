#!/usr/bin/env bash
# The harness's clean-up: a test that fails half-way leaves none of its processes behind, also not
# a reminder its horalux started detached, nor its folders; and it ends nothing it did not start,
# though another horalux and another `sleep` run beside it.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

# Someone else's processes of the same names: another horalux from the same folder, with folders
# of its own, and a plain `sleep`.
other=$WORK/other
mkdir -p -m 700 "$other/run"
XDG_CONFIG_HOME=$other/config XDG_DATA_HOME=$other/data XDG_RUNTIME_DIR=$other/run launch other_horalux "$BIN/horalux"
launch other_sleep sleep 600
wait_until 10 windows_of "$other_horalux" Horalux || fail "the other horalux shows no window"

# A test that starts horalux from a copy elsewhere, lets a countdown fire, so that horalux starts a
# reminder that stays (as its window would), and then fails.
cat >"$WORK/failing.sh" <<'SCRIPT'
BIN=$1
. "$SUPPORT/harness.sh"
echo "work $WORK"
APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"
cat >"$APP/reminder" <<REMINDER
#!/bin/sh
echo \$\$ >"$WORK/reminder.pid"
exec sleep 600
REMINDER
store add "$ROOT" Language string deutsch
store add "$ROOT\\Single" Exec datetime "$(moment 3)"
store add "$ROOT\\Single" Fetch bool 1
store add "$ROOT\\Single" Visual bool 1
store add "$ROOT\\Single" Acustic bool 0
launch app "$APP/horalux"
wait_until 15 test -s "$WORK/reminder.pid" || fail "no reminder was started"
echo "pids $app $(cat "$WORK/reminder.pid")"
fail "half-way, on purpose"
SCRIPT

status=0
SUPPORT=$(cd "$(dirname "$0")/../support" && pwd) bash "$WORK/failing.sh" "$BIN" >"$WORK/failing.out" 2>"$WORK/failing.err" ||
  status=$?
[ "$status" -eq 1 ] || fail "the failing test ended with $status: $(cat "$WORK/failing.err")"
grep -q "FAIL: half-way, on purpose" "$WORK/failing.err" || fail "it failed elsewhere: $(cat "$WORK/failing.err")"
failing_work=$(sed -n 's/^work //p' "$WORK/failing.out")
pids=$(sed -n 's/^pids //p' "$WORK/failing.out")
[ -n "$failing_work" ] && [ "$(wc -w <<<"$pids")" -eq 2 ] || fail "the failing test did not get far: $(cat "$WORK/failing.out")"

echo "- its processes have ended: its horalux and the reminder that horalux started detached"
left=$(for pid in $pids $(processes_of_run "$failing_work"); do [ -z "$(start_time "$pid")" ] || echo "$pid"; done)
if [ -n "$left" ]; then
  kill -KILL $left
  fail "processes of the failed test still ran: $left"
fi

echo "- its folders are gone"
[ ! -e "$failing_work" ] || fail "$failing_work was left behind"

echo "- another horalux and another sleep still run"
kill -0 "$other_horalux" || fail "the other horalux was ended"
kill -0 "$other_sleep" || fail "the other sleep was ended"
[ "$(windows_of "$other_horalux" Horalux | wc -l)" -ge 1 ] || fail "the other horalux lost its window"
echo "PASS"
