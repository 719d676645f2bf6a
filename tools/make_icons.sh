#!/usr/bin/env bash
# Makes the game's icon from the first head's picture: a square SVG for the
# scalable theme folder and a PNG at each size the menus ask for.
#   make_icons.sh HEAD_SVG OUT_DIR
set -euo pipefail

head=$1 out=$2
sizes="16 32 48 64 128 256"  # pixels

# The head is 36x40: widen its view by 2 on each side to a 40x40 square.
grep -q '<svg [^>]*width="36" height="40" viewBox="0 0 36 40"' "$head" ||
    { echo "$0: $head is no longer 36x40; fix the square view below" >&2; exit 1; }
mkdir -p "$out/scalable"
sed '0,/<svg /s/width="36" height="40" viewBox="0 0 36 40"/width="40" height="40" viewBox="-2 0 40 40"/' \
    "$head" > "$out/scalable/dorvanel.svg"
for size in $sizes; do
    mkdir -p "$out/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$out/scalable/dorvanel.svg" -o "$out/${size}x${size}/dorvanel.png"
done
