#!/usr/bin/env bash
# Makes the General MIDI patch set for the library's software synthesiser
# with pat2dat: from a sound font, with the instruments and drums the given
# tunes play (all of them when no tune is given). pat2dat writes the time of
# the run into the set's index; it gets EPOCH's date instead, so that the same
# sources always give the same bytes.
#   make_patches.sh SOUND_FONT EPOCH OUT.dat [TUNE.mid...]
set -euo pipefail

soundfont=$1 epoch=$2 out=$3
shift 3

pat2dat -o "$out" "$soundfont" "$@" >/dev/null
# The index's date line is as long as any other date in this format.
date=$(LC_ALL=C date -u -d "@$epoch" '+%a %b %e %H:%M:%S %Y')
DATE="$date" perl -0777 -pi -e \
    's/(# Date: )[^\n]{24}\n/$1$ENV{DATE}\n/ or die "no date line in the patch index\n"' "$out"
