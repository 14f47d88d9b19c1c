#!/bin/sh
# Renders every picture in this folder to PNG at 100 % and 200 % and puts them together on
# contact sheets, to look at the artwork outside the program (the program itself draws them
# with Qt Svg). Usage: assets/pictures/preview.sh OUTPUT_FOLDER
# Needs rsvg-convert (Debian package librsvg2-bin) or ImageMagick's convert; the contact sheets
# need ImageMagick (montage, or at least convert).
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 OUTPUT_FOLDER" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out/100" "$out/200"

render() { # render SVG SCALE PNG
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert --zoom "$2" --output "$3" "$1"
  elif command -v convert >/dev/null 2>&1; then
    convert -background none -density "$(awk "BEGIN { print 96 * $2 }")" "$1" "$3"
  else
    echo "neither rsvg-convert nor ImageMagick's convert is installed" >&2
    exit 1
  fi
}

count=0
for svg in "$here"/*.svg; do
  name=$(basename "$svg" .svg)
  render "$svg" 1 "$out/100/$name.png"
  render "$svg" 2 "$out/200/$name.png"
  count=$((count + 1))
done
echo "rendered $count pictures into $out/100 and $out/200"

# Contact sheets: one row per family of pictures, once on the window ground colour and once on
# the light field colour, and the two backgrounds by themselves.
if command -v montage >/dev/null 2>&1; then
  have_montage=yes
else
  have_montage=no
fi

row() { # row FOLDER BACKGROUND OUTPUT FILES...: one row, each picture with its name below
  r_folder=$1 r_colour=$2 r_result=$3
  shift 3
  r_space=16
  case $1 in Hilfe_* | Check_* | Radio_*) r_space=40 ;; esac
  if [ $have_montage = yes ]; then
    (cd "$r_folder" && montage -background "$r_colour" -fill '#9a9a9a' -pointsize 11 -label '%t' \
      -geometry "+$r_space+8" -tile "$#x1" "$@" "$r_result")
  else
    (cd "$r_folder" && convert -background "$r_colour" "$@" -gravity center +append "$r_result")
  fi
}

for scale in 100 200; do
  dir=$out/$scale
  for bg in dark light; do
    if [ $bg = dark ]; then colour='#323232'; else colour='#f1fee7'; fi
    rows=""
    i=0
    for family in 'Hilfe_* Minimieren_* Schliessen_*' 'Tab_Links_* Tab_Mitte_*' 'Button_*' \
                  'Check_*' 'Radio_*' 'Logo.png Symbol.png horalux.png Helm.png Update.png'; do
      # shellcheck disable=SC2086 # the patterns are meant to expand
      files=$(cd "$dir" && echo $family)
      i=$((i + 1))
      # shellcheck disable=SC2086
      row "$dir" "$colour" "$out/.row-$i.png" $files
      rows="$rows $out/.row-$i.png"
    done
    # shellcheck disable=SC2086
    convert -background "$colour" $rows -gravity west -append "$out/sheet-$scale-$bg.png"
    # shellcheck disable=SC2086
    rm -f $rows
  done
  row "$dir" '#808080' "$out/sheet-$scale-backgrounds.png" Hintergrund_Main.png Hintergrund_Remind.png
done
echo "contact sheets: $out/sheet-{100,200}-{dark,light,backgrounds}.png"
