#!/usr/bin/env bash
# scripts/with-display: the command runs on a display of its own, which ends with it, whether the
# command ends by itself or the run is stopped; a display the caller names is used and kept.
# Usage: tests/scripts/with_display.sh [WITH_DISPLAY]
set -euo pipefail
WITH_DISPLAY=${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/with-display}
WORK=$(mktemp -d /tmp/horalux-with-display-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Whether anything of display $1 is still there: the server answers, or a process (the window
# manager, the tray, the command) runs with it as its DISPLAY.
display_left() {
  xdpyinfo -display "$1" >/dev/null 2>&1 && return 0
  grep -qzx "DISPLAY=$1" /proc/[0-9]*/environ 2>/dev/null && return 0
  return 1
}

echo "- the command runs on the display, its exit code is kept, and the display ends with it"
set +e
"$WITH_DISPLAY" sh -c 'echo "$DISPLAY" >"$1"; xdpyinfo >/dev/null || exit 1; exit 7' sh "$WORK/first"
code=$?
set -e
[ "$code" = 7 ] || fail "exit code $code instead of the command's 7"
first=$(cat "$WORK/first")
[ -n "$first" ] || fail "no display was given"
! display_left "$first" || fail "display $first is still there"

echo "- a run stopped with SIGTERM ends its display and its command"
"$WITH_DISPLAY" sh -c 'echo "$DISPLAY" >"$1"; exec sleep 300' sh "$WORK/second" &
runner=$!
for _ in $(seq 100); do [ -s "$WORK/second" ] && break; sleep 0.1; done
second=$(cat "$WORK/second")
[ -n "$second" ] || fail "the stopped run never started its command"
sleep 0.3
kill -TERM "$runner"
wait "$runner" || true
! display_left "$second" || fail "display $second is still there after SIGTERM"
! pgrep -f "^sleep 300\$" >/dev/null || fail "the command outlived its stopped run"

echo "- a display the caller names is used, and left running"
"$WITH_DISPLAY" sh -c '
  HORALUX_TEST_DISPLAY=$DISPLAY "$1" sh -c "echo \$DISPLAY" >"$2"
  [ "$(cat "$2")" = "$DISPLAY" ] || exit 3
  xdpyinfo >/dev/null || exit 4' sh "$WITH_DISPLAY" "$WORK/named" || fail "the named display was not used and kept (code $?)"
echo "ok"
