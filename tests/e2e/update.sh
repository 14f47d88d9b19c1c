#!/usr/bin/env bash
# Updates as a user meets them, against an HTTPS server of the test's own on 127.0.0.1: the newer
# version announced at start, the update page, a download whose signature does not hold (a
# message, nothing started, nothing left), a download cancelled half-way (nothing left), a signed
# one that starts the installer with its switches and ends the program, and the balloon of a
# program waiting in the tray. Screenshots go to build/screenshots/update, or to $SHOTS.
BIN=$1
[ -n "${TRACE:-}" ] && set -x
. "$(dirname "$0")/../support/accessibility.sh"
. "$(dirname "$0")/../support/update_server.sh"
SHOTS=${SHOTS:-$BIN/../screenshots/update}
mkdir -p "$SHOTS"
PROGRAM=$BIN/horalux-test-updates
[ -x "$PROGRAM" ] || fail "no $PROGRAM: build first"
DATA="$XDG_DATA_HOME/Brenvik Software/Horalux"
RECORD=$WORK/installer-arguments

showing() { atspi find "$app" "$@" 2>/dev/null; }
press() { atspi press "$app" "$@" >/dev/null || fail "cannot press $*"; }
shot() {
  sleep 0.4  # the page paints before it is taken
  import -window root "$SHOTS/$1.png"
}
checks() { update_requests | grep -c '"path": *"/update.ini"' || true; }
checks_above() { [ "$(checks)" -gt "$1" ]; }
# dumped TEXT: whether what the program shows now holds TEXT (read whole, so no pipe closes early)
dumped() {
  local tree
  tree=$(atspi dump "$app") && grep -qF "$1" <<<"$tree"
}

update_server_start
printf '[data]\nVersion=1.0.0.1\nSize=5120\n' >"$WORK/update.ini"
update_serve update.ini "$WORK/update.ini"
stand_in_installer "$WORK/setup.run" "$RECORD" 3000000
update_serve horalux-setup.run "$WORK/setup.run"
head -c 64 /dev/urandom >"$WORK/wrong.sig"
update_serve horalux-setup.run.sig "$WORK/wrong.sig"

store add "$ROOT" Language string deutsch
launch app "$PROGRAM"
wait_until 10 windows_of "$app" Horalux || fail "no window"

echo "- the check at start announces the newer version at the bottom of the window"
wait_until 10 showing link "      Neue Version verfügbar!" || fail "no note of the newer version: $(atspi dump "$app")"
showing "push button" "Neue Version verfügbar!" || fail "the update picture is not shown"
shot 1-announced

echo "- the update page shows both versions"
press link "      Neue Version verfügbar!"
wait_until 10 showing label "1.001" || fail "the available version is not shown: $(atspi dump "$app")"
showing label "1.000" || fail "the installed version is not shown"
showing label "Es ist eine neuere Version verfügbar!" || fail "the page does not say that a newer version exists"
shot 2-update-page
problems=$(atspi unnamed "$app" label) || fail "what a screen reader cannot tell apart on the update page:"$'\n'"$problems"

echo "- a signature that does not hold: a message, nothing started, no file left, still running"
press "push button" Download
wait_until 20 showing label "Der Download ist fehlgeschlagen!" || fail "no message: $(atspi dump "$app")"
shot 3-bad-signature
[ ! -e "$DATA/horalux-setup.run" ] || fail "the file that failed is still there"
[ ! -e "$RECORD" ] || fail "the installer was started: $(cat "$RECORD")"
kill -0 "$app" || fail "the program ended"
press "push button" OK
wait_until 10 showing "push button" Download || fail "the button does not offer the download again"

echo "- cancelled half-way: no message, the button says Download again, and the page checks again"
update_sign horalux-setup.run
# 80 blocks half a second apart: the cancel comes long before the end, also in a slow build.
update_behaviour '{"/horalux-setup.run": {"chunk_delay_ms": 500}}'
before=$(checks)
press "push button" Download
wait_until 20 dumped ' KB von 5120 heruntergeladen...' || fail "no progress: $(atspi dump "$app")"
shot 4-downloading
press "push button" Abbrechen
wait_until 10 showing "push button" Download || fail "the button still cancels"
wait_until 10 checks_above "$before" || fail "no new check after the cancel"
sleep 0.5
showing label "Der Download ist fehlgeschlagen!" && fail "a cancel is no failure"
[ ! -e "$DATA/horalux-setup.run" ] || fail "the cancelled download left its file"
[ ! -e "$RECORD" ] || fail "the installer was started"

echo "- a signed installer, from the keyboard: it starts with its switches, and the program ends"
update_behaviour '{}'
tab_to "$app" "$(windows_of "$app" Horalux | head -1)" 'push button "Download"'
xdotool key space
wait_until 30 bash -c "! kill -0 $app 2>/dev/null" || fail "the program still runs"
wait "$app" || fail "the program ended with $?"
wait_until 10 test -s "$RECORD" || fail "the installer did not run"
[ "$(cat "$RECORD")" = $'/SP-\n/silent\n/noicons' ] || fail "the installer got: $(cat "$RECORD")"

echo "- waiting in the tray, a newer version shows as a balloon"
store add "$ROOT" StartMinimized bool true
launch app "$PROGRAM"
wait_until 10 checks_above "$((before + 1))" || fail "no check at start: $(update_requests)"
wait_until 10 dumped 'Es ist eine neuere Version von Horalux verfügbar!' || fail "no balloon: $(atspi dump "$app")"
shot 5-balloon
main_window_hidden || fail "the window came out of the tray"

echo "PASS"
