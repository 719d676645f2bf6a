#!/usr/bin/env bash
# Renders the game's pictures from their SVG sources.
#
#   tools/make_images.sh SRC_DIR OUT_DIR
#
# SRC_DIR holds the hand-drawn SVGs (assets/images), OUT_DIR receives the
# bitmaps the game loads. Sprites become 24-bit BMP3 files (the only kind
# Allegro's load_bmp reads) with a hard-edged mask: a pixel is kept when it is
# at least half opaque, everything else becomes pure magenta (255,0,255),
# Allegro's transparent colour. An opaque pixel that happens to be exactly
# magenta is nudged to (254,0,254) so it never turns into a hole.
# The backdrop becomes a baseline JPEG.
#
# Needs: rsvg-convert (librsvg2-bin), ImageMagick 6 or 7 (imagemagick),
# fc-match (fontconfig) and the DejaVu Sans Bold font (fonts-dejavu-core).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SRC_DIR OUT_DIR" >&2
    exit 2
fi
src=$1
out=$2

# ImageMagick 7 (Debian 13) names its tool `magick`; 6 (Debian 12) has
# `convert` and `identify`. Only options both read alike are used below.
if command -v magick >/dev/null 2>&1; then
    CONVERT=(magick)
    IDENTIFY=(magick identify)
else
    CONVERT=(convert)
    IDENTIFY=(identify)
fi
for tool in rsvg-convert fc-match "${CONVERT[0]}" "${IDENTIFY[0]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (install librsvg2-bin, fontconfig and imagemagick)" >&2
        exit 1
    fi
done
# The logo and banners are lettered in DejaVu Sans Bold; with another font
# they would come out misplaced, so refuse rather than render them wrong.
if ! fc-match --format '%{file}' 'DejaVu Sans:bold' 2>/dev/null | grep -q 'DejaVuSans-Bold'; then
    echo "$0: font 'DejaVu Sans Bold' not found (install fonts-dejavu-core)" >&2
    exit 1
fi
if [ ! -d "$src" ]; then
    echo "$0: no such source directory: $src" >&2
    exit 1
fi
mkdir -p "$out"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# name  width  height   (source is SRC_DIR/name.svg, sprite is OUT_DIR/name.bmp)
sprites=(
    "head1a 36 40" "head1b 36 40"
    "head2a 36 40" "head2b 36 40"
    "head3a 36 40" "head3b 36 40"
    "head4a 36 40" "head4b 36 40"
    "head5a 36 40" "head5b 36 40"
    "head6a 36 40" "head6b 36 40"
    "head7a 36 40" "head7b 36 40"
    "head8a 36 40" "head8b 36 40"
    "pimmet 40 44"
    "skarvel 40 44"
    "pup_points 32 32"
    "pup_speed 32 32"
    "pup_gun 32 32"
    "pup_sbomb 32 32"
    "pdn_points 32 32"
    "pdn_speed 32 32"
    "shipood 40 150"
    "mgun 40 60"
    "muzzleflash 10 16"
    "redbar 16 12"
    "title 460 150"
    "win 320 80"
    "lose 400 100"
)

# render SVG W H PNG: rasterise at exactly W x H pixels
render() {
    rsvg-convert --width "$2" --height "$3" --format png --output "$4" "$1"
    local got
    got=$("${IDENTIFY[@]}" -format '%wx%h' "$4")
    if [ "$got" != "$2x$3" ]; then
        echo "$0: $1 rendered as $got, expected $2x$3" >&2
        exit 1
    fi
}

for entry in "${sprites[@]}"; do
    read -r name w h <<<"$entry"
    svg=$src/$name.svg
    if [ ! -f "$svg" ]; then
        echo "$0: missing source $svg" >&2
        exit 1
    fi
    png=$tmp/$name.png
    render "$svg" "$w" "$h" "$png"
    # Colour without alpha; keep magenta out of the opaque part.
    "${CONVERT[@]}" "$png" -alpha off -fill 'rgb(254,0,254)' -opaque 'rgb(255,0,255)' "$tmp/$name.rgb.png"
    # Hard mask: white where alpha is 128 or more of 255, black elsewhere.
    "${CONVERT[@]}" "$png" -alpha extract -threshold 50% -depth 8 "$tmp/$name.mask.png"
    # Cut the colour with the mask and fill the holes with magenta.
    "${CONVERT[@]}" "$tmp/$name.rgb.png" "$tmp/$name.mask.png" -alpha off \
        -compose CopyOpacity -composite \
        -background 'rgb(255,0,255)' -alpha remove -alpha off \
        -depth 8 -type TrueColor "BMP3:$out/$name.bmp"
done

# The backdrop: opaque, baseline JPEG.
render "$src/background.svg" 640 480 "$tmp/background.png"
"${CONVERT[@]}" "$tmp/background.png" -background black -alpha remove -alpha off \
    -interlace none -sampling-factor 2x2 -quality 90 "JPEG:$out/background.jpg"

# A little-endian number of N bytes at OFFSET of a file.
number_at() {
    od -An -t "u$3" -j "$2" -N "$3" "$1" | tr -d ' '
}

# Sanity check of what was written, read from the files themselves: each
# sprite a classic BMP (40-byte header, 24 bits a pixel, uncompressed) of
# its size.
for entry in "${sprites[@]}"; do
    read -r name w h <<<"$entry"
    bmp=$out/$name.bmp
    got="$(head -c 2 "$bmp") header $(number_at "$bmp" 14 4), $(number_at "$bmp" 18 4)x$(number_at "$bmp" 22 4),"
    got+=" $(number_at "$bmp" 28 2) bits, compression $(number_at "$bmp" 30 4)"
    expected="BM header 40, ${w}x${h}, 24 bits, compression 0"
    if [ "$got" != "$expected" ]; then
        echo "$0: $bmp is '$got', expected '$expected'" >&2
        exit 1
    fi
done
got=$("${IDENTIFY[@]}" -format '%m %wx%h' "$out/background.jpg")
if [ "$got" != "JPEG 640x480" ]; then
    echo "$0: $out/background.jpg is '$got'" >&2
    exit 1
fi
echo "images: ${#sprites[@]} sprites and the background written to $out"
