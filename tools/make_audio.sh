#!/usr/bin/env bash
# Build Dorvanel's music and sound effects from their sources.
#
#   tools/make_audio.sh SRC_DIR OUT_DIR
#
# SRC_DIR is the repo's assets directory (music/*.abc, sounds/snd_*.sh).
# Everything generated goes into OUT_DIR and nowhere else:
#   theme01.mid .. theme08.mid, music_bonus.mid, music_menu.mid,
#   music_credits.mid                          (abc2midi, package abcmidi)
#   snd_bomb.wav snd_gun.wav snd_kill.wav snd_full.wav snd_skewer.wav
#                                              (sox, package sox)
# The build is quiet when all is well; any problem prints the tool's
# output and exits non-zero.
set -euo pipefail

usage() {
    echo "usage: $0 SRC_DIR OUT_DIR" >&2
    exit 2
}
die() {
    echo "make_audio: $*" >&2
    exit 1
}
# Fail and drop the half-made output, so a later build cannot take it
# for a good one.
fail() {
    rm -f "$out"
    die "$@"
}

[ $# -eq 2 ] || usage
SRC_DIR=$1
OUT_DIR=$2
[ -d "$SRC_DIR/music" ] || die "no music directory in '$SRC_DIR'"
[ -d "$SRC_DIR/sounds" ] || die "no sounds directory in '$SRC_DIR'"

for tool in abc2midi sox soxi; do
    command -v "$tool" >/dev/null 2>&1 ||
        die "'$tool' not found (install the abcmidi and sox packages)"
done

mkdir -p "$OUT_DIR"
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/make_audio.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

# ---------------------------------------------------------------- music
# source name -> MIDI file name used by the game
MUSIC="theme01:theme01 theme02:theme02 theme03:theme03 theme04:theme04
theme05:theme05 theme06:theme06 theme07:theme07 theme08:theme08
bonus:music_bonus menu:music_menu credits:music_credits"

for pair in $MUSIC; do
    src="$SRC_DIR/music/${pair%%:*}.abc"
    out="$OUT_DIR/${pair#*:}.mid"
    log="$SCRATCH/${pair%%:*}.log"
    [ -f "$src" ] || die "missing tune $src"
    rm -f "$out"
    # abc2midi reports problems on stdout and often still exits 0, so its
    # output is checked too: errors fail the build, warnings are shown.
    if ! abc2midi "$src" -o "$out" >"$log" 2>&1; then
        cat "$log" >&2
        fail "abc2midi failed on $src"
    fi
    if grep -qi 'error' "$log"; then
        cat "$log" >&2
        fail "abc2midi reported errors in $src"
    fi
    if grep -qi 'warning' "$log"; then
        grep -i 'warning' "$log" | sed "s|^|$src: |" >&2
    fi
    [ -s "$out" ] || fail "abc2midi produced no output for $src"
done

# -------------------------------------------------------- sound effects
EFFECTS="snd_bomb snd_gun snd_kill snd_full snd_skewer"

for name in $EFFECTS; do
    recipe="$SRC_DIR/sounds/$name.sh"
    out="$OUT_DIR/$name.wav"
    [ -f "$recipe" ] || die "missing effect recipe $recipe"
    rm -f "$out"
    WORK="$SCRATCH/$name"
    mkdir -p "$WORK"
    # Each recipe runs in its own subshell so its definitions cannot leak
    # into the next one.  -R gives sox a fixed noise seed: same source,
    # same bytes.  (Not run as an "if" condition: bash would switch off
    # errexit inside it and a failing sox step would go unnoticed.)
    set +e
    (
        set -e
        SOX="sox -R -V1"
        # shellcheck disable=SC2034  # used by the recipes
        FMT="-r 44100 -c 1 -e floating-point -b 32"
        RAW="$WORK/raw.wav"
        unset -v PEAK_DB
        unset -f render
        # shellcheck source=/dev/null
        . "$recipe"
        [ -n "${PEAK_DB:-}" ] || die "$recipe does not set PEAK_DB"
        declare -F render >/dev/null || die "$recipe does not define render"
        render
        [ -s "$RAW" ] || die "$recipe left no sound in \$RAW"
        # Plain 16-bit signed PCM, mono, 22050 Hz.  Resample first and
        # normalise last, so the peak really ends up at PEAK_DB.
        $SOX -D "$RAW" -b 16 -e signed-integer "$out" \
            channels 1 rate -v 22050 gain -n "$PEAK_DB"
    ) >"$SCRATCH/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        cat "$SCRATCH/$name.log" >&2
        fail "could not render $name"
    fi
    [ -s "$out" ] || fail "no output for $name"

    # The game can only load this exact layout; refuse anything else.
    rate=$(soxi -r "$out")
    chans=$(soxi -c "$out")
    bits=$(soxi -b "$out")
    enc=$(soxi -e "$out")
    secs=$(soxi -D "$out")
    [ "$rate" = 22050 ] || fail "$out: rate $rate, want 22050"
    [ "$chans" = 1 ] || fail "$out: $chans channels, want 1"
    [ "$bits" = 16 ] || fail "$out: $bits bits, want 16"
    [ "$enc" = "Signed Integer PCM" ] || fail "$out: encoding '$enc'"
    awk -v s="$secs" 'BEGIN { exit !(s >= 0.1 && s <= 1.2) }' ||
        fail "$out: length ${secs}s is outside 0.1-1.2s"
done
