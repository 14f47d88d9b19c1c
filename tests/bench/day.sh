#!/usr/bin/env bash
# A day in the tray in about ten minutes: the real main window (day_driver) with 200 tasks of
# every kind, all with their alarm sound, a few with their reminder window, on a clock that runs
# 144 times as fast as real time and slows to real time around each moment a task is due. Checks
# that every task went off exactly when due and no other time, and that memory, descriptors and
# threads do not grow after the first hour; reports them per simulated hour with the CPU time of
# each. Usage: DISPLAY=... tests/bench/day.sh [BIN] [--hours H] [--tasks N] [--speed S] [--silent]
BIN=${1:-}
shift || true
. "$(dirname "$0")/../support/harness.sh"
[ -x "$BIN/day_driver" ] || { echo "no day_driver in $BIN: build first (scripts/build)" >&2; exit 2; }

# The window's folder with its language files and sounds, beside a reminder that only notes its starts.
APP=$WORK/app
app_with_recording_reminder "$APP" "$WORK/reminders.log"
cp "$BIN/day_driver" "$APP/"
: >"$WORK/reminders.log"

launch pid env TZ=Europe/Berlin "$APP/day_driver" --reminder-log "$WORK/reminders.log" "$@"
wait "$pid"
