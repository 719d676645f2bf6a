// The one door to the sound library: installing it, effects and tunes, the
// volumes and the switches of music and effects. The rules never call the
// library themselves, and a test can see which effects were asked for.
#pragma once

#include <allegro.h>

#include "sound/volume.h"

constexpr int EFFECT_LOG_SIZE = 16;
constexpr int VOLUME_STEP = 5;
constexpr int MUSIC_VOLUME_START = 192;
constexpr int EFFECTS_VOLUME_START = VOLUME_MAX;

extern bool music_enabled;
extern bool effects_enabled;
extern int music_volume;    // 0 to VOLUME_MAX
extern int effects_volume;  // 0 to VOLUME_MAX

// The last effects asked for (oldest first), kept for tests.
struct EffectLog {
    const SAMPLE* played[EFFECT_LOG_SIZE];
    int count;
};
extern EffectLog effect_log;

// Plays at volume 255, centre, unchanged pitch, once; only while effects are on.
void play_effect(SAMPLE* sample);
// Stops the sample where it plays and starts it afresh.
void restart_effect(SAMPLE* sample);
void clear_effect_log();
// Starts a tune looped; with music off it is loaded but held, so that
// turning music on later resumes it.
void start_music(MIDI* tune);
// The S key, in the menu and in play: both off if either is on, else both on.
void toggle_sound();
// Stops the tune that is playing (a level's end, a bonus level's time).
void stop_music();
// Holds the tune where it is, and lets it go on (the pause of play).
void pause_music();
void resume_music();

// Installs the sound library with what this machine has: digital sound and
// MIDI, digital sound alone, or nothing (one line on standard error says
// what is missing). Fatal only when even "nothing" is refused.
void install_audio();
// Both volumes and the S switch as the last run left them; a sound whose
// volume is 0 stays off, as it does when turned down to 0.
void restore_sound(int music, int effects, bool sound_on);
// The volume steps of Left and Right in the options; each sets the
// library's volume and, at 0, switches that sound off (and back on when
// raised from 0).
void music_down();
void music_up();
void effects_down();
void effects_up();
