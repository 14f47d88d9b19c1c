#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a scratch root (dpkg -x), every file where the
# desktop and the programs look for it, the desktop files valid; then the installed horalux used by
# a user who may not write to its folders (installed_run.sh), traced so that any attempt to write
# beside the programs shows. Needs a display (DISPLAY) and root, to act as that user.
# Usage: tests/packaging/installed.sh PACKAGE.deb [SCREENSHOT_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
DEB=$(realpath "$1")
SHOTS=$(realpath -m "${2:-$here/../../build/screenshots/package}")
USER_ID=nobody
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the test acts as the user $USER_ID" >&2; exit 77; }

SCRATCH=$(mktemp -d /tmp/horalux-package-XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
chmod 755 "$SCRATCH"
# Whatever runs here as root gets fresh user folders too; the user's part makes its own.
. "$here/../support/user_folders.sh"
use_fresh_user_folders "$SCRATCH/root-user"
ROOTFS=$SCRATCH/root
dpkg -x "$DEB" "$ROOTFS"
cd "$ROOTFS"

echo "- the programs together under /usr/lib/horalux, with the sounds and the language files"
for program in horalux reminder horalux-store horalux-sound horalux-update; do
  [ -x "usr/lib/horalux/$program" ] || fail "no program usr/lib/horalux/$program"
done
for file in usr/lib/horalux/{deutsch,english}.ini \
  usr/lib/horalux/sounds/{Alarm1,Alarm2,Alarmclock,Phone,Scream,Tickalarm}.mp3; do
  [ -f "$file" ] || fail "no $file"
done

echo "- relative links in /usr/bin to the programs people start"
for program in horalux horalux-store; do
  [ "$(readlink "usr/bin/$program")" = "../lib/horalux/$program" ] ||
    fail "usr/bin/$program links to '$(readlink "usr/bin/$program")'"
done

echo "- the menu entry, the autostart entry, the icon and the description, all valid"
entry=usr/share/applications/horalux.desktop
autostart=etc/xdg/autostart/horalux.desktop
metainfo=usr/share/metainfo/example.brenvik.horalux.metainfo.xml
bash "$here/validate.sh" "$entry" "$autostart" "$metainfo" || fail "the desktop's validators refuse these files"
for file in "$entry" "$autostart"; do
  grep -qx "Exec=/usr/bin/horalux" "$file" || fail "$file does not start /usr/bin/horalux"
  grep -qx "Icon=horalux" "$file" || fail "$file names another icon"
done
[ -f usr/share/icons/hicolor/scalable/apps/horalux.svg ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/horalux.png
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a PNG of ${size}x$size"
done
grep -qx "/$autostart" <(dpkg-deb --info "$DEB" conffiles) || fail "the autostart entry is no conffile"
depends=$(dpkg-deb --field "$DEB" Depends)
for package in gstreamer1.0-plugins-good libqt6multimedia6 libqt6widgets6 libsqlite3-0 qt6-translations-l10n; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

echo "- nothing in the package may be written by a user"
writable=$(find . -perm /022 ! -type l)
[ -z "$writable" ] || fail "writable by others: $writable"

# The user's own part runs as that user, from copies of its scripts that the user may read (the
# checkout may lie in a folder closed to them), taking its screenshots into a folder of theirs.
mkdir -p "$SCRATCH/tests/packaging" "$SCRATCH/tests/shots" "$SHOTS"
cp -r "$here/../support" "$SCRATCH/tests/"
cp "$here/installed_run.sh" "$SCRATCH/tests/packaging/"
chown "$USER_ID" "$SCRATCH/tests/shots"
snapshot() { find . -printf '%p %m %s %T@\n' | sort; find . -type f -exec sha256sum {} + | sort; }
before=$(snapshot)
setpriv --reuid="$USER_ID" --regid="$(id -g "$USER_ID")" --clear-groups \
  env SHOTS="$SCRATCH/tests/shots" bash "$SCRATCH/tests/packaging/installed_run.sh" "$ROOTFS"
[ "$before" = "$(snapshot)" ] || fail "the installed folders changed: $(diff <(echo "$before") <(snapshot))"
cp "$SCRATCH"/tests/shots/*.png "$SHOTS/"
echo "screenshots in $SHOTS"
echo "PASS"
