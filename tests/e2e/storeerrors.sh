#!/usr/bin/env bash
# What a start says when the store is busy or broken: a busy store is not called damaged, and a
# start that only forwards to the running program never waits for a click.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

store add "$ROOT" Language string deutsch

echo "- a store locked by another program at start: told as busy, not as damaged"
launch locker bash -c "{ echo 'BEGIN EXCLUSIVE;'; sleep 8; echo 'ROLLBACK;'; } | sqlite3 '$STORE_FILE'"
sleep 0.5
launch busy "$BIN/horalux" 2>"$WORK/busy.log"
wait_until 10 windows_of "$busy" Horalux || fail "no message while the store was locked: $(cat "$WORK/busy.log")"
grep -q "von einem anderen Programm benutzt" "$WORK/busy.log" || fail "not told as busy: $(cat "$WORK/busy.log")"
grep -q "fehlerhaft" "$WORK/busy.log" && fail "a busy store was called damaged: $(cat "$WORK/busy.log")"
press_return_in "$(windows_of "$busy" Horalux | head -1)"
wait_until 5 bash -c "! kill -0 $busy" || fail "the start did not end after the message"
wait "$busy" && fail "a start that could not use the store ended with 0"
wait "$locker"

echo "- a second start that cannot read Handle ends on stderr with a non-zero code, no dialog"
launch first "$BIN/horalux"
wait_until 10 windows_of "$first" Horalux || fail "no window"
store add "$ROOT" Handle string "not a number"
code=0
timeout 10 "$BIN/horalux" /exit 2>"$WORK/second.log" || code=$?
[ "$code" -ne 124 ] || fail "the second start waited for a click"
[ "$code" -ne 0 ] || fail "the second start reported success"
grep -q "Handle" "$WORK/second.log" || fail "the second start did not say what is wrong: $(cat "$WORK/second.log")"
kill -0 "$first" || fail "the running program ended"
