#!/usr/bin/env bash
# Idle cost of horalux while it waits: CPU time from /proc/PID/stat and the voluntary context
# switches (wake-ups) of each thread, over SECONDS (default 60), once with one task armed for
# tomorrow and once with nothing scheduled. Reports; never fails on a figure.
# Usage: DISPLAY=... tests/bench/idle.sh [BIN] [SECONDS]
BIN=${1:-}
SECONDS_TO_WATCH=${2:-60}
. "$(dirname "$0")/../support/harness.sh"
TICKS=$(getconf CLK_TCK)

# switches PID: "TID NAME SWITCHES" for every thread.
switches() {
  for task in /proc/"$1"/task/*; do
    echo "$(basename "$task") $(tr ' ' '_' <"$task/comm") $(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")"
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {
  local label=$1 pid
  launch pid "$BIN/horalux" 2>/dev/null
  sleep 3  # past start-up
  switches "$pid" >"$WORK/before"
  local before_ticks; before_ticks=$(cpu_ticks "$pid")
  sleep "$SECONDS_TO_WATCH"
  switches "$pid" >"$WORK/after"
  local after_ticks; after_ticks=$(cpu_ticks "$pid")
  "$BIN/horalux" /exit
  wait "$pid"
  echo "$label, over $SECONDS_TO_WATCH s:"
  awk -v ticks="$((after_ticks - before_ticks))" -v hz="$TICKS" -v s="$SECONDS_TO_WATCH" '
    NR == FNR { before[$1] = $3; next }
    { d = $3 - before[$1]; total += d; if (d > 0) printf "  thread %-16s %6d wake-ups (%.2f/s)\n", $2, d, d / s }
    END { printf "  in all: %.2f wake-ups/s; CPU %.4f %% of one core (%d ticks of 1/%d s)\n",
          total / s, 100 * ticks / hz / s, ticks, hz }' "$WORK/before" "$WORK/after"
}

store add "$ROOT" Language string deutsch
# Waiting in the tray, as it does all day: the window is not shown.
store add "$ROOT" StartMinimized bool 1
TASK="$ROOT\\Tasks\\Morgen"
store add "$TASK" Type int 1
store add "$TASK" TypeMulti int 0
store add "$TASK" MultiTime datetime 0.5
store add "$TASK" NextExec datetime "$(date -d tomorrow +%Y-%m-%d)T12:00:00"
measure "one task armed for tomorrow"
store delete "$ROOT\\Tasks"
measure "nothing scheduled"
