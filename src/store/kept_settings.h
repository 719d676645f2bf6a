// The settings the player keeps between runs: read before the first mode
// opens, put into presenting and the sound, gathered back and saved. Called
// by the flow's start-up and shut-down, the options, and the S key.
#pragma once

#include "store/settings.h"

// Reads the file; the scale and the display mode for the first mode.
const GameSettings& load_kept_settings();
// The volumes and the S switch read at load, once the sound is installed.
void restore_kept_sound();
// The settings in force now: the chosen scale, the mode, the volumes, S.
GameSettings current_settings();
// Saves the settings in force, in a run that loaded them.
void keep_settings();
// The S key, in the menu and in play: sound and music off or on, kept.
void switch_sound_and_keep();
