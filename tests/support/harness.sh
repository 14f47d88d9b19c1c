# The shell harness of the end-to-end tests and the process benchmarks (sourced, not run).
#
# It gives the script BIN (the folder with horalux, reminder and horalux-store: BIN as the script
# set it, else build/bin), fresh user folders in WORK, `launch` to start a program in the
# background, `store`, `fail`, `wait_until` and the window helpers. However the script ends, the
# clean-up ends the processes the script started and removes WORK. It ends nothing else: other
# tests may run the same programs, from the same folder, on the same display.

set -euo pipefail

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "no display: run through scripts/test, or scripts/with-display $0" >&2
  exit 77
fi

BIN=${BIN:-$(dirname "${BASH_SOURCE[0]}")/../../build/bin}
[ -x "$BIN/horalux" ] || { echo "no programs in $BIN: build first (scripts/build)" >&2; exit 2; }
BIN=$(cd "$BIN" && pwd)

WORK=$(mktemp -d "/tmp/horalux-$(basename "$0" .sh)-XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/user_folders.sh"
use_fresh_user_folders "$WORK"
STORE_FILE=$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db
ROOT='\Software\Brenvik\Horalux'

# Every process the script starts inherits this mark, also those that leave the process tree: a
# program started detached (the reminder) belongs to no one's children, but still to this run.
export HORALUX_TEST_WORK=$WORK

# "PID:START" of each process started with `launch`.
LAUNCHED=()

# start_time PID: when the process started (clock ticks after boot), which tells it from a later
# one that got the same number; nothing when there is no such process or only its zombie is left.
start_time() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  read -r -a fields <<<"${stat##*) }"  # past the command name, which may hold spaces
  [ "${fields[0]}" = Z ] || echo "${fields[19]}"
}

# launch VAR COMMAND [ARG...]: starts COMMAND in the background, with the redirections and the
# environment given to `launch`, and sets VAR to its pid (for `wait`).
launch() {
  "${@:2}" &
  printf -v "$1" '%s' "$!"
  LAUNCHED+=("$!:$(start_time "$!")")
}

# processes_of_run [WORK]: the pids of the processes that carry the mark of that run (this one).
processes_of_run() {
  local file pid
  for file in $(env -u HORALUX_TEST_WORK grep -lsxzF "HORALUX_TEST_WORK=${1:-$WORK}" /proc/[0-9]*/environ || true); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ -z "$(start_time "$pid")" ] || echo "$pid"
  done
}

# Ends what the script started: the launched processes that still run (the same processes, not
# newcomers with their numbers) and whatever else carries the mark. Politely first, then for good.
stop_started() {
  local entry pid
  local -a targets=()
  for entry in "${LAUNCHED[@]}"; do
    [ -n "${entry#*:}" ] && [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] && targets+=("$entry")
  done
  for pid in $(processes_of_run); do
    targets+=("$pid:$(start_time "$pid")")
  done
  ((${#targets[@]})) || return 0
  local signal
  for signal in TERM KILL; do
    for entry in "${targets[@]}"; do
      [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] && kill "-$signal" "${entry%%:*}" 2>/dev/null
    done
    for _ in $(seq 30); do
      local alive=0
      for entry in "${targets[@]}"; do
        [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] && alive=1
      done
      ((alive)) || return 0
      sleep 0.1
    done
  done
}

cleanup() {
  stop_started || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds.
wait_until() {
  local limit=$(($1 * 10))
  shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# shoot WINDOW FILE [CROP]: a picture of the window, or of its part CROP (WIDTHxHEIGHT+X+Y).
shoot() { import -window "$1" ${3:+-crop "$3"} "$2"; }

# shoot_until SECONDS same|other REFERENCE WINDOW FILE [CROP]: takes the picture again and again
# until it is the same as the picture REFERENCE, or other than it; 1 if it never is. A program
# paints what it was told a moment later, and the slower it runs, the later: a picture taken
# after a fixed pause may show the moment before.
shoot_until() {
  local seconds=$1
  shift
  wait_until "$seconds" picture_is "$@"
}

picture_is() {  # picture_is same|other REFERENCE WINDOW FILE [CROP]
  shoot "${@:3}" || return 1
  if cmp -s "$2" "$4"; then [ "$1" = same ]; else [ "$1" = other ]; fi
}

store() { "$BIN/horalux-store" "$@"; }

# moment SECONDS: local time SECONDS from now (negative for the past), as the store tool reads it.
moment() { date -d "@$(($(date +%s) + $1))" +%Y-%m-%dT%H:%M:%S; }

# running PROGRAM: how many of this run's processes run PROGRAM (a path).
running() {
  local pid count=0
  for pid in $(processes_of_run); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$1" ] && count=$((count + 1))
  done
  echo "$count"
}

# visible_windows TITLE: how many shown windows of this run's programs have that title.
visible_windows() {
  local window owner ours count=0
  ours=" $(processes_of_run | tr '\n' ' ') "
  for window in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    owner=$(xdotool getwindowpid "$window" 2>/dev/null) || continue
    [[ $ours == *" $owner "* ]] && count=$((count + 1))
  done
  echo "$count"
}

# windows_of PID TITLE: the shown windows of one process with that title.
windows_of() {
  xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null
}

main_window_shown() { [ "$(visible_windows Horalux)" -ge 1 ]; }
main_window_hidden() { [ "$(visible_windows Horalux)" -eq 0 ]; }

# Focuses a window and presses Return there. The key goes to whatever has the focus rather than
# to the window by id: a key sent to a window that vanishes half-way stays pressed in the server.
press_return_in() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key Return
}

# app_with_recording_reminder DIR LOG: horalux with its sound player, language files and sounds in DIR of their own,
# beside a stand-in `reminder` that only appends "SECONDS.NANOS FOLDER ARGUMENTS" to LOG.
app_with_recording_reminder() {
  local dir=$1 log=$2
  mkdir -p "$dir"
  cp -r "$BIN/horalux" "$BIN/horalux-sound" "$BIN"/*.ini "$BIN/sounds" "$dir/"
  cat >"$dir/reminder" <<SCRIPT
#!/bin/sh
echo "\$(date +%s.%N) \$(pwd) \$*" >>"$log"
SCRIPT
  chmod +x "$dir/reminder"
}
