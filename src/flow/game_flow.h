// The top of the game: start-up, what comes after what (the menu, a level's
// card, play, the pause inside it, the game won or lost, the credits, the
// name entry, back to the menu), the one reset of a new game, and
// shut-down. main runs start_up, run_game_flow and shut_down in turn.
#pragma once

#include "screens/game_loop.h"
#include "screens/main_menu.h"
#include "store/high_scores.h"

// The screen the game is on.
enum GameState {
    STATE_QUIT = 0,
    STATE_PLAYING = 1,
    STATE_MENU = 2,
    STATE_WON = 3,
    STATE_GAME_OVER = 4,
    STATE_LEVEL_INTRO = 5,
};
extern int game_state;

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

// A new game: a fresh world, then its first level's start; its tune
// begins. Leaves the game at its first card (STATE_LEVEL_INTRO).
void begin_new_game(int level);
// One game from its first card to its end: cards, play and the pause in
// turn, a won level's next card, the game-over screen or the won message
// and the credits, then finish_game. Returns the level to play again when
// the player asked for it on the game-over screen, else -1.
int play_game(int level);
// What follows a game: the skewer is scored, the credits after a won game,
// the name entry when the score enters the table, the table saved at once
// and shown with the new row marked (and why it was not saved, if so),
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


// Every screen the flow runs; a test stands in its own to drive the whole
// flow without a window.
struct FlowScreens {
    void (*start_ticks)();         // the 45 Hz count of a game's play and its credits
    void (*stop_ticks)();
    void (*enter_menu)();          // the menu anew: tune, backdrop
    MenuChoice (*menu)(int& selected);
    int (*password)();             // the level typed, or -1
    void (*table)();
    void (*options)();
    void (*help)();
    void (*card)();
    PlayEnd (*play)();
    void (*pause)();
    bool (*game_over)();           // true: the lost level again
    void (*won)();
    void (*credits)();
    HighScoreEntry (*name_entry)(int position);
    void (*table_after_entry)(int marked);
};
extern FlowScreens flow_screens;
