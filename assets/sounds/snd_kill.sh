# shellcheck shell=bash disable=SC2034,SC2086  # sourced by tools/make_audio.sh; $SOX/$FMT split on purpose
# snd_kill: a short round pop - a sine blip falling from 900 Hz to 220 Hz
# with a tiny click on the front, about 0.15 s.
PEAK_DB=-6.5
render() {
    $SOX -n $FMT "$WORK/blip.wav" synth 0.15 sine 900/220 \
        fade q 0.002 0.15 0.11
    $SOX -n $FMT "$WORK/click.wav" synth 0.012 pinknoise \
        highpass 1500 fade q 0 0.012 0.011 pad 0 0.138
    $SOX -m -v 1.0 "$WORK/blip.wav" -v 0.6 "$WORK/click.wav" "$RAW" \
        trim 0 0.15
}
