#!/usr/bin/env bash
# Firing latency: 20 tasks due a few seconds ahead, each half a second after the last; for each,
# the time from its "NextExec" to its alarm sound's start and to its reminder process's start.
# Reports; never fails on a figure. Usage: DISPLAY=... tests/bench/firing.sh [BIN]
BIN=${1:-}
. "$(dirname "$0")/../support/harness.sh"

# The programs in a folder of their own, with a reminder that notes when it started.
APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"

store add "$ROOT" Language string deutsch
store add "$ROOT" StartMinimized bool 1
start=$(( $(date +%s) + 6 ))
: >"$WORK/due.txt"
for i in $(seq -w 1 20); do
  due_ms=$(( start * 1000 + (10#$i - 1) * 500 ))
  task="$ROOT\\Tasks\\Aufgabe $i"
  ln -s "$APP/sounds/Alarm1.mp3" "$WORK/sound$i.mp3"  # one file per task names it in the log
  store add "$task" Type int 0
  store add "$task" Visual bool 1
  store add "$task" Acustic bool 1
  store add "$task" Fetch bool 1
  store add "$task" Soundfile string "$WORK/sound$i.mp3"
  store add "$task" NextExec datetime "$(date -d "@$((due_ms / 1000))" +%Y-%m-%dT%H:%M:%S).$(printf %03d $((due_ms % 1000)))"
  echo "$i $due_ms" >>"$WORK/due.txt"
done
[ "$(date +%s)" -lt "$start" ] || { echo "setting up took too long" >&2; exit 1; }

QT_LOGGING_RULES="horalux.alerts.debug=true" QT_MESSAGE_PATTERN='%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}' \
  launch pid "$APP/horalux" 2>"$WORK/alerts.log"
sleep $(( start - $(date +%s) + 12 ))
"$APP/horalux" /exit
wait "$pid"

# Sound starts: "TIME sound started: ".../soundNN.mp3"" -> "NN MS"; reminder starts from its log.
sed -n 's/^\([0-9T:.-]*\) sound started: ".*sound\([0-9]*\)\.mp3"$/\2 \1/p' "$WORK/alerts.log" |
  while read -r i t; do echo "$i $(date -d "${t/T/ }" +%s%3N)"; done >"$WORK/sound.txt"
sed -n 's/^\([0-9]*\)\.\([0-9]\{3\}\)[0-9]* [^ ]* \/task="Aufgabe \([0-9]*\)"$/\3 \1\2/p' "$WORK/reminders.log" >"$WORK/reminder.txt"

report() {
  join <(sort "$WORK/due.txt") <(sort "$WORK/$1.txt") |
    awk -v what="$1" '{ d = ($3 - $2) / 1000; n++; s += d; if (d > max) max = d; if (n == 1 || d < min) min = d }
      END { printf "%-9s %2d of 20 tasks: latency min %.3f s, mean %.3f s, max %.3f s\n", what, n, min, s / n, max }'
}
report sound
report reminder
