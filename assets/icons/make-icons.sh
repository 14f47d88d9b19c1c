#!/usr/bin/env bash
# Renders the program icon (../pictures/horalux.svg) at the sizes desktops look for in the hicolor
# theme: hicolor/NxN/apps/horalux.png beside this script. The PNG files are committed, so the
# build never runs this; it is only needed after a change to the icon.
#
# Needs: rsvg-convert   (Debian: apt-get install librsvg2-bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/hicolor/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" --output "$here/hicolor/${size}x${size}/apps/horalux.png" \
    "$here/../pictures/horalux.svg"
done
