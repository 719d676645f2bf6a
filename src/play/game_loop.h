// The game loop: 45 logic ticks a second counted by the timer, every due tick
// run, then one frame drawn; the keys of play with their latches, the pause,
// and the end of a game.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int TICKS_PER_SECOND = 45;
// The timer's period: BPS_TO_TIMER(45) = 26515 counts of its 1193181 Hz clock.
constexpr int64_t TICK_NS = 26515LL * 1000000000LL / 1193181LL;
constexpr int LEVEL_END_TICKS = 45;  // advance_level runs 44 ticks after the end

// The keys of play as held during one tick.
struct PlayKeys {
    bool esc, p, s, right, left, space;
};

extern std::atomic<int> tick_counter;
extern bool paused;
extern bool pause_key_latch;
extern bool esc_key_latch;
extern bool sound_key_latch;
extern int level_end_counter;
extern int level_timer;

// The screens play hands over to; tests stand in their own.
// The pause returns the keys as held when play resumes.
extern PlayKeys (*pause_handler)();
extern void (*credits_screen)();
extern void (*name_entry_screen)(int position);

void timer_tick();
// Runs one logic tick of play with the keys as held.
void run_logic_tick(const PlayKeys& keys);
void run_game_loop();
// The end of a game: the credits, the name entry, the table saved at once.
// With the window closing the score still enters the table, unnamed.
void finish_game();
// A game has begun: its score is owed to the table until its end offers it.
void owe_game_score();
// For a display that was lost: enters the owed score of the game under way,
// unnamed, where it earns a place. False when no score was owed.
bool keep_owed_game_score();
// For the end of a game: true once, unless a lost display has taken it.
bool take_game_score();
// Reads the held keys of play from the library's key array.
PlayKeys read_play_keys();
