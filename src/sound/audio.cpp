// The sound library's setting up, the game's effects and tunes, and the
// volumes. Called by the rules, the screens and the flow's start-up.
#include "sound/audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/lifecycle.h"

EffectLog effect_log = {};
bool music_enabled = true;
bool effects_enabled = true;
int music_volume = 0;
int effects_volume = 0;

namespace {
constexpr int MUSIC_HELD_POSITION = 3;  // where a held tune waits
}

void play_effect(SAMPLE* sample)
{
    if (!effects_enabled)
        return;
    if (effect_log.count < EFFECT_LOG_SIZE)
        effect_log.played[effect_log.count++] = sample;
    if (sample)
        play_sample(sample, 255, 128, 1000, 0);
}

void restart_effect(SAMPLE* sample)
{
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
    bool on = !(music_enabled || effects_enabled);
    music_enabled = effects_enabled = on;
    if (music_enabled)
        midi_resume();
    else
        midi_pause();
}

void pause_music()
{
    if (music_enabled)
        midi_pause();
}

void resume_music()
{
    if (music_enabled)
        midi_resume();
}

namespace {

// One line on standard error for each part of the sound that is off.
void report_missing_sound()
{
    if (!digi_driver || digi_driver->id == DIGI_NONE)
        fputs("dorvanel: no sound device was found; the game goes on without sound or music\n",
              stderr);
    else if (!midi_driver || midi_driver->id == MIDI_NONE)
        fputs("dorvanel: no MIDI device and no patches.dat were found; the game goes on "
              "without music\n",
              stderr);
}

}  // namespace

// The MIDI synthesiser needs digital voices: on a machine with no sound
// device it cannot start, and the game goes on with what it can have.
void install_audio()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0
        && install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0
        && install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0)
        exit_with_message("Error initialising sound system\n%s\n", allegro_error);
    report_missing_sound();
}

void restore_sound(int music, int effects, bool sound_on)
{
    music_volume = std::clamp(music, 0, VOLUME_MAX);
    effects_volume = std::clamp(effects, 0, VOLUME_MAX);
    music_enabled = sound_on && music_volume > 0;
    effects_enabled = sound_on && effects_volume > 0;
    set_volume(effects_volume, music_volume);
}

void music_down()
{
    if (music_volume <= 0)
        return;
    music_volume = std::max(0, music_volume - VOLUME_STEP);
    set_volume(-1, music_volume);
    if (music_volume == 0) {
        music_enabled = false;
        midi_pause();
    }
}

void music_up()
{
    if (music_volume >= VOLUME_MAX)
        return;
    if (music_volume == 0) {
        music_enabled = true;
        midi_resume();
    }
    music_volume = std::min(VOLUME_MAX, music_volume + VOLUME_STEP);
    set_volume(-1, music_volume);
}

void effects_down()
{
    if (effects_volume <= 0)
        return;
    effects_volume = std::max(0, effects_volume - VOLUME_STEP);
    set_volume(effects_volume, -1);
    if (effects_volume == 0)
        effects_enabled = false;
}

void effects_up()
{
    if (effects_volume >= VOLUME_MAX)
        return;
    if (effects_volume == 0)
        effects_enabled = true;
    effects_volume = std::min(VOLUME_MAX, effects_volume + VOLUME_STEP);
    set_volume(effects_volume, -1);
}
