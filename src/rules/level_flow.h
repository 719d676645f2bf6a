// The start of a level and the decision after its end; how long the card,
// the game-over screen and the won message stand.
#pragma once

constexpr int PIMMET_BONUS_SCORE = 450;   // more than this brings level 10
constexpr int SKARVEL_BONUS_SCORE = 1000; // more than this brings level 11
constexpr int INTRO_CARD_MS = 3500;
constexpr int WON_MESSAGE_MS = 1500;
constexpr int GAME_OVER_MS = 5000;      // unless Enter ends it

extern int level_index;
extern bool pimmet_bonus_done;
extern bool skarvel_bonus_done;

void start_level(int n);
void advance_level();
