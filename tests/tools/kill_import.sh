#!/usr/bin/env bash
# `horalux-store import` of a large backup killed with SIGKILL at random moments, many times: an
# import is one transaction, so afterwards the store holds all of the backup or none of it, every
# task whole, and the store is sound. Each kill is told apart by whether it caught the import
# holding the store's write lock, that is in the middle of writing.
# Usage: kill_import.sh STORE_TOOL [ROUNDS] [TASKS]
set -euo pipefail
STORE_TOOL=$1 ROUNDS=${2:-20} COUNT=${3:-2000}
. "$(dirname "$0")/../support/kill_harness.sh"

# backup TEXT FIRST LAST: tasks FIRST..LAST with every value a task has; each one's Text is TEXT.
backup() {
  python3 - "$@" <<'PY'
import struct, sys
text, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
print("Horalux store backup 1")
for n in range(first, last + 1):
    print(f"\n[\\Software\\Brenvik\\Horalux\\Tasks\\Aufgabe{n:05d}]")
    print(f'"Text"="{text} {n}"\n"Soundfile"="Alarm1"')
    for name in ("Fetch", "Visual", "Acustic", "Type"):
        print(f'"{name}"=int:1')
    for name in ("TypeMulti", "SingleDelete", "MultiDay", "MultiDays1", "MultiDays2", "MultiMonthly"):
        print(f'"{name}"=int:0')
    for name in ("SingleDate", "SingleTime", "MultiTime", "MultiYearly"):
        print(f'"{name}"=hex:0000000000000000')
    print(f'"NextExec"=hex:{struct.pack("<d", 46000 + n / 1440).hex()}')
PY
}

# The store before each import: the first ten tasks with their old text. The backup changes those
# ten and adds the rest, so "all" and "none" each have one look.
backup alt 1 10 >"$WORK/before.txt"
backup neu 1 "$COUNT" >"$WORK/backup.txt"
"$STORE_TOOL" import "$WORK/before.txt" >/dev/null || fail "the first tasks could not be stored"
sqlite3 "$STORE_FILE" 'PRAGMA wal_checkpoint(TRUNCATE)' >/dev/null
cp "$STORE_FILE" "$WORK/before.db"
restore() { rm -f "$STORE_FILE-wal" "$STORE_FILE-shm" && cp "$WORK/before.db" "$STORE_FILE"; }

# How long a whole import takes here: the kills fall anywhere from its start to a little beyond.
start=$(date +%s%N)
"$STORE_TOOL" import "$WORK/backup.txt" >/dev/null || fail "the backup could not be imported"
took_ms=$((($(date +%s%N) - start) / 1000000))
[ "$("$STORE_TOOL" query "$TASKS_KEY" | grep -c '^\\')" = "$COUNT" ] || fail "a whole import did not bring every task"

holds_write_lock && fail "the store reads as locked with no one writing"

locked_none=0 locked_all=0 all=0 none=0
for round in $(seq "$ROUNDS"); do
  restore
  "$STORE_TOOL" import "$WORK/backup.txt" >/dev/null 2>&1 &
  import=$!
  delay_ms=$((RANDOM % (took_ms * 6 / 5 + 1)))
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  locked=0
  if kill -STOP "$import" 2>/dev/null; then
    holds_write_lock && locked=1
    kill -KILL "$import" 2>/dev/null || true  # it may have ended just now
  fi
  wait "$import" 2>/dev/null || true

  store_sound
  tasks=$("$STORE_TOOL" query "$TASKS_KEY" | grep -c '^\\' || true)
  texts=$("$STORE_TOOL" query "$TASKS_KEY\\Aufgabe00001" | awk -F'\t' '$1 == "Text" { print $3 }')
  case "$tasks:$texts" in
  "10:alt 1") none=$((none + 1)) locked_none=$((locked_none + locked)) ;;
  "$COUNT:neu 1") all=$((all + 1)) locked_all=$((locked_all + locked)) ;;
  *) fail "round $round: the store took part of the backup: $tasks tasks, the first with \"$texts\"" ;;
  esac
  # Every task whole, and each with the text of one backup: all old or all new.
  rm -f "$WORK/now.txt"
  "$STORE_TOOL" export "$TASKS_KEY" "$WORK/now.txt" >/dev/null || fail "round $round: the tasks cannot be exported"
  kinds=$(grep -c '^"Text"="' "$WORK/now.txt" || true)
  [ "$kinds" = "$tasks" ] || fail "round $round: $kinds texts for $tasks tasks"
  values=$(grep -c '=' "$WORK/now.txt")
  [ "$values" = $((tasks * 17)) ] || fail "round $round: $values values for $tasks tasks: a task is not whole"
  mixed=$(grep '^"Text"="' "$WORK/now.txt" | cut -d'"' -f4 | cut -d' ' -f1 | sort -u | tr '\n' ' ')
  [ "$mixed" = "alt " ] || [ "$mixed" = "neu " ] || fail "round $round: old and new texts side by side: $mixed"
done
# A kill that finds the lock held but the backup in the store came after the commit, while the
# import closed the store (SQLite folds its log into the file then, under the lock).
echo "$ROUNDS kills of an import of $COUNT tasks ($((COUNT * 17)) values, ${took_ms} ms whole):" \
  "$((locked_none + locked_all)) while it held the store's write lock ($locked_none before its commit," \
  "$locked_all after it); afterwards the store held none of it $none times and all of it $all times," \
  "sound and with every task whole"
[ "$locked_none" -ge $((ROUNDS / 5)) ] || fail "only $locked_none kills landed in the middle of the import"
