// The one door through which the game starts effects and tunes, so that the
// rules never call the sound library themselves and a test can see which
// effects were asked for.
#pragma once

#include <allegro.h>

constexpr int EFFECT_LOG_SIZE = 16;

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
