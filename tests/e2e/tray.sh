#!/usr/bin/env bash
# The tray as KDE Plasma, GNOME with its tray extension and most panels offer it: a
# StatusNotifierItem host on the session bus, which works alike on X11 and on Wayland. The icon
# registers and shows in the host, a click on it and "Anzeigen" bring the hidden window back,
# "Beenden" ends the program, the menu speaks the program language, the balloons of the first hide
# and of a newer version come as desktop notifications, and without a tray there is no balloon.
#
# The script runs again on an X display and a session bus of its own: the display has no XEmbed
# tray, so every icon it sees is a StatusNotifierItem, and no other program's icons or
# notifications reach the bus.
BIN=$1

if [ -z "${HORALUX_TRAY_SESSION:-}" ]; then
  for tool in Xvfb openbox dbus-run-session dbus-send dbus-monitor status-notifier-watcher \
    gtk-sni-tray-standalone dunst xdotool import; do
    command -v "$tool" >/dev/null || { echo "no $tool: install what scripts/setup lists" >&2; exit 2; }
  done
  number_file=$(mktemp /tmp/horalux-tray-display-XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb"; rm -f "$number_file"' EXIT
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  [ -s "$number_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$number_file")" HORALUX_TRAY_SESSION=1 dbus-run-session -- bash "$0" "$@"
  exit $?
fi

. "$(dirname "$0")/../support/harness.sh"
. "$(dirname "$0")/../support/update_server.sh"

WATCHER=org.kde.StatusNotifierWatcher
# The host is a GTK program: it stays off the accessibility bus, which nothing here would end.
export NO_AT_BRIDGE=1

bus_has() { dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q true; }
watcher_property() {
  dbus-send --session --print-reply=literal --dest=$WATCHER /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:$WATCHER "string:$1"
}
host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q true; }
no_items() { ! watcher_property RegisteredStatusNotifierItems | grep -q ':'; }

