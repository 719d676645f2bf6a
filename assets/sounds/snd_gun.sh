# shellcheck shell=bash disable=SC2034,SC2086  # sourced by tools/make_audio.sh; $SOX/$FMT split on purpose
# snd_gun: one dry shot - a very short white-noise crack over a tiny low
# knock, gone in about 0.12 s.
PEAK_DB=-1
render() {
    $SOX -n $FMT "$WORK/crack.wav" synth 0.12 whitenoise \
        highpass 600 lowpass 7000 fade l 0 0.12 0.115
    $SOX -n $FMT "$WORK/knock.wav" synth 0.05 sine 190/70 \
        fade q 0.001 0.05 0.045 pad 0 0.07
    # a touch of drive keeps the crack dense instead of thin
    $SOX -m -v 1.0 "$WORK/crack.wav" -v 0.8 "$WORK/knock.wav" "$RAW" \
        gain -n -3 overdrive 12 20 trim 0 0.12
}
