// The screens between levels and at a game's end, each standing for its
// time (a close cuts it short): the card of the level just set up, over the
// playfield as it stands; over the last frame of play, the lost picture and
// the password until Enter or the time is up; the won message.
#pragma once

constexpr int INTRO_CARD_MS = 3500;
constexpr int WON_MESSAGE_MS = 1500;
constexpr int GAME_OVER_MS = 5000;  // unless Enter ends it

void show_level_card();
// True when the player asked to play the lost level again (R).
bool show_game_over();
void show_won_message();