# item_of PID: the bus name of the item that process registered with the watcher.
item_of() {
  local item owner
  for item in $(watcher_property RegisteredStatusNotifierItems | grep -o '[^ ]*'); do
    item=${item%%/*}
    [ "$item" = array ] || [ "$item" = "[" ] || [ "$item" = "]" ] && continue
    owner=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$item" 2>/dev/null | grep -o '[0-9]*$') || continue
    [ "$owner" = "$1" ] && { echo "$item"; return 0; }
  done
  return 1
}
registered() { item_of "$1" >/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# menu_entries ITEM: "ID LABEL" for each entry of the item's menu, as the host reads it.
menu_entries() {
  local path
  path=$(dbus-send --session --print-reply=literal --dest="$1" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Menu | grep -o '/[^ ]*')
  dbus-send --session --print-reply --dest="$1" "$path" com.canonical.dbusmenu.GetLayout \
    int32:0 int32:-1 array:string:label |
    awk '/int32 /{id=$2} /string "label"/{getline; sub(/^[^"]*"/, ""); sub(/"$/, ""); print id, $0}'
}

# click_menu ITEM LABEL: what the host sends when the user picks that entry.
click_menu() {
  local id path
  id=$(menu_entries "$1" | awk -v label="$2" '{n=$1; $1=""} substr($0, 2) == label {print n}')
  [ -n "$id" ] || fail "the menu has no entry \"$2\": $(menu_entries "$1")"
  path=$(dbus-send --session --print-reply=literal --dest="$1" /StatusNotifierItem \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Menu | grep -o '/[^ ]*')
  dbus-send --session --print-reply --dest="$1" "$path" com.canonical.dbusmenu.Event \
    "int32:$id" string:clicked variant:int32:0 uint32:0 >/dev/null
}

hide_with_close_button() {
  local window
  window=$(windows_of "$app" Horalux | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 615)) $((Y + 11)) click 1
  wait_until 5 main_window_hidden || fail "the close button did not hide the window"
}

notifications() { grep -c 'member=Notify$' "$WORK/notifications.log" || true; }

echo "- a StatusNotifierItem host with its watcher, and a notification service, on the test's own bus"
launch wm openbox >/dev/null 2>&1
launch watcher status-notifier-watcher >/dev/null 2>&1
wait_until 10 bus_has $WATCHER || fail "the watcher did not start"
launch host gtk-sni-tray-standalone --bottom --end >/dev/null 2>&1
wait_until 10 host_registered || fail "the host did not register with the watcher"
launch notifier dunst >/dev/null 2>&1
wait_until 10 bus_has org.freedesktop.Notifications || fail "the notification service did not start"
launch monitor dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications'" \
  >"$WORK/notifications.log" 2>&1
wait_until 5 test -s "$WORK/notifications.log" || fail "dbus-monitor did not start"
wait_until 10 xdotool search --onlyvisible --pid "$host" || fail "the host shows no bar"
bar=$(xdotool search --onlyvisible --pid "$host" | head -1)
shoot "$bar" "$WORK/bar-empty.png"

echo "- the first start registers its icon, which the host shows; the menu is German"
LANG=de_DE.UTF-8 launch app "$BIN/horalux"
wait_until 10 main_window_shown || fail "no window after the first start"
wait_until 10 registered "$app" || fail "the icon is not registered: $(watcher_property RegisteredStatusNotifierItems)"
item=$(item_of "$app")
shoot_until 10 other "$WORK/bar-empty.png" "$bar" "$WORK/bar-icon.png" || fail "the host shows no icon"
[ "$(menu_entries "$item" | cut -d' ' -f2-)" = $'Anzeigen\nBeenden' ] ||
  fail "the menu is not \"Anzeigen\", \"Beenden\": $(menu_entries "$item")"

echo "- the first hide tells how to come back, as a desktop notification"
hide_with_close_button
wait_until 5 grep -q 'string "Horalux wurde minimiert"' "$WORK/notifications.log" ||
  fail "no notification: $(cat "$WORK/notifications.log")"
grep -q 'string "Die Software wurde in den Infobereich minimiert' "$WORK/notifications.log" ||
  fail "the notification does not tell how to come back: $(cat "$WORK/notifications.log")"
[ "$(notifications)" -eq 1 ] || fail "$(notifications) notifications for one hide"

echo "- a click on the host's icon brings the window back"
eval "$(xdotool getwindowgeometry --shell "$bar")"
# The bar holds this one icon, at its end.
xdotool mousemove $((X + WIDTH - HEIGHT / 2)) $((Y + HEIGHT / 2)) click 1
wait_until 5 main_window_shown || fail "a click on the icon did not bring the window back"

echo "- the second hide tells nothing; Activate, as other hosts send it on a click, brings it back"
hide_with_close_button
dbus-send --session --print-reply --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate \
  int32:0 int32:0 >/dev/null || fail "the icon refused Activate"
wait_until 5 main_window_shown || fail "Activate did not bring the window back"
[ "$(notifications)" -eq 1 ] || fail "the second hide sent a notification too"

echo "- \"Anzeigen\" brings the window back, \"Beenden\" ends the program and takes the icon away"
hide_with_close_button
click_menu "$item" Anzeigen
wait_until 5 main_window_shown || fail "\"Anzeigen\" did not bring the window back"
click_menu "$item" Beenden
wait_until 10 ended "$app" || fail "\"Beenden\" did not end the program"
wait "$app" || fail "the program ended with $? after \"Beenden\""
wait_until 5 no_items || fail "the icon stayed registered after the end"

echo "- in English the menu says \"Show\" and \"Exit\""
store add "$ROOT" Language string english
launch app "$BIN/horalux"
wait_until 10 registered "$app" || fail "the icon is not registered in English"
item=$(item_of "$app")
[ "$(menu_entries "$item" | cut -d' ' -f2-)" = $'Show\nExit' ] ||
  fail "the menu is not \"Show\", \"Exit\": $(menu_entries "$item")"
click_menu "$item" Exit
wait "$app" || fail "the program ended with $? after \"Exit\""

echo "- waiting in the tray, a newer version comes as a notification"
update_server_start
printf '[data]\nVersion=1.0.0.1\nSize=5120\n' >"$WORK/update.ini"
update_serve update.ini "$WORK/update.ini"
store add "$ROOT" Language string deutsch
store add "$ROOT" StartMinimized bool true
launch app "$BIN/horalux-test-updates"
wait_until 10 grep -q 'string "Neue Version verfügbar!"' "$WORK/notifications.log" ||
  fail "no notification of the newer version: $(cat "$WORK/notifications.log")"
grep -q 'string "Es ist eine neuere Version von Horalux verfügbar!"' "$WORK/notifications.log" ||
  fail "the notification does not name the newer version: $(cat "$WORK/notifications.log")"
main_window_hidden || fail "the window came out of the tray"
"$BIN/horalux" /exit
wait "$app"

echo "- without any tray the first hide keeps the window within reach and sends no notification"
kill "$host" "$watcher"
wait "$host" "$watcher" 2>/dev/null || true
rm -f "$STORE_FILE" "$STORE_FILE"-wal "$STORE_FILE"-shm
before=$(notifications)
LANG=de_DE.UTF-8 launch app "$BIN/horalux"
wait_until 10 main_window_shown || fail "no window without a tray"
window=$(windows_of "$app" Horalux | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 615)) $((Y + 11)) click 1
sleep 2  # a notification would have come by now
[ "$(notifications)" -eq "$before" ] || fail "a notification came without a tray: $(cat "$WORK/notifications.log")"
kill -0 "$app" || fail "the close button ended the program"
"$BIN/horalux" /show
wait_until 5 main_window_shown || fail "/show did not bring the window back"
"$BIN/horalux" /exit
wait "$app"
