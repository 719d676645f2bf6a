// The play loop: 45 logic ticks a second counted by the timer, every due
// tick run with the player's commands, then one frame drawn. It returns to
// the flow when the level is won or lost, the player ends the game or asks
// for the pause, or the window is being closed.
#pragma once

#include <atomic>

#include "rules/commands.h"
#include "rules/events.h"

enum PlayEnd {
    PLAY_LEVEL_WON,
    PLAY_LEVEL_LOST,
    PLAY_GAME_ENDED,  // Esc
    PLAY_PAUSED,      // P, the focus lost, or time away
    PLAY_CLOSED,      // the window is being closed
};

extern std::atomic<int> tick_counter;

// Where play's keys come from each tick: the keyboard (read_play_keys), or
// a test's autopilot.
extern PlayKeys (*play_keys_source)();

void timer_tick();
// The 45 Hz count of due ticks, from a game's start to its end (the
// credits count by it too).
void start_tick_timer();
void stop_tick_timer();
// One frame of play: its layers drawn, then shown at once; a white frame of
// the bomb's flash stays up 20 ms at least, and counts as shown.
void draw_play_screen();
// The end of play a tick's events call for, or -1 while play goes on.
int play_end_of(const TickEvents& events);
// Plays the level set up from where it stands until it ends or pauses.
PlayEnd run_game_loop();
// Reads the held keys of play from the library's key array.
PlayKeys read_play_keys();
