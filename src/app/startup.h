// The spine of the program: start-up, the state loop on game_state, and
// shut-down. main runs the three in turn.
#pragma once

#include <atomic>

enum GameState {
    STATE_QUIT = 0,
    STATE_PLAYING = 1,
    STATE_MENU = 2,
    STATE_WON = 3,
    STATE_GAME_OVER = 4,
    STATE_LEVEL_INTRO = 5,
};

extern int game_state;
extern bool music_enabled;
extern bool effects_enabled;

// Raised by the library's thread when the window's close button is pressed,
// by the window destroyed from outside, and by SIGTERM, SIGINT, SIGHUP and
// SIGQUIT; every screen takes it as the player's
// wish to leave, and the game's score is kept.
extern std::atomic<bool> close_requested;

extern const char* const RESOURCE_PASSWORD;
extern const char* const WINDOW_TITLE;
// Names the environment variable that replays a game: a decimal seed.
extern const char* const SEED_VARIABLE;

// Reads a seed written as decimal digits only, at most UINT_MAX; false for
// anything else (a sign, a blank, another character, too large a number).
bool parse_seed(const char* text, unsigned& seed);

// Waits the given time by the clock; returns early when the window is being
// closed.
void rest_unless_closing(int ms);
// The window's close button callback, registered with every graphics mode.
void on_close_button();
// The one way out of a fatal failure: leaves graphics mode, shows the
// message box, saves the table when it has been loaded, exits with -1.
[[noreturn]] void exit_with_message(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
void start_up();
void run_state_loop();
void shut_down();
