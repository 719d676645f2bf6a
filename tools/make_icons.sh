#!/usr/bin/env bash
# Makes the game's icon from the first head's picture: a square SVG for the
# scalable theme folder, a PNG at each size of the icon theme, and the
# window's icon file, which holds every size as the game hands it to X: the
# width, the height, then the pixels row by row, each value a little-endian
# 32-bit number (pixels as ARGB, alpha not premultiplied).
#   make_icons.sh HEAD_SVG OUT_DIR WINDOW_ICON_FILE SIZE...
set -euo pipefail

head=$1 out=$2 window_icon=$3
shift 3
sizes=("$@")  # pixels

# The head is 36x40: widen its view by 2 on each side to a 40x40 square.
grep -q '<svg [^>]*width="36" height="40" viewBox="0 0 36 40"' "$head" ||
    { echo "$0: $head is no longer 36x40; fix the square view below" >&2; exit 1; }
mkdir -p "$out/scalable"
sed '0,/<svg /s/width="36" height="40" viewBox="0 0 36 40"/width="40" height="40" viewBox="-2 0 40 40"/' \
    "$head" > "$out/scalable/dorvanel.svg"

# One little-endian 32-bit value.
le32() {
    local v=$1 i
    for i in 0 8 16 24; do
        printf "\\$(printf %03o $(((v >> i) & 255)))"
    done
}

# ImageMagick 7 names its tool `magick`, 6 `convert`.
convert=convert
command -v magick >/dev/null 2>&1 && convert=magick

tmp=$window_icon.tmp
: > "$tmp"
for size in "${sizes[@]}"; do
    png=$out/${size}x${size}/dorvanel.png
    mkdir -p "${png%/*}"
    rsvg-convert -w "$size" -h "$size" "$out/scalable/dorvanel.svg" -o "$png"
    before=$(stat -c %s "$tmp")
    { le32 "$size"; le32 "$size"; "$convert" "$png" -depth 8 bgra:-; } >> "$tmp"
    (( $(stat -c %s "$tmp") - before == (2 + size * size) * 4 )) ||
        { echo "$0: the $size px window icon came out the wrong size" >&2; exit 1; }
done
mv "$tmp" "$window_icon"
