# shellcheck shell=bash disable=SC2034,SC2086  # sourced by tools/make_audio.sh; $SOX/$FMT split on purpose
# snd_skewer: a wet thwack - band-passed noise bent down an octave and a
# half, a quick sine "gulp" sliding from 420 Hz to 90 Hz and a hard
# transient on the front, about 0.25 s.
PEAK_DB=-1
render() {
    $SOX -n $FMT "$WORK/wet.wav" synth 0.25 pinknoise \
        bandpass 1100 1.2q bend 0.01,-1800,0.16 fade q 0.003 0.25 0.2
    $SOX -n $FMT "$WORK/gulp.wav" synth 0.2 sine 420/90 \
        fade q 0.003 0.2 0.15 pad 0 0.05
    $SOX -n $FMT "$WORK/hit.wav" synth 0.02 whitenoise \
        highpass 1200 fade q 0 0.02 0.019 pad 0 0.23
    $SOX -m -v 1.0 "$WORK/wet.wav" -v 0.8 "$WORK/gulp.wav" -v 0.5 "$WORK/hit.wav" \
        "$WORK/mix.wav"
    $SOX "$WORK/mix.wav" "$RAW" tremolo 38 35 trim 0 0.25
}
