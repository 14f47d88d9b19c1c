#!/usr/bin/env bash
# A wizard's "Fertig" killed with SIGKILL at random moments, many times: the store must always
# hold the task whole, under its old title or its new one, never neither and never half of one,
# and SQLite must find the store sound.
# Usage: kill_finish.sh DRIVER STORE_TOOL [ROUNDS]
set -euo pipefail
DRIVER=$1 STORE_TOOL=$2 ROUNDS=${3:-40}
. "$(dirname "$0")/../support/kill_harness.sh"

"$DRIVER" 0 once >/dev/null 2>&1 || fail "the first save did not work"

holds_write_lock && fail "the store reads as locked with no one writing"
middle=0 locked=0
for round in $(seq "$ROUNDS"); do
  "$DRIVER" 15 >"$WORK/driver.log" 2>/dev/null &
  driver=$!
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  # Stopped first, so that what it holds at the kill can be seen.
  kill -STOP "$driver"
  holds_write_lock && locked=$((locked + 1))
  kill -KILL "$driver"
  wait "$driver" 2>/dev/null || true
  [ "$(tail -n 1 "$WORK/driver.log" | cut -d' ' -f1)" = saving ] && middle=$((middle + 1))

  store_sound
  keys=$("$STORE_TOOL" query "$TASKS_KEY" | grep -c '^\\' || true)
  [ "$keys" = 1 ] || fail "round $round: $keys tasks in the store: $("$STORE_TOOL" query "$TASKS_KEY")"
  key=$("$STORE_TOOL" query "$TASKS_KEY" | grep '^\\')
  names=$("$STORE_TOOL" query "$key" | grep -v '^\\' | cut -f1 | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$names" = "$TASK_VALUES" ] || fail "round $round: $key holds half a task: $names"
done
echo "$ROUNDS kills, $middle of them in the middle of a save ($locked holding the store's write lock);" \
  "the store was sound and the task whole every time"
# Kills that only ever land between two saves would prove nothing.
[ "$middle" -ge $((ROUNDS / 2)) ] || fail "only $middle kills landed in the middle of a save"
