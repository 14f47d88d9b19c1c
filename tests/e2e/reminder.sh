#!/usr/bin/env bash
# The road of a reminder with the real programs: horalux fires, the real reminder window shows the
# title and the text, the user snoozes it by the keyboard and a screen reader's actions, the store
# and horalux's list follow, and a minute later the reminder comes again. The same for the
# countdown; a finished one-time task goes when its window closes; five windows snoozed in the
# same moment lose none of their values.
BIN=$1
. "$(dirname "$0")/../support/accessibility.sh"

TASKS="$ROOT\\Tasks"
SINGLE="$ROOT\\Single"
SNOOZE_ROW="Nochmals erinnern in … Minuten"
export QT_LOGGING_RULES="horalux.alerts.debug=true"

# add_tasks TITLE:KIND:SECONDS ...: tasks due SECONDS from now, each with every value a task has.
# KIND is daily, or once (a one-time task deleted after its reminder).
add_tasks() {
  python3 - "$@" <<'PY' | store import -
import datetime, struct, sys, time

def days(moment):  # local wall-clock time as the store counts it
    return (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400

def stamp(value):
    return "hex:" + struct.pack("<d", value).hex()

print("Horalux store backup 1")
for spec in sys.argv[1:]:
    title, kind, seconds = spec.split(":")
    due = datetime.datetime.fromtimestamp(int(time.time()) + int(seconds))
    day = days(datetime.datetime(due.year, due.month, due.day))
    once = kind == "once"
    print(f"\n[\\Software\\Brenvik\\Horalux\\Tasks\\{title}]")
    print(f'"Text"="Text von {title}"\n"Fetch"=int:1\n"Visual"=int:1\n"Acustic"=int:1\n"Soundfile"="Alarm1"')
    print(f'"Type"=int:{0 if once else 1}\n"TypeMulti"=int:0\n"SingleDelete"=int:{1 if once else 0}')
    print(f'"SingleDate"={stamp(day if once else 0)}\n"SingleTime"={stamp(days(due) - day if once else 0)}')
    print(f'"MultiTime"={stamp(0 if once else days(due) - day)}\n"MultiYearly"={stamp(0)}')
    print('"MultiDay"=int:0\n"MultiDays1"=int:0\n"MultiDays2"=int:0\n"MultiMonthly"=int:0')
    print(f'"NextExec"={stamp(days(due))}')
PY
}

# reminders_with ARGUMENT: the pids of this run's reminder programs started with that argument.
reminders_with() {
  local pid
  for pid in $(processes_of_run); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$BIN/reminder" ] || continue
    tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$1" && echo "$pid"
  done
}

# reminder_shown ARGUMENT [OTHER_THAN]: a reminder started with ARGUMENT (and not OTHER_THAN) has
# its window on screen and on the accessibility bus; prints its pid.
reminder_shown() {
  local pid
  for pid in $(reminders_with "$1"); do
    [ "$pid" != "${2:-}" ] || continue
    [ -n "$(windows_of "$pid" Erinnerung)" ] && atspi find "$pid" "check box" "$SNOOZE_ROW" && echo "$pid" && return 0
  done
  return 1
}

# wait_for_reminder VAR ARGUMENT [OTHER_THAN]: waits up to WAIT_SECONDS (30) for it.
wait_for_reminder() {
  local found
  for _ in $(seq $((${WAIT_SECONDS:-30} * 5))); do
    found=$(reminder_shown "${@:2}" 2>/dev/null) && { printf -v "$1" '%s' "$found"; return 0; }
    sleep 0.2
  done
  fail "no reminder window for $2: $(cat "$WORK/alerts.log")"
}

# into_window PID: gives that reminder's window the keyboard.
into_window() { xdotool windowactivate --sync "$(windows_of "$1" Erinnerung | head -1)" >/dev/null 2>&1 || true; }

# snooze PID MINUTES: types the minutes and ticks the box, as a keyboard and screen reader user does.
# A reminder window that comes up meanwhile takes the keyboard, as it would from a user: type
# again until the minutes read right.
snooze() {
  local attempt
  for attempt in 1 2 3; do
    into_window "$1"
    atspi focus "$1" "spin button" "$SNOOZE_ROW" || fail "the minutes take no focus"
    xdotool key --delay 40 ctrl+a
    xdotool type --delay 40 "$2"
    [ "$(atspi text "$1" "spin button" "$SNOOZE_ROW")" = "$2" ] && break
  done
  [ "$(atspi text "$1" "spin button" "$SNOOZE_ROW")" = "$2" ] || fail "the minutes do not read $2"
  atspi press "$1" "check box" "$SNOOZE_ROW" >/dev/null || fail "the snooze box has no action"
  atspi_state_has "$1" "check box" "$SNOOZE_ROW" checked || fail "the snooze box did not tick"
}

gone() { ! kill -0 "$1" 2>/dev/null; }
wait_gone() { wait_until 10 gone "$1" || fail "the reminder $1 did not end"; }

# seconds_of KEY VALUE: a stored moment as seconds since the epoch.
seconds_of() {
  local stored
  stored=$(store query "$1" | awk -F'\t' -v name="$2" '$1 == name && $2 == "datetime" { print $3 }')
  [ -n "$stored" ] && date -d "$stored" +%s
}
# within FROM TO VALUE
within() { [ -n "$3" ] && [ "$3" -ge "$1" ] && [ "$3" -le "$2" ]; }
# list_shows SECONDS: horalux's list has a cell with that moment, as a German user reads it.
list_shows() { atspi find "$app" "table cell" "$(date -d "@$1" '+%d.%m.%Y %H:%M:%S')"; }
sounds() { grep -c "sound started" "$WORK/alerts.log" || true; }

# Wall-clock moments must not straddle a change of the hour's minute in a way that matters: none
# do here, the checks count in seconds.
store add "$ROOT" Language string deutsch
store add "$SINGLE" Text string "Tee ist fertig"
store add "$SINGLE" Exec datetime "$(moment 6)"
store add "$SINGLE" Type int 0
store add "$SINGLE" Minutes int 3
for value in Fetch Visual Acustic; do store add "$SINGLE" "$value" bool 1; done
store add "$SINGLE" Soundfile string Alarm1
# Five more fall due together while the first three are open; horalux lists only the tasks it
# found at its start.
add_tasks Zahnarzt:daily:6 Einmal:once:6 Stapel1:daily:10 Stapel2:daily:10 Stapel3:daily:10 Stapel4:daily:10 \
  Stapel5:daily:10

launch app env LC_ALL=de_DE.UTF-8 "$BIN/horalux" /show 2>"$WORK/alerts.log"
wait_until 10 windows_of "$app" Horalux || fail "no main window"
atspi press "$app" "page tab" Aufgabenliste >/dev/null || fail "no task list tab"

echo "- a daily task, the countdown and a one-time task fall due: sound and three reminder windows"
wait_for_reminder task '/task="Zahnarzt"'
wait_for_reminder single /single
wait_for_reminder once '/task="Einmal"'
[ "$(sounds)" -ge 1 ] || fail "no alarm sound: $(cat "$WORK/alerts.log")"
atspi find "$task" label Zahnarzt || fail "the title is not shown: $(atspi dump "$task")"
[ "$(atspi text "$task" text Erinnerungstext)" = "Text von Zahnarzt" ] || fail "the text is not shown: $(atspi text "$task" text Erinnerungstext)"
[ "$(atspi text "$single" text Erinnerungstext)" = "Tee ist fertig" ] || fail "the countdown's text is not shown"
atspi find "$single" label Erinnerung || fail "the countdown's window lacks its heading"
unnamed=$(atspi unnamed "$task") || fail "controls a screen reader cannot tell apart: $unnamed"

# A snooze counts from the moment the window closes, which lies between the key press and the
# window's going: on a busy machine that may take a while.
echo "- the task snoozed by a minute and closed with Escape: NextExec and the list follow"
snooze "$task" 1
into_window "$task"
closed=$(date +%s)
xdotool key Escape
wait_gone "$task"
gone=$(date +%s)
next=$(seconds_of "$TASKS\\Zahnarzt" NextExec)
within $((closed + 59)) $((gone + 61)) "$next" || fail "NextExec is not a minute after closing: $(store query "$TASKS\\Zahnarzt")"
wait_until 5 list_shows "$next" || fail "horalux's list does not show the new time $(date -d "@$next")"

echo "- the countdown snoozed by a minute and closed by its close button"
snooze "$single" 1
closed=$(date +%s)
atspi press "$single" "push button" Schließen >/dev/null || fail "the close button has no action"
wait_gone "$single"
gone=$(date +%s)
exec=$(seconds_of "$SINGLE" Exec)
within $((closed + 59)) $((gone + 61)) "$exec" || fail "Exec is not a minute after closing ($closed..$gone, $exec): $(store query "$SINGLE" | tr "\n\t" "; ")"
store query "$SINGLE" | grep -q "^Minutes	int	1$" || fail "Minutes is not 1"
store query "$SINGLE" | grep -q "^Text	string	Tee ist fertig$" || fail "the countdown lost its text"

echo "- the finished one-time task closed unticked: gone from the store and the list"
atspi find "$app" "table cell" Einmal || fail "the one-time task is not listed before closing"
into_window "$once"
xdotool key Escape
wait_gone "$once"
store query "$TASKS\\Einmal" >/dev/null 2>&1 && fail "the one-time task is still stored"
wait_until 5 bash -c "! AT_SPI_BUS_ADDRESS=$ATSPI_BUS /usr/bin/python3 -B $ATSPI_TREE find $app 'table cell' Einmal" ||
  fail "the one-time task is still listed"

echo "- five windows snoozed in the same moment: no value is lost"
declare -A stack
for n in 1 2 3 4 5; do
  wait_for_reminder pid "/task=\"Stapel$n\""
  stack[$n]=$pid
done
for n in 1 2 3 4 5; do snooze "${stack[$n]}" $((n + 1)); done
closed=$(date +%s)
# Ended as the session's end would end them, all at once, so that their writes meet.
kill -TERM "${stack[@]}"
for n in 1 2 3 4 5; do wait_gone "${stack[$n]}"; done
gone=$(date +%s)
for n in 1 2 3 4 5; do
  key="$TASKS\\Stapel$n"
  next=$(seconds_of "$key" NextExec)
  within $((closed + (n + 1) * 60 - 1)) $((gone + (n + 1) * 60 + 1)) "$next" ||
    fail "Stapel$n: NextExec is not $((n + 1)) minutes after closing: $(store query "$key")"
  store query "$key" | grep -q "^Text	string	Text von Stapel$n$" || fail "Stapel$n lost its text"
  wait_until 5 list_shows "$next" || fail "horalux's list does not show Stapel$n at $(date -d "@$next"): $(atspi dump "$app" | grep "table cell")"
done

echo "- a minute later the task and the countdown come again"
before=$(sounds)
WAIT_SECONDS=80 wait_for_reminder again '/task="Zahnarzt"' "$task"
wait_for_reminder again_single /single "$single"
[ "$(sounds)" -gt "$before" ] || fail "no sound the second time"
mkdir -p "$(dirname "$BIN")/screenshots"
import -window "$(windows_of "$again" Erinnerung | head -1)" "$(dirname "$BIN")/screenshots/reminder-task.png"
kill -TERM "$again" "$again_single"
wait_gone "$again"
wait_gone "$again_single"

"$BIN/horalux" /exit
wait "$app"
echo "PASS"
