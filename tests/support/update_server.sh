# The test update server for the end-to-end tests and benchmarks (sourced after harness.sh).
#
#   update_server_start [foreign]   makes keys and certificates in $WORK/update and starts the
#                                   server; exports HORALUX_UPDATE_SERVER (https://127.0.0.1:PORT),
#                                   HORALUX_UPDATE_CA (the authority the program trusts) and
#                                   HORALUX_UPDATE_TEST_KEY (the raw Ed25519 public key, 64 hex
#                                   digits); sets UPDATE_ROOT, the folder it serves. With `foreign`
#                                   the server's certificate comes from an authority the program
#                                   is not told about.
#   update_serve NAME FILE          serves a copy of FILE as /NAME
#   update_sign NAME|FILE           signs a served file (or any file) into /NAME.sig
#   update_behaviour JSON           how the server answers, per path (see update_server.py)
#   update_requests                 the requests so far, one JSON line each
#   stand_in_installer OUT RECORD SIZE
#                                   an installer of exactly SIZE bytes that only writes its
#                                   arguments, one a line, to RECORD
#
# The server ends with the other processes the script launched.

UPDATE_SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

update_server_start() {
  local materials=$WORK/update/materials
  UPDATE_ROOT=$WORK/update/root
  mkdir -p "$UPDATE_ROOT"
  bash "$UPDATE_SUPPORT/update_materials.sh" "$materials" "$@" || fail "no keys or certificates for the update server"
  UPDATE_SIGN_KEY=$materials/sign.key

  rm -f "$WORK/update/port"
  launch UPDATE_SERVER_PID python3 "$UPDATE_SUPPORT/update_server.py" --root "$UPDATE_ROOT" \
    --cert "$materials/server.pem" --key "$materials/server.key" --port-file "$WORK/update/port"
  wait_until 10 test -s "$WORK/update/port" || fail "the update server did not start"

  export HORALUX_UPDATE_SERVER=https://127.0.0.1:$(<"$WORK/update/port")
  export HORALUX_UPDATE_CA=$materials/ca.pem
  HORALUX_UPDATE_TEST_KEY=$(od -An -v -tx1 "$materials/public.key" | tr -d ' \n')
  export HORALUX_UPDATE_TEST_KEY
}

# Files appear whole: a request never finds one half copied.
update_serve() {
  cp "$2" "$UPDATE_ROOT/.$1.part" && mv -f "$UPDATE_ROOT/.$1.part" "$UPDATE_ROOT/$1"
}

update_sign() {
  local file=$1
  [[ $file != */* && -e $UPDATE_ROOT/$file ]] && file=$UPDATE_ROOT/$file
  openssl pkeyutl -sign -rawin -inkey "$UPDATE_SIGN_KEY" -in "$file" -out "$UPDATE_ROOT/.sig.part" &&
    mv -f "$UPDATE_ROOT/.sig.part" "$UPDATE_ROOT/$(basename "$file").sig"
}

# The server reads the file at every request, so it changes in one step and never holds a typo.
update_behaviour() {
  python3 -c 'import json, sys; json.loads(sys.argv[1])' "$1" 2>/dev/null || fail "not JSON: $1"
  printf '%s\n' "$1" >"$UPDATE_ROOT/.behaviour.part" &&
    mv -f "$UPDATE_ROOT/.behaviour.part" "$UPDATE_ROOT/behaviour.json"
}

update_requests() {
  cat "$UPDATE_ROOT/requests.log" 2>/dev/null || true
}

# The script records its arguments in a file of its own and moves it to RECORD, so that RECORD,
# once there, is complete. Everything after `exit` is padding the shell never reads: one comment
# line of '#', as long as the size asks.
stand_in_installer() {
  local out=$1 record=$2 size=$3 head pad
  head="#!/bin/sh
# Stands in for the installer: writes its arguments, one a line, to a record and ends.
record='${record//\'/\'\\\'\'}'
for argument in \"\$@\"; do printf '%s\\n' \"\$argument\"; done >\"\$record.\$\$\" &&
  mv -f \"\$record.\$\$\" \"\$record\"
exit 0
"
  pad=$((size - $(printf '%s' "$head" | wc -c)))
  ((pad >= 0)) || fail "an installer of $size bytes cannot hold its own script"
  {
    printf '%s' "$head"
    if ((pad > 0)); then
      head -c $((pad - 1)) /dev/zero | tr '\0' '#'
      printf '\n'
    fi
  } >"$out"
  chmod +x "$out"
}
