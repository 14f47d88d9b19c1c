#!/usr/bin/env bash
# Start-up figures of horalux under the virtual display: time from launch to the first painted
# window and peak memory, with an empty store and with 1,000 tasks. Reports, never fails on a
# figure. Usage: tests/bench/startup.sh [BIN] [RUNS]
BIN=${1:-}
RUNS=${2:-10}
. "$(dirname "$0")/../support/harness.sh"

# One start: prints "MS KB" (time to the first paint, peak resident memory).
measure_once() {
  local log=$WORK/probe.log pid
  HORALUX_STARTUP_PROBE=$(date +%s%N) launch pid "$BIN/horalux" 2>"$log"
  for _ in $(seq 100); do grep -q '^shown after' "$log" && break; sleep 0.05; done
  sleep 0.5  # let it settle before reading the peak
  local ms kb
  ms=$(sed -n 's/^shown after \([0-9.]*\) ms/\1/p' "$log")
  kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  "$BIN/horalux" /exit
  wait "$pid"
  echo "$ms $kb"
}

report() {
  local label=$1
  measure_once >/dev/null  # warm the file cache and create the store
  for _ in $(seq "$RUNS"); do measure_once; done | sort -n | awk -v label="$label" '
    { ms[NR] = $1; if ($2 > kb) kb = $2 }
    END { printf "%-14s start to window: median %.1f ms, worst %.1f ms (%d runs); peak memory %.1f MB\n",
          label, ms[int((NR + 1) / 2)], ms[NR], NR, kb / 1024 }'
}

report "empty store"

{
  echo "Horalux store backup 1"
  for i in $(seq 1000); do
    printf '\n[\\Software\\Brenvik\\Horalux\\Tasks\\Aufgabe %d]\n' "$i"
    printf '"Text"="Erinnerung %d"\n"Type"=int:1\n"TypeMulti"=int:0\n"Fetch"=int:1\n' "$i"
    printf '"Visual"=int:1\n"Acustic"=int:1\n"Soundfile"="Alarm1"\n'
    printf '"MultiTime"=hex:0000000000000000\n"NextExec"=hex:000000000000e640\n'
  done
} >"$WORK/tasks.txt"
store import "$WORK/tasks.txt"
report "1,000 tasks"
