#!/usr/bin/env bash
# The reminder's closing step killed with SIGKILL at random moments, many times: a snoozed task
# keeps every value with its old or its new NextExec, a finished one-time task is whole or gone,
# and the store stays sound. Each kill is told apart by whether it caught the driver holding the
# store's write lock, that is in the middle of a write.
# Usage: kill_reminder.sh DRIVER STORE_TOOL [ROUNDS]
set -euo pipefail
DRIVER=$1 STORE_TOOL=$2 ROUNDS=${3:-40}
. "$(dirname "$0")/../support/kill_harness.sh"

# The daily task the reminder snoozes, with every value a task has.
{
  echo "Horalux store backup 1"
  echo "[$TASKS_KEY\\Arzt]"
  echo '"Text"="Zum Arzt"'
  for v in Fetch Visual Acustic; do echo "\"$v\"=int:1"; done
  echo '"Soundfile"="Alarm1"'
  for v in Type; do echo "\"$v\"=int:1"; done
  for v in TypeMulti SingleDelete MultiDay MultiDays1 MultiDays2 MultiMonthly; do echo "\"$v\"=int:0"; done
  for v in SingleDate SingleTime MultiTime MultiYearly NextExec; do echo "\"$v\"=hex:0000000000000000"; done
} >"$WORK/arzt.txt"
"$STORE_TOOL" import "$WORK/arzt.txt" >/dev/null || fail "the task could not be stored"

holds_write_lock && fail "the store reads as locked with no one writing"

# The driver works: left alone for a while, it snoozes and deletes.
"$DRIVER" loop 0 >"$WORK/driver.log" 2>"$WORK/driver.err" &
driver=$!
sleep 2
kill -KILL "$driver"
wait "$driver" 2>/dev/null || true
grep -q "^saved Einmal$" "$WORK/driver.log" || fail "the driver does not work: $(cat "$WORK/driver.err")"

middle=0 snoozes=0 deletes=0
for round in $(seq "$ROUNDS"); do
  "$DRIVER" loop 40 >"$WORK/driver.log" 2>"$WORK/driver.err" &
  driver=$!
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  # Stopped first, so that what it holds at the kill can be seen.
  if ! kill -STOP "$driver" 2>/dev/null; then
    wait "$driver" && status=0 || status=$?
    fail "round $round: the driver ended by itself with $status: $(tail -n 5 "$WORK/driver.err")"
  fi
  if holds_write_lock; then
    middle=$((middle + 1))
    case "$(tail -n 1 "$WORK/driver.log")" in
    "saving Arzt") snoozes=$((snoozes + 1)) ;;
    "saving Einmal") deletes=$((deletes + 1)) ;;
    esac
  fi
  kill -KILL "$driver"
  wait "$driver" 2>/dev/null || true

  store_sound
  task_whole Arzt
  if "$STORE_TOOL" query "$TASKS_KEY\\Einmal" >/dev/null 2>&1; then
    task_whole Einmal
    "$STORE_TOOL" query "$TASKS_KEY\\Einmal" | grep -q "^SingleDelete	int	1$" || fail "round $round: Einmal is no one-time task"
  fi
  tasks=$("$STORE_TOOL" query "$TASKS_KEY" | grep -c '^\\' || true)
  [ "$tasks" -le 2 ] || fail "round $round: $tasks tasks"
done
echo "$ROUNDS kills, $middle of them in the middle of a write ($snoozes in a snooze, $deletes in a delete);" \
  "the store was sound and every task whole every time"
# Kills that only ever land between two writes would prove nothing.
[ "$middle" -ge $((ROUNDS / 4)) ] || fail "only $middle kills landed in the middle of a write"
[ "$snoozes" -ge 1 ] && [ "$deletes" -ge 1 ] || [ "$ROUNDS" -lt 20 ] || fail "kills missed the snooze ($snoozes) or the delete ($deletes)"
