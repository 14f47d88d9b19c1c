# What the kill tests check after every kill (sourced): the store is sound and every task whole.
# Needs STORE_TOOL and STORE_FILE; `fail` is the script's own.

# Every value a task has, sorted as `sort` in the C locale sorts them.
TASK_VALUES="Acustic Fetch MultiDay MultiDays1 MultiDays2 MultiMonthly MultiTime MultiYearly NextExec SingleDate SingleDelete SingleTime Soundfile Text Type TypeMulti Visual"
TASKS_KEY='\Software\Brenvik\Horalux\Tasks'

# store_sound: SQLite finds nothing wrong in the store file.
store_sound() {
  local result
  result=$(sqlite3 "$STORE_FILE" 'PRAGMA integrity_check' 2>&1) || fail "the store cannot be read: $result"
  [ "$result" = ok ] || fail "integrity check: $result"
}

# value_names KEY: the names of a key's values, sorted, on one line.
value_names() {
  "$STORE_TOOL" query "$1" | grep -v '^\\' | cut -f1 | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# task_whole TITLE: the task holds every value, and its NextExec reads as a moment.
task_whole() {
  local key="$TASKS_KEY\\$1" names
  names=$(value_names "$key")
  [ "$names" = "$TASK_VALUES" ] || fail "$1 holds half a task: $names"
  "$STORE_TOOL" query "$key" | grep -q "^NextExec	datetime	" || fail "$1: NextExec is no moment"
}
