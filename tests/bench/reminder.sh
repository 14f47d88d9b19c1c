#!/usr/bin/env bash
# Reminder window figures under the virtual display: time from the reminder's launch to its first
# painted window and its peak memory; then ten tasks due in the same second, fired by the real
# horalux, and when each of the ten windows was painted, counted from the moment they were due.
# Reports; never fails on a figure. Usage: DISPLAY=... tests/bench/reminder.sh [BIN] [RUNS]
BIN=${1:-}
RUNS=${2:-10}
. "$(dirname "$0")/../support/harness.sh"

store add "$ROOT" Language string deutsch
task="$ROOT\\Tasks\\Zahnarzt"
store add "$task" Text string "Versichertenkarte und Überweisung mitnehmen."
store add "$task" Type int 1

# One start: prints "MS KB" (time to the first paint, peak resident memory).
measure_once() {
  local log=$WORK/probe.log pid ms kb
  HORALUX_STARTUP_PROBE=$(date +%s%N) launch pid "$BIN/reminder" '/task="Zahnarzt"' 2>"$log"
  for _ in $(seq 100); do grep -q '^shown after' "$log" && break; sleep 0.05; done
  sleep 0.3  # let it settle before reading the peak
  ms=$(sed -n 's/^shown after \([0-9.]*\) ms/\1/p' "$log")
  kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$ms $kb"
}

measure_once >/dev/null  # warm the file cache
for _ in $(seq "$RUNS"); do measure_once; done | sort -n | awk '
  { ms[NR] = $1; if ($2 > kb) kb = $2 }
  END { printf "one reminder   start to window: median %.1f ms, worst %.1f ms (%d runs); peak memory %.1f MB\n",
        ms[int((NR + 1) / 2)], ms[NR], NR, kb / 1024 }'
# What a window of the toolkit costs at least: most of the peak is the toolkit's shared library
# pages, which every such program on the desktop shares.
launch pid "$BIN/reminder" '/task="Zahnarzt"'
sleep 1
awk '/^RssAnon/ { anon = $2 } /^RssFile/ { file = $2 } END {
  printf "               of which private %.1f MB, shared library and font pages %.1f MB\n", anon / 1024, file / 1024 }' \
  "/proc/$pid/status"
kill -TERM "$pid"
wait "$pid" || true

# Ten tasks due at the same whole second. The reminders inherit the probe's moment from horalux,
# so each reports how long after the due moment its window was painted.
due=$(( $(date +%s) + 5 ))
{
  echo "Horalux store backup 1"
  stamp=$(python3 -c 'import datetime, struct, sys
moment = datetime.datetime.fromtimestamp(int(sys.argv[1]))
print(struct.pack("<d", (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400).hex())' "$due")
  for i in $(seq 10); do
    printf '\n[\\Software\\Brenvik\\Horalux\\Tasks\\Zugleich%02d]\n' "$i"
    printf '"Text"="Zehn auf einmal"\n"Type"=int:0\n"TypeMulti"=int:0\n"Fetch"=int:1\n"Visual"=int:1\n'
    printf '"Acustic"=int:0\n"Soundfile"="Alarm1"\n"SingleDelete"=int:0\n"SingleDate"=hex:%s\n' "$stamp"
    printf '"SingleTime"=hex:0000000000000000\n"MultiTime"=hex:0000000000000000\n"MultiYearly"=hex:0000000000000000\n'
    printf '"MultiDay"=int:0\n"MultiDays1"=int:0\n"MultiDays2"=int:0\n"MultiMonthly"=int:0\n"NextExec"=hex:%s\n' "$stamp"
  done
} | store import -
store add "$ROOT" StartMinimized bool 1
HORALUX_STARTUP_PROBE=${due}000000000 launch app "$BIN/horalux" 2>"$WORK/ten.log"
shown() { [ "$(grep -c '^shown after [0-9]' "$WORK/ten.log")" -ge 10 ]; }
sleep $(( due - $(date +%s) ))
wait_until 15 shown || echo "not all ten windows were shown: $(cat "$WORK/ten.log")" >&2
"$BIN/horalux" /exit
wait "$app" || true
# horalux itself stays in the tray, and would have been painted before the moment anyway.
grep '^shown after [0-9]' "$WORK/ten.log" | sed 's/^shown after \([0-9.-]*\) ms/\1/' | sort -n | awk '
  { ms[NR] = $1 }
  END { printf "ten at once    %d windows shown, first %.0f ms, last %.0f ms after the moment they were due\n",
        NR, ms[1], ms[NR] }'
