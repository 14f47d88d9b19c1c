#!/usr/bin/env bash
# Everything at once: fifty reminders are snoozed in the same moment (their windows closed as the
# end of the session closes them), while horalux fires fifty other tasks due in that second and a
# backup of fifty more tasks is imported. Afterwards no value is lost, nothing crashed, no fault
# was reported, and horalux handled every message the reminders sent it.
# Usage: load.sh BIN [COUNT]
BIN=$1
. "$(dirname "$0")/../support/harness.sh"
COUNT=${2:-50}
STORE_TOOL=$BIN/horalux-store
. "$(dirname "$0")/../support/whole_tasks.sh"
[ -x "$BIN/reminder_driver" ] || fail "no reminder_driver in $BIN: build everything first"

APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/launched.log"
: >"$WORK/launched.log"

# tasks PREFIX TEXT SECONDS: COUNT daily tasks PREFIX01.., due SECONDS from now, each with every
# value a task has.
tasks() {
  python3 - "$COUNT" "$@" <<'PY'
import datetime, struct, sys, time
count, prefix, text, seconds = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
def days(moment):  # local wall-clock time as the store counts it
    return (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
def stamp(value):
    return "hex:" + struct.pack("<d", value).hex()
due = datetime.datetime.fromtimestamp(int(time.time()) + seconds)
day = days(datetime.datetime(due.year, due.month, due.day))
print("Horalux store backup 1")
for n in range(1, count + 1):
    print(f"\n[\\Software\\Brenvik\\Horalux\\Tasks\\{prefix}{n:02d}]")
    print(f'"Text"="{text} {n}"\n"Fetch"=int:1\n"Visual"=int:1\n"Acustic"=int:1\n"Soundfile"="Alarm1"')
    print('"Type"=int:1\n"TypeMulti"=int:0\n"SingleDelete"=int:0\n"MultiDay"=int:0\n"MultiDays1"=int:0')
    print(f'"MultiDays2"=int:0\n"MultiMonthly"=int:0\n"SingleDate"={stamp(0)}\n"SingleTime"={stamp(0)}')
    print(f'"MultiTime"={stamp(days(due) - day)}\n"MultiYearly"={stamp(0)}\n"NextExec"={stamp(days(due))}')
PY
}

# seconds_of KEY VALUE: a stored moment as seconds since the epoch.
seconds_of() {
  local stored
  stored=$(store query "$1" | awk -F'\t' -v name="$2" '$1 == name && $2 == "datetime" { print $3 }')
  [ -n "$stored" ] && date -d "$stored" +%s
}
within() { [ -n "$3" ] && [ "$3" -ge "$1" ] && [ "$3" -le "$2" ]; }
count_lines() { grep -c "$1" "${@:2}" 2>/dev/null | awk -F: '{ n += $NF } END { print n + 0 }'; }

store add "$ROOT" Language string deutsch
tasks Schlummer "Schlummern" 86400 | store import - >/dev/null
tasks Neu "Eingelesen" 86400 >"$WORK/import.txt"

echo "- $COUNT reminders open, each with its snooze ticked"
declare -A snoozer
for n in $(seq "$COUNT"); do
  title=$(printf 'Schlummer%02d' "$n")
  launch pid "$BIN/reminder_driver" snooze "$title" "$n" >"$WORK/snooze$n.out" 2>"$WORK/snooze$n.err"
  snoozer[$n]=$pid
done
all_ready() { [ "$(count_lines '^ready' "$WORK"/snooze*.out)" = "$COUNT" ]; }
wait_until 90 all_ready || fail "only $(count_lines '^ready' "$WORK"/snooze*.out) of $COUNT reminders came up"

echo "- horalux starts with $COUNT tasks due in the same second"
due=$(($(date +%s) + 8))
tasks Faellig "Fällig" 8 | store import - >/dev/null
export QT_LOGGING_RULES="horalux.alerts.debug=true;horalux.messages.debug=true"
launch app "$APP/horalux" 2>"$WORK/horalux.log"
listening() {
  local handle
  handle=$(store query "$ROOT" | awk -F'\t' '$1 == "Handle" { print $3 }')
  [ -n "$handle" ] && [ -S "$XDG_RUNTIME_DIR/horalux/$handle.sock" ]
}
wait_until 20 listening || fail "horalux does not listen: $(cat "$WORK/horalux.log")"
[ "$(date +%s)" -lt "$due" ] || fail "horalux took too long to start: the test is not at the same moment"

echo "- at that second: the reminders snoozed, the tasks fired and the backup imported at once"
while [ "$(date +%s)" -lt "$due" ]; do sleep 0.02; done
closed=$(date +%s)
kill -TERM "${snoozer[@]}"
launch import "$BIN/horalux-store" import "$WORK/import.txt"
for n in $(seq "$COUNT"); do
  wait "${snoozer[$n]}" || fail "the reminder of Schlummer$n ended with $?: $(cat "$WORK/snooze$n.err")"
done
gone=$(date +%s)
wait "$import" || fail "the import failed with $?"

fired() { [ "$(grep -c '/task="Faellig' "$WORK/launched.log")" -ge "$COUNT" ]; }
wait_until 30 fired || fail "only $(grep -c '/task="Faellig' "$WORK/launched.log") of $COUNT tasks fired"
handled() { [ "$(grep -c 'message handled: 36975$' "$WORK/horalux.log")" -ge "$COUNT" ]; }
wait_until 30 handled ||
  fail "horalux handled $(grep -c 'message handled: 36975$' "$WORK/horalux.log") of $COUNT snooze messages"
sleep 1  # what comes late would still show below

echo "- every value is there"
lost=0
for n in $(seq "$COUNT"); do
  title=$(printf 'Schlummer%02d' "$n")
  task_whole "$title"
  next=$(seconds_of "$TASKS_KEY\\$title" NextExec)
  within $((closed + n * 60 - 1)) $((gone + n * 60 + 1)) "$next" ||
    { lost=$((lost + 1)); echo "$title: NextExec is not $n minutes after closing: $(date -d "@$next")" >&2; }

  title=$(printf 'Faellig%02d' "$n")
  names=$(value_names "$TASKS_KEY\\$title")
  [ "$names" = "$(tr ' ' '\n' <<<"$TASK_VALUES LastExec" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" ] ||
    fail "$title holds $names"
  # A daily task's next run: the next day at its time, whose seconds do not count.
  [ "$(seconds_of "$TASKS_KEY\\$title" NextExec)" = "$(date -d "$(date -d "@$due" '+%F %H:%M'):00 tomorrow" +%s)" ] ||
    { lost=$((lost + 1)); echo "$title: NextExec is not a day later: $(store query "$TASKS_KEY\\$title")" >&2; }
  within "$due" $((due + 30)) "$(seconds_of "$TASKS_KEY\\$title" LastExec)" ||
    { lost=$((lost + 1)); echo "$title: LastExec is not when it fired" >&2; }
  [ "$(grep -c "/task=\"$title\"$" "$WORK/launched.log")" = 1 ] ||
    fail "$title started $(grep -c "/task=\"$title\"$" "$WORK/launched.log") reminders"

  title=$(printf 'Neu%02d' "$n")
  task_whole "$title"
  store query "$TASKS_KEY\\$title" | grep -qx "Text	string	Eingelesen $n" || { lost=$((lost + 1)); echo "$title lost its text" >&2; }
done
# Every imported value as the backup has it, byte for byte.
store export "$TASKS_KEY" "$WORK/after.txt" >/dev/null || fail "the tasks cannot be exported"
imported=$(python3 - "$WORK/import.txt" "$WORK/after.txt" <<'PY'
import sys
def sections(path):
    found, current = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("["):
            current = found.setdefault(line, set())
        elif current is not None and "=" in line:
            current.add(line.split(" ; ")[0])  # a moment's comment is for people
    return found
backup, store = sections(sys.argv[1]), sections(sys.argv[2])
values = 0
for key, lines in backup.items():
    missing = lines - store.get(key, set())
    if missing:
        sys.exit(f"{key}: {sorted(missing)}")
    values += len(lines)
print(values)
PY
) || fail "imported values are missing: $imported"
[ "$imported" = $((COUNT * 17)) ] || fail "$imported imported values compared"
[ "$lost" = 0 ] || fail "$lost values lost"

echo "- nothing crashed, no fault was reported"
kill -0 "$app" 2>/dev/null || fail "horalux ended: $(cat "$WORK/horalux.log")"
# Beside our own lines only the sound system's, which has no sound server here to talk to.
faults=$(grep -v -e '^horalux\.\(alerts\|messages\): ' -e '^PulseAudioService: ' -e '^qt\.multimedia\.' \
  -e '^(horalux:[0-9]*): GStreamer' -e '^$' "$WORK/horalux.log" || true)
[ -z "$faults" ] || fail "horalux reported: $faults"
# The reminders run without a screen, whose platform cannot shape a window: all else is a fault.
for n in $(seq "$COUNT"); do
  said=$(grep -v '^This plugin does not support ' "$WORK/snooze$n.err" || true)
  [ -z "$said" ] || fail "the reminder of Schlummer$n reported: $said"
done
crashes=$(find "$XDG_DATA_HOME" -path '*crash*' -type f | wc -l)
[ "$crashes" = 0 ] || fail "$crashes crash reports"

"$APP/horalux" /exit
wait "$app"
echo "$COUNT tasks snoozed, $COUNT fired, $COUNT tasks ($imported values) imported," \
  "$(grep -c 'message handled: 36975$' "$WORK/horalux.log") snooze messages handled; lost: 0"
echo "PASS"
