#!/usr/bin/env bash
# Makes every data file the game reads, from the sources under assets/, into
# the run directory. Called by the build:
#   make_data.sh ASSETS GAME_DIR WORK_DIR FONT_GRID SEAL_DATAFILE SOUND_FONT EPOCH
# SOUND_FONT is the General MIDI sound font the patch set is taken from; EPOCH
# (seconds since 1970) is the date written into the patch set.
set -euo pipefail

assets=$1 game=$2 work=$3 font_grid=$4 seal=$5 soundfont=$6 epoch=$7
here=$(cd "$(dirname "$0")" && pwd)
password=gravolt

rm -rf "$work"
mkdir -p "$work"/{pictures,imgdat,audio,fonts} "$game"/images "$game"/audio

# dat appends to an existing file and sorts unless told not to: start afresh,
# keep the order of adding (-n0) and strip the grabber's extra object (-s1).
add() { dat -n0 -s1 -c1 -007 "$password" "$@" >/dev/null; }

# Pictures: the heads as plain files, the rest as raw files in images.dat,
# each named for its file without the extension.
bash "$here/make_images.sh" "$assets/images" "$work/pictures"
cp "$work"/pictures/head[1-8][ab].bmp "$game/images/"
rm -f "$game/images.dat"
for name in title win lose redbar muzzleflash shipood mgun pimmet skarvel \
            pdn_points pdn_speed pup_speed pup_points pup_gun pup_sbomb; do
  cp "$work/pictures/$name.bmp" "$work/imgdat/$name"
done
cp "$work/pictures/background.jpg" "$work/imgdat/background"
(cd "$work/imgdat" && add "$game/images.dat" -a -t DATA \
  title win lose redbar muzzleflash shipood mgun pimmet skarvel \
  pdn_points pdn_speed pup_speed pup_points pup_gun pup_sbomb background)

# Fonts rendered from TrueType at the heights the layout needs.
while read -r name ttf height; do
  case "$name" in ''|'#'*) continue ;; esac
  "$font_grid" "$ttf" "$height" "$work/fonts/$name.bmp"
done < "$assets/fonts/fonts.txt"

# Tunes and effects.
bash "$here/make_audio.sh" "$assets" "$work/audio"
cp "$work"/audio/theme0[1-8].mid "$game/audio/"

# The resource datafile, used by position: one object per call, in the order
# the game reads them, each named with NAME= (dat takes that only for a file
# given by a relative name together with -k).
rm -f "$game/dorvaneldata.dat"
resource() {  # resource TYPE DIR FILE NAME
  (cd "$2" && add "$game/dorvaneldata.dat" -k -a -t "$1" -bpp 8 "$3" NAME="$4")
}
resource FONT "$work/fonts" font_primary.bmp font_primary
resource FONT "$work/fonts" font_secondary.bmp font_secondary
for name in snd_bomb snd_gun snd_kill snd_full snd_skewer; do
  resource SAMP "$work/audio" $name.wav $name
done
for name in music_bonus music_menu music_credits; do
  resource MIDI "$work/audio" $name.mid $name
done

# The seal that start-up checks before the library reads either datafile.
"$seal" "$game/dorvaneldata.dat" "$game/images.dat"

# The General MIDI patch set for the software synthesiser, beside the game:
# only the instruments and drums our tunes play.
bash "$here/make_patches.sh" "$soundfont" "$epoch" "$game/patches.dat" "$work"/audio/*.mid
