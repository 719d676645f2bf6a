// The top of the game: start-up, what comes after what (the menu, a level's
// card, play, the pause inside it, the game won or lost, the credits, the
// name entry, back to the menu), the one reset of a new game, and
// shut-down. main runs start_up, run_game_flow and shut_down in turn.
#pragma once

#include "store/high_scores.h"

// Names the environment variable that replays a game: a decimal seed.
extern const char* const SEED_VARIABLE;

// Reads a seed written as decimal digits only, at most UINT_MAX; false for
// anything else (a sign, a blank, another character, too large a number).
bool parse_seed(const char* text, unsigned& seed);

// Every fatal start-up failure shows a message box and ends with status -1.
void start_up();
// Menu and games in turn until the player quits or closes the window.
void run_game_flow();
// Releases everything and saves the table.
void shut_down();

// The one reset of a new game: the score, the skewer's load and mode, the
// flash, the pause and the keys' latches, the timers, the bonus levels not
// yet played; then the level's own reset (start_level). The skewer stays
// where it stood. Leaves the game
// at its first card (STATE_LEVEL_INTRO).
void begin_new_game(int level);
// One game from its first card to its end: cards and play in turn, the
// game-over screen or the won message and the credits, then finish_game.
void play_game(int level);
// The screens between levels and at a game's end, each standing for its
// time (a close cuts it short): the card of the level just set up, over the
// playfield as it stands; over the last frame of play, the lost picture
// and the password until Enter or the time is up; the won message.
void show_level_card();
void show_game_over();
void show_won_message();
// What follows a game: the skewer is scored, the credits after a won game,
// the name entry when the score enters the table, the table saved at once,
// then the menu. With the window closing every screen is skipped, but a
// score that enters the table is kept with an empty name.
void finish_game();

// The game's score is owed to the table from its start until its end
// offers it; a lost display and the game's end race for it.
void owe_game_score();
// For a display that was lost: enters the owed score of the game under way,
// unnamed, where it earns a place. False when no score was owed.
bool keep_owed_game_score();
// For the end of a game: true once, unless a lost display has taken it.
bool take_game_score();

// The table over the menu's backdrop, its red line saying why it was not
// saved, until any key.
void show_table_after_failed_save();

// The screens a game's end hands over to; tests stand in their own.
extern void (*credits_screen)();
extern void (*failed_save_screen)();
extern HighScoreEntry (*name_entry_screen)(int position);
