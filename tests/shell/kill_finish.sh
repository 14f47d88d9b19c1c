#!/usr/bin/env bash
# A wizard's "Fertig" killed with SIGKILL at random moments, many times: the store must always
# hold the task whole, under its old title or its new one, never neither and never half of one.
# Usage: kill_finish.sh DRIVER STORE_TOOL [ROUNDS]
set -euo pipefail
export LC_ALL=C
DRIVER=$1 STORE_TOOL=$2 ROUNDS=${3:-40}
WORK=$(mktemp -d /tmp/horalux-killfinish-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export HORALUX_UPDATE_SERVER=https://127.0.0.1:9  # the version check at start stays on this machine
TASKS='\Software\Brenvik\Horalux\Tasks'
VALUES="Acustic Fetch MultiDay MultiDays1 MultiDays2 MultiMonthly MultiTime MultiYearly NextExec SingleDate SingleDelete SingleTime Soundfile Text Type TypeMulti Visual"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$DRIVER" 0 once >/dev/null 2>&1 || fail "the first save did not work"

middle=0
for round in $(seq "$ROUNDS"); do
  "$DRIVER" 15 >"$WORK/driver.log" 2>/dev/null &
  driver=$!
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  kill -KILL "$driver"
  wait "$driver" 2>/dev/null || true
  [ "$(tail -n 1 "$WORK/driver.log" | cut -d' ' -f1)" = saving ] && middle=$((middle + 1))

  keys=$("$STORE_TOOL" query "$TASKS" | grep -c '^\\' || true)
  [ "$keys" = 1 ] || fail "round $round: $keys tasks in the store: $("$STORE_TOOL" query "$TASKS")"
  key=$("$STORE_TOOL" query "$TASKS" | grep '^\\')
  names=$("$STORE_TOOL" query "$key" | grep -v '^\\' | cut -f1 | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$names" = "$VALUES" ] || fail "round $round: $key holds half a task: $names"
done
echo "$ROUNDS kills, $middle of them in the middle of a save; the task was whole every time"
# Kills that only ever land between two saves would prove nothing.
[ "$middle" -ge $((ROUNDS / 2)) ] || fail "only $middle kills landed in the middle of a save"
