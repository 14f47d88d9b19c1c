# The harness for tests that read the programs through the accessibility layer, as a screen
# reader does (sourced in place of harness.sh, which it sources).
#
# The script runs again on a session bus of its own, with an accessibility bus and its registry
# of its own, so that it depends on no desktop session and sees no other program: only what it
# starts itself. Then it has what harness.sh gives, and `atspi COMMAND PID ...` to read and drive
# a program (see atspi_tree.py for the commands).

if [ -z "${HORALUX_TEST_SESSION_BUS:-}" ]; then
  for tool in dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "no $tool: install what scripts/setup lists" >&2; exit 2; }
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no pyatspi: install what scripts/setup lists" >&2; exit 2; }
  HORALUX_TEST_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

. "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

ATSPI_TREE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_tree.py

# The toolkit connects to the accessibility bus only when something asks for it (a screen reader
# says so through the bus); nothing does here, so it is told to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

bus_has() { dbus-send "$1" --print-reply=literal --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$2" | grep -q true; }

# Starts the accessibility bus as a desktop session does, and its registry on it. The launcher
# runs without the display: on it, it would leave the bus address on the root window, where
# programs of other runs on the same display would find it. Programs find the bus through the
# session bus; the address is not exported, because a program that finds it in the environment
# connects before it can announce itself and is never listed.
start_accessibility_bus() {
  local launcher reply
  launch launcher env -u DISPLAY /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_until 10 bus_has --session org.a11y.Bus || fail "the accessibility bus launcher did not start"
  reply=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress) ||
    fail "no address of the accessibility bus"
  ATSPI_BUS=$(tr -d ' \n' <<<"$reply")
  dbus-send "--bus=$ATSPI_BUS" --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.StartServiceByName string:org.a11y.atspi.Registry uint32:0 >/dev/null ||
    fail "the accessibility registry did not start"
  wait_until 10 bus_has "--bus=$ATSPI_BUS" org.a11y.atspi.Registry || fail "the accessibility registry did not start"
}

atspi() { AT_SPI_BUS_ADDRESS=$ATSPI_BUS /usr/bin/python3 -B "$ATSPI_TREE" "$@"; }

# atspi_state_has PID ROLE NAME STATE: whether that object is in that state now.
atspi_state_has() {
  local states
  states=$(atspi state "$1" "$2" "$3") || return 1
  [[ " $states " == *" $4 "* ]]
}

# atspi_text_is PID ROLE NAME TEXT: whether that object holds that text now. Keys typed go through
# the display, actions through the accessibility bus: an action may overtake keys typed before it,
# so a test waits for what it typed to arrive before it acts on it.
atspi_text_is() { [ "$(atspi text "$1" "$2" "$3")" = "$4" ]; }

# tab_to PID WINDOW DESCRIPTION: presses Tab in that window until the focus is on the object a
# screen reader describes so (`atspi focused`, e.g. 'combo box "english"'), as a keyboard user
# does; fails after 40 presses, naming where the focus went. Each Tab is waited for until the focus
# has moved: a Tab pressed while the one before is still on its way would step past the object.
tab_to() {
  local before path=""
  xdotool windowactivate --sync "$2" >/dev/null 2>&1 || true
  for _ in $(seq 40); do
    before=$(atspi focused "$1" 2>/dev/null) || true
    [ "$before" = "$3" ] && return 0
    path+=$'\n'"$before"
    xdotool key Tab
    wait_until 15 focus_moved_from "$1" "$before" || fail "Tab did not move the focus from $before"
  done
  fail "Tab never reached $3; the focus went through:$path"
}
focus_moved_from() { [ "$(atspi focused "$1" 2>/dev/null)" != "$2" ]; }

start_accessibility_bus
