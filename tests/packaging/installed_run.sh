#!/usr/bin/env bash
# The installed horalux as a user without rights on its folders meets it (started by
# installed.sh): started through its link, English chosen in the settings from the keyboard, a
# countdown that fires with its sound and the real reminder window. Every file call of both
# programs is traced: none may write, create, rename or remove anything in the installed folders.
# Usage: installed_run.sh SCRATCH_ROOT (the package unpacked there)
ROOTFS=$1
BIN=$ROOTFS/usr/lib/horalux
. "$(dirname "$0")/../support/accessibility.sh"
export HOME=$WORK/home
mkdir -p "$HOME"
export QT_LOGGING_RULES="horalux.alerts.debug=true"
showing() { atspi find "$app" "$@" 2>/dev/null; }
shot() {
  sleep 0.4  # the window paints before it is taken
  import -window "$1" "$SHOTS/$2.png"
}

# start_installed TRACE: starts /usr/bin/horalux of the scratch root under strace on a German
# desktop, and waits for its window; sets app to the program's pid (strace is its parent).
start_installed() {
  local tracer
  launch tracer env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 strace -f -qq -e trace=%file -o "$1" "$ROOTFS/usr/bin/horalux" 2>>"$WORK/alerts.log"
  wait_until 10 pgrep -P "$tracer" -x horalux || fail "horalux did not start"
  app=$(pgrep -P "$tracer" -x horalux)
  wait_until 10 windows_of "$app" Horalux || fail "no window: $(cat "$WORK/alerts.log")"
  window=$(windows_of "$app" Horalux | head -1)
}
stop_installed() {
  "$ROOTFS/usr/bin/horalux" /exit
  wait_until 10 bash -c "! kill -0 $app" || fail "horalux did not end"
}

# written_beside_programs TRACE: the traced calls that write, make, rename or remove anything
# under the scratch root.
written_beside_programs() {
  grep -F "\"$ROOTFS/" "$1" |
    grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|^[0-9]+ +(creat|rename|unlink|mkdir|rmdir|chmod|fchmodat|truncate|link|symlink|utime)' || true
}

echo "- started through /usr/bin/horalux: the window, in German on a German desktop"
start_installed "$WORK/first.trace"
wait_until 10 showing "page tab" Einstellungen || fail "the window is not in German"
shot "$window" 1-german

echo "- English chosen in the settings from the keyboard"
atspi press "$app" "page tab" Einstellungen >/dev/null || fail "no settings tab"
# The language list is read by its caption.
tab_to "$app" "$window" 'combo box "Programmsprache"'
xdotool key Down
wait_until 5 showing "page tab" Settings || fail "choosing english left the window in German"
store query "$ROOT" | grep -q "^Language	string	english\$" || fail "english was not stored"
shot "$window" 2-english-settings
stop_installed

echo "- a countdown fires: its sound to the end and the installed reminder's window"
store add "$ROOT\\Single" Text string "Tea is ready"
"$ROOTFS/usr/bin/horalux-store" add "$ROOT\\Single" Exec datetime "$(moment 4)"
for value in Visual Acustic; do store add "$ROOT\\Single" "$value" bool 1; done
store add "$ROOT\\Single" Soundfile string Alarm1
start_installed "$WORK/second.trace"
wait_until 5 showing "page tab" Settings || fail "the second start is not in English"
wait_until 20 grep -q "sound started: \"$BIN/sounds/Alarm1.mp3\"" "$WORK/alerts.log" ||
  fail "no alarm sound from the installed sounds: $(cat "$WORK/alerts.log")"
reminder=
for _ in $(seq 100); do
  reminder=$(pgrep -f "^$BIN/reminder /single" || true)
  [ -n "$reminder" ] && [ -n "$(windows_of "$reminder" Erinnerung)" ] && break
  sleep 0.2
done
[ -n "$reminder" ] && [ -n "$(windows_of "$reminder" Erinnerung)" ] || fail "no reminder window"
wait_until 10 atspi find "$reminder" "check box" "Remind me again in … minutes" ||
  fail "the reminder is not in English"
[ "$(atspi text "$reminder" text "Reminder text")" = "Tea is ready" ] || fail "the reminder does not show its text"
shot "$(windows_of "$reminder" Erinnerung | head -1)" 3-reminder
wait_until 15 grep -q "sound ended" "$WORK/alerts.log" || fail "the sound did not play to its end"
xdotool windowactivate --sync "$(windows_of "$reminder" Erinnerung | head -1)" >/dev/null 2>&1 || true
xdotool key Escape
wait_until 10 bash -c "! kill -0 $reminder" || fail "the reminder did not close on Escape"
stop_installed

echo "- the session starts it hidden when it should start minimised; the menu entry brings it up"
entry_command() { sed -n 's/^Exec=//p' "$ROOTFS/$1"; }
store add "$ROOT" StartMinimized bool 1
launch session "$ROOTFS$(entry_command etc/xdg/autostart/horalux.desktop)"
sleep 1.5
kill -0 "$session" 2>/dev/null || fail "the autostart entry's horalux did not keep running"
main_window_hidden || fail "StartMinimized showed the window at the session's start"
"$ROOTFS$(entry_command usr/share/applications/horalux.desktop)"
wait_until 10 main_window_shown || fail "starting it from the menu did not bring its window up"
"$ROOTFS/usr/bin/horalux" /exit
wait "$session"

echo "- nothing written beside the programs"
# The traces saw both programs read their files there: the sound, and the language file twice.
grep -q "\"$BIN/sounds/Alarm1.mp3\"" "$WORK/second.trace" || fail "the trace missed the sound"
[ "$(grep -c "\"$BIN/english.ini\".*O_RDONLY" "$WORK/second.trace")" -ge 2 ] ||
  fail "the trace missed a program reading its language file"
for trace in "$WORK/first.trace" "$WORK/second.trace"; do
  written=$(written_beside_programs "$trace")
  [ -z "$written" ] || fail "written beside the programs: $written"
done
