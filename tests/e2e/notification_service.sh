# A session bus of the script's own with dunst as its notification service, and what was said on
# it (sourced after harness.sh). The bus starts no service on demand: dunst, or whatever the script
# puts in its place, is the only one, and a test without one has none.
#
# start_session_bus: starts the bus and exports its address; dbus-monitor writes every call of the
#   notification interface, and every signal, to $WORK/bus.log.
# start_dunst [full|no]: dunst with that markup setting; its context menu picks the action that
#   `choose_action LABEL` names.
# notify_calls: each Notify call on the bus so far, one line each, its arguments in order.

start_session_bus() {
  cat >"$WORK/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  local bus
  launch bus dbus-daemon --config-file="$WORK/bus.conf" --nofork --print-address=1 >"$WORK/bus.address" 2>"$WORK/bus.errors"
  wait_until 10 test -s "$WORK/bus.address" || fail "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.address")
  local monitor
  launch monitor dbus-monitor "interface='org.freedesktop.Notifications'" >"$WORK/bus.log" 2>&1
  wait_until 10 grep -q NameAcquired "$WORK/bus.log" || fail "dbus-monitor did not start"
}

service_up() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
  string:org.freedesktop.Notifications | grep -q true; }

start_dunst() {
  printf '[global]\n    dmenu = %s\n    markup = %s\n' "$(dirname "${BASH_SOURCE[0]}")/notification_pick.sh" "${1:-full}" \
    >"$WORK/dunstrc"
  launch DUNST dunst -config "$WORK/dunstrc" 2>"$WORK/dunst.log"
  wait_until 10 service_up || fail "dunst did not take the notification service: $(cat "$WORK/dunst.log")"
}

stop_dunst() {
  kill "$DUNST"
  wait "$DUNST" || true
  wait_until 10 bash -c '! dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true' ||
    fail "dunst did not leave the bus"
}

# choose_action LABEL: opens dunst's context menu, where the pick script takes the line of LABEL.
choose_action() {
  printf '%s' "$1" >"$WORK/wanted-action"
  dunstctl context
}

displayed() { dunstctl count displayed; }

notify_calls() {
  awk '/^[a-z]/ { if (call) print line; call = /member=Notify$/; line = "" }
       call && /^ / { gsub(/^ +| +$/, ""); gsub(/  +/, " "); line = line (line == "" ? "" : " ") $0 }
       END { if (call) print line }' "$WORK/bus.log"
}
