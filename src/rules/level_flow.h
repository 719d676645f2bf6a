// The start of a level and the decision after its end. The flow starts the
// first level of a game and, on a level won, asks what follows.
#pragma once

constexpr int PIMMET_BONUS_SCORE = 450;   // more than this brings level 10
constexpr int SKARVEL_BONUS_SCORE = 1000; // more than this brings level 11
constexpr int THEME_COUNT = 8;            // the regular levels' tunes

// Sets the world up for level n: its rows, nothing falling, the skewer
// emptied, its tune drawn (EVENT_LEVEL_BEGUN). A regular level becomes the
// game's level_index; a bonus level leaves it.
void start_level(int n);
// Whether every quota row of the level is met.
bool quotas_met();
// After a level won: starts the bonus level or the next level and returns
// true, or returns false when the last regular level was won.
bool advance_level();
