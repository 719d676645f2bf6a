// A soak of whole games by the autopilot at full speed, with the invariants
// of play checked after every tick. SOAK_GAMES sets how many (50 unless
// told otherwise); it reports games, ticks, levels won and lost, and time.
#include "rules/world.h"
#include "autopilot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "rules/level_table.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "rules_fixture.h"

namespace {

// Row states after the previous tick, compared only while the level stays the same.
int16_t last_state[MAX_QUOTA_ROWS];
// The table entry of the previous tick's level; each game resets it, so its first tick counts as a
// new level.
const Level* last_level = nullptr;
long checks = 0;
int violations = 0;

void fail(const char* what)
{
    // Every violation is counted, but only the first ten are reported, so one broken invariant
    // cannot flood the output.
    if (++violations <= 10) ADD_FAILURE() << what;
}

// Row states only move forward: open, then warning, then lost or met.
int rank(int16_t state)
{
    // Lost and met both rank 2, so a swap between them is checked separately below.
    return state == ROW_OPEN ? 0 : state == ROW_WARNING ? 1 : 2;
}

void check_invariants()
{
    ++checks;
    const Level* table_entry = nullptr;
    // current_level is a copy, so its table entry is found by password pointer, which the copy
    // keeps.
    for (const Level& level : levels)
        if (level.password == world.current_level.password) table_entry = &level;
    bool new_level = table_entry != last_level;
    int heads = 0;
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (!world.falling[i].active) continue;
        ++heads;
        // Kind index 10 is the dividing line these checks use between head slots and the power-up
        // slot.
        if (world.falling[i].kind - kinds >= 10) fail("a power-up in a head slot");
    }
    if (heads > 10) fail("more than ten heads");
    if (world.falling[POWERUP_SLOT].active && world.falling[POWERUP_SLOT].kind - kinds < 10)
        fail("a head in the power-up slot");
    if (world.skewered_count < 0 || world.skewered_count > 3) fail("skewered_count out of 0 to 3");
    for (const Burst& b : world.bursts)
        if (b.remaining < 0 || b.remaining > b.duration) fail("a burst out of its time");
    for (int r = 0; r < world.current_level.row_count; ++r) {
        // Spawned is the entry's left minus the copy's left: 12 and 7 left mean 5 spawned, so at
        // most 5 may be dead.
        int spawned = table_entry->rows[r].left - world.current_level.rows[r].left;
        if (world.row_dead[r] > spawned) fail("row_dead above what was spawned");
        // After a level change the rows belong to another level, so their states are only recorded
        // here, not compared.
        if (!new_level) {
            if (rank(world.row_state[r]) < rank(last_state[r])) fail("a row state moved back");
            if (rank(last_state[r]) == 2 && world.row_state[r] != last_state[r]) fail("lost and met swapped");
        }
        last_state[r] = world.row_state[r];
    }
    for (int j = 0; j < world.current_level.spawn_pool_count; ++j)
        if (world.current_level.rows[world.current_level.spawn_pool[j]].left <= 0) fail("an empty row in the pool");
    // The score must equal what the rules' own awards add up to.
    if (world.score != ledger_total()) fail("score differs from what the rules awarded");
    last_level = table_entry;
}

TEST(Soak, WholeGamesKeepTheInvariantsOfPlay)
{
    prepare_play_assets();
    const char* env = getenv("SOAK_GAMES");
    int games = env ? atoi(env) : 50;
    long ticks = 0;
    int won_games = 0, levels_won = 0, levels_lost = 0;
    auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < games; ++g) {
        last_level = nullptr;
        // Every fifth game misses on purpose, so lost levels are soaked too.
        GameRecord game = play_game(1000u + static_cast<unsigned>(g), g % 5 == 4, check_invariants);
        ticks += game.ticks;
        levels_won += game.levels_won;
        levels_lost += game.end_state == GAME_LOST;
        won_games += game.end_state == GAME_WON;
        EXPECT_TRUE(game.end_state == GAME_WON || game.end_state == GAME_LOST) << g;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("soak: %d games (%d won), %ld ticks, %ld invariant checks, %d levels won, %d lost, "
           "%.1f s\n",
           games, won_games, ticks, checks, levels_won, levels_lost, seconds);
    EXPECT_EQ(violations, 0);
    // Some games must be won and some levels lost, so both outcomes were exercised.
    EXPECT_GT(won_games, 0);
    EXPECT_GT(levels_lost, 0);
}

}  // namespace
