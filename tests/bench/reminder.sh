#!/usr/bin/env bash
# Reminder window figures under the virtual display, on a session bus of the bench's own with dunst
# as the notification service: time from the reminder's launch to its first painted window, when
# its notification followed the paint, and its peak memory, beside a reminder built before a
# change (BEFORE, started in turns with this one, in the same run); then ten tasks due in the same
# second, fired by the real horalux, and when each of the ten windows was painted, counted from
# the moment they were due. Reports; never fails on a figure.
# Usage: DISPLAY=... tests/bench/reminder.sh [BIN] [RUNS] [BEFORE]
BIN=${1:-}
RUNS=${2:-10}
BEFORE=${3:-}
. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/../e2e/notification_service.sh"
start_session_bus
start_dunst

store add "$ROOT" Language string deutsch
task="$ROOT\\Tasks\\Zahnarzt"
store add "$task" Text string "Versichertenkarte und Überweisung mitnehmen."
store add "$task" Type int 1

# measure_once PROGRAM: one start; prints "MS KB NOTIFIED" (time to the first paint, peak resident
# memory, and how long after the paint the bus saw its Notify call, "-" for none).
measure_once() {
  local log=$WORK/probe.log pid ms kb launched calls notified
  calls=$(grep -c 'member=Notify$' "$WORK/bus.log" || true)
  launched=$(date +%s%N)
  HORALUX_STARTUP_PROBE=$launched launch pid "$1" '/task="Zahnarzt"' 2>"$log"
  for _ in $(seq 100); do grep -q '^shown after' "$log" && break; sleep 0.05; done
  sleep 0.3  # let it settle before reading the peak
  ms=$(sed -n 's/^shown after \([0-9.]*\) ms/\1/p' "$log")
  kb=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  notified=$(grep 'member=Notify$' "$WORK/bus.log" | sed -n "$((calls + 1))s/.* time=\([0-9.]*\) .*/\1/p")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$ms $kb $( [ -n "$notified" ] && awk -v at="$notified" -v launched="$launched" -v ms="$ms" \
    'BEGIN { printf "%.1f", at * 1000 - launched / 1e6 - ms }' || echo -)"
}

# report LABEL: the figures of the lines "MS KB NOTIFIED" on stdin.
report() {
  local runs
  runs=$(cat)
  sort -n <<<"$runs" | awk -v label="$1" '
    { ms[NR] = $1; if ($2 > kb) kb = $2 }
    END { printf "%-14s start to window: median %.1f ms, worst %.1f ms (%d runs); peak memory %.1f MB\n",
          label, ms[int((NR + 1) / 2)], ms[NR], NR, kb / 1024 }'
  cut -d' ' -f3 <<<"$runs" | { grep -v '^-$' || true; } | sort -n | awk -v runs="$(wc -l <<<"$runs")" '
    { note[NR] = $1 }
    END { if (NR) printf "%14s notification sent after the window: median %.1f ms, worst %.1f ms (%d of %d runs)\n",
                         "", note[int((NR + 1) / 2)], note[NR], NR, runs
          else printf "%14s no notification sent\n", "" }'
}

measure_once "$BIN/reminder" >/dev/null  # warm the file cache
[ -z "$BEFORE" ] || measure_once "$BEFORE" >/dev/null
# In turns: this reminder, the same with the setting "Notify" off (the window alone), and BEFORE.
for _ in $(seq "$RUNS"); do
  echo "now $(measure_once "$BIN/reminder")"
  store add "$ROOT" Notify bool 0
  echo "off $(measure_once "$BIN/reminder")"
  store delete "$ROOT" Notify
  [ -z "$BEFORE" ] || echo "before $(measure_once "$BEFORE")"
done >"$WORK/runs"
sed -n 's/^now //p' "$WORK/runs" | report "one reminder"
sed -n 's/^off //p' "$WORK/runs" | report "without notif."
[ -z "$BEFORE" ] || sed -n 's/^before //p' "$WORK/runs" | report "before"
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
