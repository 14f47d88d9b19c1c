#!/usr/bin/env bash
# The language at start: a stored name in any case, a name without a file, a name of what is no
# language file or lies elsewhere, no files at all.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

# start_and_read_language [VAR=VALUE...]: starts horalux with that environment, waits for its
# window, ends it and prints the stored "Language".
start_and_read_language() {
  local pid
  launch pid env "$@" "$BIN/horalux"
  wait_until 10 main_window_shown || fail "no window"
  "$BIN/horalux" /exit
  wait "$pid"
  store query "$ROOT" | sed -n 's/^Language	string	//p'
}

echo "- the first start chooses by the system language"
[ "$(start_and_read_language LANG=de_AT.UTF-8 LC_ALL=de_AT.UTF-8)" = deutsch ] || fail "de_AT did not give deutsch"

echo "- a stored name is used in lower case"
store add "$ROOT" Language string English
[ "$(start_and_read_language)" = english ] || fail "English was not stored as english"

echo "- a stored language without a file falls back to German"
store add "$ROOT" Language string klingonisch
[ "$(start_and_read_language)" = deutsch ] || fail "a language without a file was kept"

echo "- what is no language file beside the programs, or lies elsewhere, is never read"
# A folder of programs of its own: a named pipe and a link to a device named like language files,
# and a language file outside the folder that a stored name with a path would reach.
mkdir -p "$WORK/odd" "$WORK/outside"
cp "$BIN/horalux" "$BIN/deutsch.ini" "$BIN/english.ini" "$WORK/odd/"
mkfifo "$WORK/odd/pipe.ini"
ln -s /dev/zero "$WORK/odd/zero.ini"
cp "$BIN/english.ini" "$WORK/outside/evil.ini"
for language in pipe zero ../outside/evil "$WORK/outside/evil"; do
  store add "$ROOT" Language string "$language"
  launch odd "$WORK/odd/horalux"
  wait_until 5 windows_of "$odd" Horalux || fail "no window within 5 s with the language $language"
  "$WORK/odd/horalux" /exit
  wait "$odd"
  store query "$ROOT" | grep -q "^Language	string	deutsch\$" || fail "the language $language was not replaced by deutsch"
done

echo "- a start that cannot run says so in the chosen language"
# A runtime folder that cannot be made: a file lies where it belongs.
mkdir -p "$WORK/blocked"
touch "$WORK/blocked/horalux"
for case in "english:Horalux cannot create its runtime folder:" "deutsch:Horalux kann seinen Laufzeitordner nicht anlegen:"; do
  store add "$ROOT" Language string "${case%%:*}"
  status=0
  XDG_RUNTIME_DIR="$WORK/blocked" "$BIN/horalux" /exit 2>"$WORK/refusal.txt" || status=$?
  [ "$status" -ne 0 ] || fail "a start without its runtime folder ended with exit code 0"
  grep -qF "${case#*:}" "$WORK/refusal.txt" || fail "the refusal in ${case%%:*} was: $(cat "$WORK/refusal.txt")"
done

echo "- without any language file: a warning, then the program ends with an error"
mkdir -p "$WORK/bare"
cp "$BIN/horalux" "$WORK/bare/"
launch bare "$WORK/bare/horalux"
wait_until 10 windows_of "$bare" Horalux || fail "no warning about the missing language files"
sleep 0.3
xdotool search --onlyvisible --pid "$bare" --name '^Horalux$' >/dev/null || fail "the warning vanished"
press_return_in "$(windows_of "$bare" Horalux | head -1)"
status=0
wait "$bare" || status=$?
[ "$status" -ne 0 ] || fail "missing language files ended with exit code 0"
store query "$ROOT" | grep -q "^Language	string	deutsch\$" || fail "deutsch was not stored"

echo "PASS"
