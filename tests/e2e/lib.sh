# Shared pieces of the end-to-end tests: fresh user folders, waiting, window lookups.
# Expects BIN (the folder with horalux, reminder and horalux-store) and DISPLAY.

set -euo pipefail

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "no display: run through scripts/test, which starts one" >&2
  exit 77
fi

WORK=$(mktemp -d /tmp/horalux-e2e-XXXXXX)
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
STORE_FILE=$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db
ROOT='\Software\Brenvik\Horalux'

cleanup() {
  pkill -f "^$BIN/horalux" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds.
wait_until() {
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

visible_windows() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}

# The visible windows of one process with the given title.
windows_of() {
  xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null
}

# Focuses a window and presses Return there. The key goes to whatever has the focus rather than
# to the window by id: a key sent to a window that vanishes half-way stays pressed in the server.
press_return_in() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key Return
}

main_window_shown() { [ "$(visible_windows Horalux)" -ge 1 ]; }
main_window_hidden() { [ "$(visible_windows Horalux)" -eq 0 ]; }

running_count() { pgrep -fc "^$BIN/horalux" || true; }

store() { "$BIN/horalux-store" "$@"; }
