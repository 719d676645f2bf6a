// An autopilot that plays whole games on the real rules: it moves the
// skewer under the next head it can still catch, and shoots while it has
// the gun. Seeded, so every run replays the same game.
#pragma once

#include <set>

enum GameEnd { GAME_UNDECIDED, GAME_WON, GAME_LOST };

struct GameRecord {
    GameEnd end_state = GAME_UNDECIDED;
    std::set<int> levels_started;
    int levels_won = 0;
    int ticks = 0;
    int score_at_pimmet = -1, score_at_skarvel = -1;
};

// Plays one game from level 1; `miss` keeps the skewer away from every
// head. `after_tick`, when given, runs after every tick.
GameRecord play_game(unsigned seed, bool miss, void (*after_tick)() = nullptr);
