// The start of a level, the decision after its end, and the three overlays of
// those moments: the intro card, the game-over screen and the won message.
#pragma once

constexpr int PIMMET_BONUS_SCORE = 450;   // more than this brings level 10
constexpr int SKARVEL_BONUS_SCORE = 1000; // more than this brings level 11
constexpr int PIMMET_LEVEL_TICKS = 2700;  // 60 s
constexpr int SKARVEL_LEVEL_TICKS = 2025; // 45 s
constexpr int INTRO_CARD_MS = 3500;
constexpr int WON_MESSAGE_MS = 1500;
constexpr int GAME_OVER_TICKS = 225;     // 5 s unless Enter ends it

extern int level_index;
extern bool pimmet_bonus_done;
extern bool skarvel_bonus_done;

void start_level(int n);
void advance_level();

void draw_intro_card();
void draw_game_over();
void draw_won_message();
