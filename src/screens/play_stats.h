// For measuring the game from outside: with DORVANEL_STATS naming a file,
// each game loop appends what it saw of its ticks, frames and arrow presses.
// Called by the game loop only; nothing here changes play.
#pragma once

#include "screens/game_loop.h"

// Starts counting (and, when measuring, watching the arrow keys).
void begin_play_stats();
// After each tick run, with the keys that tick read.
void note_tick_run(const PlayKeys& keys);
// When the ticks due after a stop were dropped instead of run.
void note_ticks_dropped(int count);
// After each frame of play shown.
void note_frame_shown();
// Appends the figures to the file and stops watching the keys.
void end_play_stats();
