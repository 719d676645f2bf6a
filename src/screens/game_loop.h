// The game loop: 45 logic ticks a second counted by the timer, every due tick
// run, then one frame drawn; the keys of play with their latches and the
// pause. The game's flow runs it once for each level's play.
#pragma once

#include <atomic>
#include <cstdint>

#include "rules/ticks.h"

constexpr int LEVEL_END_TICKS = TICKS_PER_SECOND;  // advance_level runs 44 ticks after the end

// The keys of play as held during one tick.
struct PlayKeys {
    bool esc, p, s, right, left, space;
};

extern std::atomic<int> tick_counter;
extern bool paused;
extern bool pause_key_latch;
extern bool esc_key_latch;
extern bool sound_key_latch;

// The pause, which returns the keys as held when play resumes; tests stand
// in their own.
extern PlayKeys (*pause_handler)();
// Where play's keys come from each tick: the keyboard (read_play_keys), or
// a test's autopilot.
extern PlayKeys (*play_keys_source)();

void timer_tick();
// Runs one logic tick of play with the keys as held.
void run_logic_tick(const PlayKeys& keys);
// The 45 Hz count of due ticks, from a game's start to its end (the
// credits count by it too).
void start_tick_timer();
void stop_tick_timer();
// Plays the level set up, tick by tick with a frame after each batch, until
// it ends (the next level's card is due, the game is won or lost, the player
// pressed Esc) or the window is being closed; returns game_state then.
int run_game_loop();
// Reads the held keys of play from the library's key array.
PlayKeys read_play_keys();
