# shellcheck shell=bash disable=SC2034,SC2086  # sourced by tools/make_audio.sh; $SOX/$FMT split on purpose
# snd_bomb: a heavy boom - brown-noise rumble plus a sine thump that drops
# from 110 Hz to 32 Hz, both dying away over about a second, with a short
# noisy blast on the front so it still reads on small speakers.
PEAK_DB=-1
render() {
    # rumble: dark noise, near-instant attack, long tail
    $SOX -n $FMT "$WORK/rumble.wav" synth 1.1 brownnoise \
        lowpass 700 lowpass 1500 fade q 0.008 1.1 0.95 gain -n -3
    # body thump with falling pitch
    $SOX -n $FMT "$WORK/thump.wav" synth 0.75 sine 110/32 \
        fade q 0.004 0.75 0.6 pad 0 0.35
    # the blast itself: a tenth of a second of rough mid-range noise
    $SOX -n $FMT "$WORK/blast.wav" synth 0.12 pinknoise \
        lowpass 3000 fade q 0 0.12 0.11 pad 0 0.98 gain -n -3
    $SOX -m -v 1.0 "$WORK/rumble.wav" -v 0.9 "$WORK/thump.wav" -v 0.9 "$WORK/blast.wav" \
        "$WORK/mix.wav"
    # saturation thickens it and brings the rumble forward
    $SOX "$WORK/mix.wav" "$RAW" gain -n -2 overdrive 16 40 lowpass 3500 \
        trim 0 1.1 fade t 0 1.1 0.3
}
