#!/usr/bin/env bash
# The main window as a screen reader meets it: every control has a role and a name; the tabs, a
# check box and the countdown work through the actions the accessibility layer offers; and the
# countdown starts and the tabs turn from the keyboard alone. The listing of the window is printed
# and written to build/screenshots/accessibility-main.txt, beside the screenshots.
BIN=$1
. "$(dirname "$0")/../support/accessibility.sh"
SINGLE="$ROOT\\Single"
FETCH="Aufgabe nachholen, falls Erinnerung nicht pünktlich erfolgen kann"

# The role whose objects need no name of their own: text, which a screen reader reads as it stands.
# Every other showing object is a control and needs a name; a role-less one that holds no other
# (a picture-button that says nothing of itself) fails whatever its name, and one that holds
# others is a container, which a screen reader passes through.
READ_AS_TEXT=(label)

window_listed() { atspi windows "$app" | grep -q ' "Horalux"$'; }

# What a screen reader must be told the controls are: by kind, one of each and those the checks
# below drive. A picture that works as a link is a link, not text.
EXPECTED=(
  "page tab|Einmalige Aufgabe"
  "page tab|Aufgabenliste"
  "page tab|Einstellungen"
  "push button|Minimieren"
  "push button|In den Infobereich schließen"
  "push button|Starten"
  "push button|Stoppen"
  "check box|Hinweisfenster"
  "check box|$FETCH"
  "link|Horalux im Web"
  "label|Verbleibende Zeit: 00:00:00"
)

start_app() {
  store add "$ROOT" Language string deutsch
  store add "$ROOT\\Tasks\\Arzt" NextExec datetime "2030-01-01 09:00:00.000"
  launch app "$BIN/horalux"
  wait_until 10 windows_of "$app" Horalux || fail "no window"
  wait_until 10 window_listed || fail "the window is not on the accessibility bus"
}

stop_app() {
  "$BIN/horalux" /exit
  wait "$app"
}

exec_is_zero() { store query "$SINGLE" | grep -q "^Exec	datetime	0\$"; }
exec_is_set() { store query "$SINGLE" | grep -q "^Exec	datetime	[1-9]"; }
is_down() { atspi_state_has "$app" "$1" "$2" checked || atspi_state_has "$app" "$1" "$2" pressed; }
showing() { atspi find "$app" "$@" 2>/dev/null; }
not_showing() { ! showing "$@"; }

start_app

echo "- every showing control of the main window has a role and a name"
SHOTS=$BIN/../screenshots
mkdir -p "$SHOTS"
atspi dump "$app" | tee "$SHOTS/accessibility-main.txt"
problems=()
[ "$(atspi windows "$app")" = 'frame "Horalux"' ] || problems+=("the window is a $(atspi windows "$app"), not a frame")
for entry in "${EXPECTED[@]}"; do
  grep -qF "${entry%%|*} \"${entry#*|}\" [" "$SHOTS/accessibility-main.txt" ||
    problems+=("no ${entry%%|*} \"${entry#*|}\"")
done
mapfile -t -O "${#problems[@]}" problems < <(atspi unnamed "$app" "${READ_AS_TEXT[@]}")
((${#problems[@]} == 0)) || fail "what a screen reader cannot tell apart:$(printf '\n  %s' "${problems[@]}")"

echo "- the tabs through their action: the task list shows, its tab is down and the other is not;"
echo "  the list's rows show with it and only with it"
is_down "page tab" "Einmalige Aufgabe" || fail "the first tab is not down at start"
showing "push button" Starten || fail "the countdown panel is not shown at start"
atspi hidden "$app" "table cell" Arzt || fail "a row of the hidden task list is showing"
atspi press "$app" "page tab" Aufgabenliste >/dev/null || fail "the task list tab has no action"
wait_until 5 is_down "page tab" Aufgabenliste || fail "the task list tab is not down after its action"
is_down "page tab" "Einmalige Aufgabe" && fail "the first tab stayed down beside the task list tab"
wait_until 5 not_showing "push button" Starten ||
  fail "the countdown panel is still shown beside the task list"
showing "table cell" Arzt || fail "the task list's row is not showing on its page"
atspi press "$app" "page tab" "Einmalige Aufgabe" >/dev/null || fail "the first tab has no action"
wait_until 5 showing "push button" Starten || fail "the countdown panel did not come back with its tab"
atspi hidden "$app" "table cell" Arzt || fail "a row of the task list stays showing after its page has gone"
is_down "page tab" Aufgabenliste && fail "the task list tab stayed down"

echo "- the catch-up check box toggles through its action, and back"
before=$(atspi_state_has "$app" "check box" "$FETCH" checked && echo checked || echo unchecked)
atspi press "$app" "check box" "$FETCH" >/dev/null || fail "the catch-up check box has no action"
after=$(atspi_state_has "$app" "check box" "$FETCH" checked && echo checked || echo unchecked)
[ "$before" != "$after" ] || fail "the catch-up check box stayed $before after its action"
atspi press "$app" "check box" "$FETCH" >/dev/null
again=$(atspi_state_has "$app" "check box" "$FETCH" checked && echo checked || echo unchecked)
[ "$again" = "$before" ] || fail "the catch-up check box did not return to $before"

echo "- Starten through its action starts the countdown; Stoppen becomes usable"
exec_is_set && fail "a countdown runs before Start"
atspi_state_has "$app" "push button" Stoppen enabled && fail "Stoppen is usable before Start"
atspi press "$app" "push button" Starten >/dev/null || fail "Starten has no action"
wait_until 5 exec_is_set || fail "Start through its action stored no countdown: $(store query "$SINGLE" 2>&1)"
wait_until 5 atspi_state_has "$app" "push button" Stoppen enabled || fail "Stoppen is not usable while counting down"
atspi press "$app" "push button" Stoppen >/dev/null || fail "Stoppen has no action"
wait_until 5 exec_is_zero || fail "Stop through its action left the countdown stored"
stop_app

echo "- from the keyboard alone: Tab to Starten, Space starts the countdown, Ctrl+Tab turns the tabs"
start_app
window=$(windows_of "$app" Horalux | head -1)
tab_to "$app" "$window" 'push button "Starten"'
xdotool key space
wait_until 5 exec_is_set || fail "Space on Starten stored no countdown: $(store query "$SINGLE" 2>&1)"
xdotool key ctrl+Tab
wait_until 5 is_down "page tab" Aufgabenliste || fail "Ctrl+Tab did not turn to the task list"
xdotool key ctrl+shift+Tab
wait_until 5 is_down "page tab" "Einmalige Aufgabe" || fail "Ctrl+Shift+Tab did not turn back to the first tab"
xdotool key ctrl+Prior
wait_until 5 is_down "page tab" "Einstellungen" || fail "Ctrl+PageUp did not turn back to the last tab"
stop_app
echo "PASS"
