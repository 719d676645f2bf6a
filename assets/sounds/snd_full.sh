# shellcheck shell=bash disable=SC2034,SC2086  # sourced by tools/make_audio.sh; $SOX/$FMT split on purpose
# snd_full: a bright little fanfare - G, C, E quick and a held high G,
# each a square+saw "brass" note, about 0.8 s in all.
PEAK_DB=-5
note() {  # note NAME FREQ LENGTH FADEOUT
    $SOX -n $FMT "$WORK/$1_sq.wav" synth "$3" square "$2"
    $SOX -n $FMT "$WORK/$1_saw.wav" synth "$3" sawtooth "$2"
    $SOX -m "$WORK/$1_sq.wav" "$WORK/$1_saw.wav" "$WORK/$1.wav" \
        lowpass 3200 fade h 0.012 "$3" "$4"
}
render() {
    note n1 392.00 0.11 0.03
    note n2 523.25 0.11 0.03
    note n3 659.25 0.11 0.03
    note n4 783.99 0.44 0.25
    $SOX "$WORK/n4.wav" "$WORK/n4v.wav" tremolo 7 20
    $SOX "$WORK/n1.wav" "$WORK/n2.wav" "$WORK/n3.wav" "$WORK/n4v.wav" \
        "$WORK/seq.wav"
    $SOX "$WORK/seq.wav" "$RAW" reverb 25 50 40 pad 0 0.08 trim 0 0.8 fade t 0 0.8 0.1
}
