#!/usr/bin/env bash
# The single instance and the message socket against what may lie in the runtime folder: a lock
# that cannot be taken ends every start with a message and a failure, never with two running
# programs or a silent end; what other users or ended programs left there does not get in the way.
BIN=$1
. "$(dirname "$0")/../support/harness.sh"

RUN=$XDG_RUNTIME_DIR/horalux
mkdir -m 700 "$RUN"

echo "- a folder in the lock's place: /exit says why on stderr and fails, without a dialog"
mkdir "$RUN/instance.lock"
status=0
timeout 20 "$BIN/horalux" /exit 2>"$WORK/stderr" || status=$?
[ "$status" -eq 1 ] || fail "/exit ended with $status: $(cat "$WORK/stderr")"
grep -q "instance.lock" "$WORK/stderr" || fail "stderr does not name the lock file: $(cat "$WORK/stderr")"

echo "- a folder in the lock's place: two starts both show the reason and fail, neither runs"
launch one "$BIN/horalux" 2>"$WORK/one.stderr"
launch two "$BIN/horalux" 2>"$WORK/two.stderr"
for pid in "$one" "$two"; do
  wait_until 10 windows_of "$pid" Horalux || fail "start $pid shows nothing"
done
! store query "$ROOT" >/dev/null 2>&1 || fail "a start went on as the running program: $(store query "$ROOT")"
for pid in "$one" "$two"; do
  press_return_in "$(windows_of "$pid" Horalux | head -1)"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "start $pid ended with $status"
done
grep -q "instance.lock" "$WORK/one.stderr" || fail "stderr does not name the lock file: $(cat "$WORK/one.stderr")"
rmdir "$RUN/instance.lock"

echo "- a symbolic link in the lock's place is not followed"
ln -s "$WORK/elsewhere" "$RUN/instance.lock"
status=0
timeout 20 "$BIN/horalux" /exit 2>"$WORK/stderr" || status=$?
[ "$status" -eq 1 ] || fail "/exit ended with $status: $(cat "$WORK/stderr")"
[ ! -e "$WORK/elsewhere" ] || fail "the link was followed and its target created"
rm "$RUN/instance.lock"

if [ "$(id -u)" -eq 0 ]; then
  echo "- a lock file of another user, locked, in a folder open to all: removed, and the start runs"
  chmod 777 "$RUN"
  touch "$RUN/instance.lock"
  chown 65534:65534 "$RUN/instance.lock"
  exec 9<>"$RUN/instance.lock"
  flock -n 9 || fail "the planted lock file could not be locked"
  launch first "$BIN/horalux"
  wait_until 10 main_window_shown || fail "no window: the start took the planted lock for a running program"
  [ "$(stat -c %u "$RUN/instance.lock")" = "$(id -u)" ] || fail "the lock file of another user is still there"
  [ "$(stat -c %a "$RUN")" = 700 ] || fail "the runtime folder is still open to others"
  "$BIN/horalux" || fail "the second start ended with $?"
  [ "$(running "$BIN/horalux")" -eq 1 ] || fail "a second program runs beside the first"
  "$BIN/horalux" /exit
  wait "$first" || fail "the first program ended with $?"
  exec 9>&-
else
  echo "- (a lock file of another user: needs root, left out)"
fi

echo "- a killed program's socket is removed by the next start"
launch killed "$BIN/horalux"
wait_until 10 test -S "$RUN/$killed.sock" || fail "no socket for $killed"
wait_until 10 main_window_shown || fail "no window after the start"
kill -KILL "$killed"
{ wait "$killed"; } 2>/dev/null || true
[ -S "$RUN/$killed.sock" ] || fail "the killed program left no socket, so this proves nothing"
launch next "$BIN/horalux"
wait_until 10 test -S "$RUN/$next.sock" || fail "no socket for $next"
[ ! -e "$RUN/$killed.sock" ] || fail "the socket of the killed program is still there"
"$BIN/horalux" /exit
wait "$next" || fail "the program ended with $?"

echo "- an empty folder at the socket path is cleared: /exit reaches the program"
# The shell plants the folder for its own process id, which horalux keeps through exec.
launch planted bash -c 'mkdir "$0/$$.sock" && exec "$1"' "$RUN" "$BIN/horalux"
wait_until 10 main_window_shown || fail "no window after the start"
wait_until 10 test -S "$RUN/$planted.sock" || fail "the folder at the socket path was not replaced by a socket"
"$BIN/horalux" /exit
wait_until 10 bash -c "! kill -0 $planted" || fail "/exit did not reach the program"
wait "$planted" || fail "the program ended with $?"

echo "- a folder with something in it at the socket path: the program runs and says it cannot be reached"
launch blocked bash -c 'mkdir -p "$0/$$.sock/inside" && exec "$1"' "$RUN" "$BIN/horalux" 2>"$WORK/blocked.stderr"
wait_until 10 main_window_shown || fail "no window after the start"
wait_until 10 grep -q "$blocked.sock" "$WORK/blocked.stderr" || fail "stderr says nothing: $(cat "$WORK/blocked.stderr")"
grep -q "Nachrichten" "$WORK/blocked.stderr" || fail "stderr does not say what is lost: $(cat "$WORK/blocked.stderr")"
# The same report goes to the user as a balloon at the tray icon, which trayer shows.
[ -d "$RUN/$blocked.sock/inside" ] || fail "what was found at the socket path was removed"
kill -TERM "$blocked"
wait "$blocked" || true

echo "PASS"
