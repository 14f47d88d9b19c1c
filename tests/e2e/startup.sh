#!/usr/bin/env bash
# One running main program per session: start, second start, /show, /EXIT, and the store it leaves.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

echo "- /exit with nothing running ends at once and writes nothing"
"$BIN/horalux" /exit || fail "/exit on a first start ended with $?"
[ ! -e "$STORE_FILE" ] || fail "/exit on a first start created the store"
main_window_hidden || fail "/exit on a first start showed a window"

echo "- the first start shows the window and records Handle and Language"
launch first "$BIN/horalux"
wait_until 10 main_window_shown || fail "no window after the first start"
values=$(store query "$ROOT")
grep -q "^Handle	int	$first\$" <<<"$values" || fail "Handle is not the running program: $values"
grep -Eq "^Language	string	(deutsch|english)\$" <<<"$values" || fail "no Language: $values"
[ "$(grep -c '	' <<<"$values")" -eq 2 ] || fail "the first start wrote more than Handle and Language: $values"

echo "- a second start leaves no window behind and ends"
"$BIN/horalux" || fail "the second start ended with $?"
sleep 0.5
[ "$(visible_windows Horalux)" -eq 1 ] || fail "a second window is shown"
[ "$(running "$BIN/horalux")" -eq 1 ] || fail "the second start is still running"

echo "- the close button hides to the tray; a second start with /show brings the window back"
window=$(windows_of "$first" Horalux | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 615)) $((Y + 11)) click 1
wait_until 5 main_window_hidden || fail "the close button did not hide the window"
kill -0 "$first" || fail "the close button ended the program"
"$BIN/horalux" /show
wait_until 5 main_window_shown || fail "/show did not bring the window back"

echo "- /EXIT from a second start ends the running one; Handle stays"
"$BIN/horalux" /EXIT
wait_until 5 bash -c "! kill -0 $first" || fail "/EXIT did not end the running program"
wait "$first" || fail "the first instance ended with $?"
store query "$ROOT" | grep -q "^Handle	int	$first\$" || fail "Handle was removed at exit"

echo "- StartMinimized keeps the window hidden unless /show is given"
store add "$ROOT" StartMinimized bool 1
launch hidden "$BIN/horalux"
sleep 1.5
main_window_hidden || fail "StartMinimized showed the window"
"$BIN/horalux" /exit
wait "$hidden"
launch shown "$BIN/horalux" /show
wait_until 10 main_window_shown || fail "/show did not override StartMinimized"
"$BIN/horalux" /exit
wait "$shown"

echo "- a folder named exit in the program path is not a switch"
store delete "$ROOT" StartMinimized
mkdir -p "$WORK/exit"
cp "$BIN/horalux" "$BIN"/*.ini "$WORK/exit/"
launch pathological "$WORK/exit/horalux"
wait_until 10 main_window_shown || fail "a program in a folder named exit did not start"
"$BIN/horalux" /exit
wait "$pathological"

echo "- a crash leaves a report that the next start points the user to"
launch crashing "$BIN/horalux"
wait_until 10 main_window_shown || fail "no window before the crash"
kill -SEGV "$crashing"
wait "$crashing" && fail "the crashed program ended normally"
reports="$XDG_DATA_HOME/Brenvik Software/Horalux/crash"
ls "$reports"/new/horalux-*.txt >/dev/null || fail "no crash report was written"
grep -q "signal: 11 SIGSEGV" "$reports"/new/horalux-*.txt || fail "the report does not name the signal"
launch after "$BIN/horalux"
# Titled in the program's language, which the system's language chose.
if [ "$(store query "$ROOT" | sed -n 's/^Language	string	//p')" = english ]; then title="Horalux - Error report"; else title="Horalux - Fehlerreport"; fi
wait_until 10 windows_of "$after" "$title" || fail "the next start did not tell about the report"
ls "$reports"/horalux-*.txt >/dev/null || fail "the report was not moved out of new/"
"$BIN/horalux" /exit
wait "$after"

echo "- a store file that is not a database: message, non-zero exit, file untouched"
printf 'not a database, just some notes\n' >"$STORE_FILE"
cp "$STORE_FILE" "$WORK/before"
rm -f "$STORE_FILE"-wal "$STORE_FILE"-shm
launch broken "$BIN/horalux"
wait_until 10 windows_of "$broken" Horalux || fail "no message about the broken store"
press_return_in "$(windows_of "$broken" Horalux | head -1)"
status=0
wait "$broken" || status=$?
[ "$status" -ne 0 ] || fail "a broken store ended with exit code 0"
cmp -s "$STORE_FILE" "$WORK/before" || fail "the broken store file was changed"

echo "PASS"
