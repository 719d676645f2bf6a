// Starting and stopping the game's effects and tunes.
#include "play/audio.h"

#include "app/startup.h"

EffectLog effect_log = {};

namespace {
constexpr int MUSIC_HELD_POSITION = 3;  // where a held tune waits
}

void play_effect(SAMPLE* sample)
{
    if (!effects_enabled)
        return;
    // Only the first EFFECT_LOG_SIZE requests since clear_effect_log are recorded and later ones
    // are dropped; a null sample is still logged, though nothing plays.
    if (effect_log.count < EFFECT_LOG_SIZE)
        effect_log.played[effect_log.count++] = sample;
    if (sample)
        play_sample(sample, 255, 128, 1000, 0);
}

void restart_effect(SAMPLE* sample)
{
    // The stop only happens when play_effect would play the sample again, so a muted or null
    // sample is left untouched.
    if (effects_enabled && sample)
        stop_sample(sample);
    play_effect(sample);
}

void clear_effect_log()
{
    effect_log.count = 0;
}

void start_music(MIDI* tune)
{
    play_midi(tune, TRUE);
    // With music off the tune still starts, then is moved to MUSIC_HELD_POSITION and paused, so
    // toggle_sound's midi_resume continues it.
    if (!music_enabled) {
        midi_seek(MUSIC_HELD_POSITION);
        midi_pause();
    }
}

void stop_music()
{
    stop_midi();
}

void toggle_sound()
{
    // Both switches come on only when both are off: with music on and effects off, one press turns
    // both off.
    bool on = !(music_enabled || effects_enabled);
    music_enabled = effects_enabled = on;
    if (music_enabled)
        midi_resume();
    else
        midi_pause();
}
