#!/usr/bin/env bash
# The program in English from its start, every page on screen (screenshots written to
# build/screenshots/lang, or to $SHOTS), then German chosen on the settings page from the keyboard:
# the whole window is German at once and the settings page stays open.
BIN=$1
. "$(dirname "$0")/../support/accessibility.sh"
SHOTS=${SHOTS:-$BIN/../screenshots/lang}
mkdir -p "$SHOTS"

window_listed() { atspi windows "$app" | grep -q ' "Horalux"$'; }
showing() { atspi find "$app" "$@" 2>/dev/null; }
language_stored() { store query "$ROOT" | grep -q "^Language	string	$1\$"; }
shot() {
  sleep 0.4  # the page paints before it is taken
  import -window "$window" "$SHOTS/$1.png"
}
press() { atspi press "$app" "$@" >/dev/null || fail "cannot press $*"; }

store add "$ROOT" Language string english
store add "$ROOT\\Tasks\\Dentist" NextExec datetime 0
launch app "$BIN/horalux"
wait_until 10 windows_of "$app" Horalux || fail "no window"
wait_until 10 window_listed || fail "the window is not on the accessibility bus"
window=$(windows_of "$app" Horalux | head -1)

echo "- every page in English"
showing "push button" Start || fail "the countdown page is not in English"
shot english-1-countdown
press "page tab" "Task list"
wait_until 5 showing "push button" Add || fail "the task list is not in English"
shot english-2-tasklist
press "push button" Add
wait_until 5 showing "push button" Next || fail "the wizard's first step is not in English"
shot english-3-wizard-step1
press "push button" Next
wait_until 5 showing "push button" Finish || fail "the wizard's second step is not in English"
shot english-4-wizard-step2
press "push button" Back
wait_until 5 showing "push button" Cancel || fail "Back did not return to the first step"
press "push button" Cancel
press "page tab" Settings
wait_until 5 showing "check box" "Check for a new version at startup" || fail "the settings page is not in English"
shot english-5-settings
problems=$(atspi unnamed "$app" label) || fail "what a screen reader cannot tell apart on the settings page:"$'\n'"$problems"

echo "- German chosen from the keyboard: the whole window changes at once, the page stays"
# From the keyboard alone: Tab to the language list (a list is read by its caption).
tab_to "$app" "$window" 'combo box "Program language"'
# Up or Down, whichever way deutsch lies: the second key only when the first has left english
# chosen, else it would choose english again. Chosen, it renames the list in German.
for key in Up Down; do
  xdotool key "$key"
  wait_until 5 focus_moved_from "$app" 'combo box "Program language"' && break
done
wait_until 15 showing "page tab" Einstellungen || fail "choosing deutsch left the tabs in English"
for entry in "page tab|Einmalige Aufgabe" "page tab|Aufgabenliste" "push button|Minimieren" \
  "push button|In den Infobereich schließen" "link|Horalux im Web" \
  "check box|Bei Programmstart auf neue Version prüfen" "check box|Programmfenster minimiert starten" \
  "check box|Erinnerungen auch als Desktop-Benachrichtigung zeigen"; do
  showing "${entry%%|*}" "${entry#*|}" || fail "no ${entry%%|*} \"${entry#*|}\" after choosing deutsch"
done
showing "combo box" Programmsprache || fail "the settings page did not stay open with deutsch chosen"
wait_until 15 language_stored deutsch || fail "deutsch was not stored"
shot deutsch-5-settings
press "page tab" Aufgabenliste
wait_until 5 showing "push button" Hinzufügen || fail "the task list is not German"
shot deutsch-2-tasklist

"$BIN/horalux" /exit
wait "$app"
echo "screenshots in $SHOTS"
echo "PASS"
