#!/usr/bin/env bash
# Start-up figures under the virtual display, beside a bare Qt window: the time from launch to the
# first painted window, and the memory 5 s after it (from /proc/PID/smaps_rollup: resident; own,
# the pages no other process can share; private clean, mostly library pages only this process
# maps). Cases: horalux's first start on an empty store (no version check), a later start with the
# check on (the default) against a local HTTPS server, the same with 1,000 full daily tasks, the
# reminder of the countdown (and the one of BEFORE, a folder of programs built before a change, in
# the same run), and the bare window. Reports medians; never fails on a figure.
# Usage: tests/bench/startup.sh [BIN] [RUNS] [BEFORE]
BIN=${1:-}
RUNS=${2:-5}
BEFORE=${3:-}
. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/../support/update_server.sh"

[ -x "$BIN/bare_window" ] || fail "no bare_window in $BIN: build it first"
# A program just built is still dirty in the file cache until it is written back, and its pages
# would count as its own memory.
sync
SETTLE_S=5

# A server that offers an older version: the check runs to its end and announces nothing.
update_server_start
printf '[data]\nVersion=0.0.0.1\nSize=5120\n' >"$WORK/update.ini"
update_serve update.ini "$WORK/update.ini"

# One start: prints "MS RSS_KB OWN_KB CLEAN_KB". The program is ended as a user ends it.
measure_once() {
  local log=$WORK/probe.log pid ms
  HORALUX_STARTUP_PROBE=$(date +%s%N) launch pid "$@" 2>"$log"
  wait_until 10 grep -q '^shown after' "$log" || fail "$1 showed no window: $(cat "$log")"
  sleep "$SETTLE_S"
  ms=$(sed -n 's/^shown after \([0-9.]*\) ms/\1/p' "$log")
  awk -v ms="$ms" '/^Rss:/ { rss = $2 } /^Private_Dirty:/ { own = $2 } /^Private_Clean:/ { clean = $2 }
    END { print ms, rss, own, clean }' "/proc/$pid/smaps_rollup"
  if [[ $1 == */horalux* ]]; then "$1" /exit; else kill -TERM "$pid"; fi
  wait "$pid" || true
}

# report LABEL PREPARE COMMAND...: PREPARE runs before every start (and once more, to warm the
# file cache); each figure is the median over the runs.
report() {
  local label=$1 prepare=$2
  shift 2
  $prepare
  measure_once "$@" >/dev/null
  local rows
  rows=$(for _ in $(seq "$RUNS"); do
    $prepare
    measure_once "$@"
  done)
  median() { cut -d' ' -f"$1" <<<"$rows" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  awk -v label="$label" -v ms="$(median 1)" -v rss="$(median 2)" -v own="$(median 3)" -v clean="$(median 4)" 'BEGIN {
    printf "%-34s window after %6.1f ms   resident %5.1f MB   own %4.1f MB   private clean %4.1f MB\n",
           label, ms, rss / 1024, own / 1024, clean / 1024 }'
}

first_start() { rm -f "$STORE_FILE" "$STORE_FILE-wal" "$STORE_FILE-shm"; }
later_start() { :; }

echo "memory ${SETTLE_S} s after the window shows, median of $RUNS runs"
report "horalux, empty store, first start" first_start "$BIN/horalux-test-updates"
report "horalux, empty store, later start" later_start "$BIN/horalux-test-updates"
[ "$(update_requests | grep -c '"/update.ini"')" -ge "$RUNS" ] || fail "the later starts did not check for a version"

# Daily at noon, next due tomorrow: nothing fires while the figures are taken.
stamps=$(python3 -c 'import datetime, struct
days = lambda moment: (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
noon = datetime.datetime.combine(datetime.date.today(), datetime.time(12))
print(*(struct.pack("<d", days(moment)).hex() for moment in
        (noon + datetime.timedelta(days=1), noon - datetime.timedelta(days=1))))')
read -r next_exec last_exec <<<"$stamps"
{
  echo "Horalux store backup 1"
  for i in $(seq 1000); do
    printf '\n[\\Software\\Brenvik\\Horalux\\Tasks\\Aufgabe %d]\n' "$i"
    printf '"Text"="Erinnerung an die Aufgabe Nummer %d, mit einem Text, wie man ihn schreibt"\n' "$i"
    printf '"Type"=int:1\n"TypeMulti"=int:0\n"Fetch"=int:1\n"Visual"=int:1\n"Acustic"=int:1\n'
    printf '"Soundfile"="Alarm1"\n"SingleDelete"=int:0\n"SingleDate"=hex:0000000000000000\n'
    printf '"SingleTime"=hex:0000000000000000\n"MultiTime"=hex:000000000000e03f\n'
    printf '"MultiYearly"=hex:0000000000000000\n"MultiDay"=int:0\n"MultiDays1"=int:0\n'
    printf '"MultiDays2"=int:0\n"MultiMonthly"=int:0\n"NextExec"=hex:%s\n"LastExec"=hex:%s\n' "$next_exec" "$last_exec"
  done
} >"$WORK/tasks.txt"
store import "$WORK/tasks.txt"
report "horalux, 1,000 daily tasks" later_start "$BIN/horalux-test-updates"

store add "$ROOT\\Single" Text string "Versichertenkarte und Überweisung mitnehmen."
report "reminder /single" later_start "$BIN/reminder" /single
[ -z "$BEFORE" ] || report "reminder /single, before" later_start "$BEFORE/reminder" /single
report "bare Qt window, one label" later_start "$BIN/bare_window"
