// Spawning, falling out with the quota rows' states, and the level's end.
#include "play_fixture.h"

#include "platform/screen.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

using Falling = PlayTest;

// The first head appears on tick 45, not before it.
TEST_F(Falling, HeadSpawnsEveryIntervalAndALostAttemptWaitsAFullInterval)
{
    powerups_suppressed = true;
    skewer.x = 255;  // out of the way of most heads
    for (int t = 1; t < 45; ++t) world_tick();
    EXPECT_FALSE(falling[0].active);
    world_tick();
    ASSERT_TRUE(falling[0].active);
    // It starts HEAD_H above the top and has already moved by its speed on the tick it spawned.
    EXPECT_EQ(falling[0].y, -HEAD_H + falling[0].speed);  // falls in its first tick
    EXPECT_GE(falling[0].speed, 1.4f);
    EXPECT_LE(falling[0].speed, 3.4f);

    // Every slot is filled and held at y 10, so the spawn at tick 45 finds no free slot. The
    // counter still restarts at 0, and neither row's supply goes down.
    for (int i = 0; i < HEAD_SLOTS; ++i) place(i, 0, 100, 10);
    int left_before = current_level.rows[0].left + current_level.rows[1].left;
    for (int t = 0; t < 45; ++t) {
        for (int i = 0; i < HEAD_SLOTS; ++i) falling[i].y = 10;
        world_tick();
    }
    EXPECT_EQ(head_spawn_counter, 0);
    EXPECT_EQ(current_level.rows[0].left + current_level.rows[1].left, left_before);
}

TEST_F(Falling, PowerUpsWaitTheirDelayNeverOverlapAndNeverFallInBonusLevels)
{
    // Heads are pushed far off, so only the power-up spawns during this test.
    head_spawn_counter = -1000000;
    int delay = powerup_spawn_delay;
    // The delay is 270 plus a whole number of 45-tick intervals, up to 675, so it is 6 to 15
    // intervals.
    EXPECT_EQ((delay - 270) % 45, 0);
    EXPECT_LE(delay, 675);
    for (int t = 1; t < delay; ++t) world_tick();
    EXPECT_FALSE(falling[POWERUP_SLOT].active);
    world_tick();
    ASSERT_TRUE(falling[POWERUP_SLOT].active);
    // Kinds from index 10 on are the power-up kinds here.
    EXPECT_GE(falling[POWERUP_SLOT].kind - kinds, 10);
    EXPECT_EQ(falling[POWERUP_SLOT].speed, POWERUP_SPEED);
    // While it falls the counter does not move.
    falling[POWERUP_SLOT].x = 250;
    // The power-up at x 250 and the skewer at x 0 keep it from being caught during the 50 ticks.
    skewer.x = 0;
    for (int t = 0; t < 50; ++t) world_tick();
    EXPECT_EQ(powerup_spawn_counter, 0);

    // PIMMET_LEVEL is a bonus level: 2000 ticks pass with no power-up and no count toward one.
    reset_play(PIMMET_LEVEL);
    for (int t = 0; t < 2000; ++t) world_tick();
    EXPECT_FALSE(falling[POWERUP_SLOT].active);
    EXPECT_EQ(powerup_spawn_counter, 0);
}

TEST_F(Falling, ObjectAt460MovesOnceMoreAndLeavesOnTheNextTick)
{
    hold_spawning();
    skewer.x = 255;
    // Slot 0 at y 460 with speed 2. It still moves, to 462, and is gone on the next tick, so the
    // exit test sees a y past 460.
    place(0, 0, 0, 460, 2);
    world_tick();
    EXPECT_TRUE(falling[0].active);
    EXPECT_EQ(falling[0].y, 462);
    world_tick();
    EXPECT_FALSE(falling[0].active);
}

// Misses of one kind, with a supply and quota, give the row states in turn.
TEST_F(Falling, FallOutRuleWarnsOnTheLastSpareHeadAndLosesAfterIt)
{
    // Each list gives the row state after each miss in turn. For the level-1 supply of 10 with
    // quota 6, misses 1 and 2 leave it open, 3 and 4 warn, and the 5th loses the row.
    struct Case { int quota, left; std::vector<RowState> after_miss; } cases[] = {
        {6, 7, {ROW_OPEN, ROW_LOST}},                                   // supply quota + 1
        {6, 8, {ROW_WARNING, ROW_WARNING, ROW_LOST}},                   // supply quota + 2
        {6, 10, {ROW_OPEN, ROW_OPEN, ROW_WARNING, ROW_WARNING, ROW_LOST}},  // level 1
    };
    for (const Case& c : cases) {
        reset_play(0);
        hold_spawning();
        skewer.x = 255;
        current_level.rows[0].quota = c.quota;
        current_level.rows[0].left = c.left;
        for (size_t miss = 0; miss < c.after_miss.size(); ++miss) {
            // Spawning is held, so the supply is lowered by hand, as a real spawn would lower it.
            --current_level.rows[0].left;  // spawned ...
            place(0, 0, 0, 461);           // ... and falling out
            world_tick();
            EXPECT_EQ(row_state[0], c.after_miss[miss]) << c.left << " miss " << miss + 1;
        }
        // A lost row is red, and only the row that missed changes state.
        EXPECT_EQ(row_colour[0], col_red);
        EXPECT_EQ(row_state[1], ROW_OPEN);
    }
}

TEST_F(Falling, WarningRowsBlinkRedAndWhiteEvery25Ticks)
{
    hold_spawning();
    row_state[0] = ROW_WARNING;
    // The expected colour starts from the current phase and counter, so the check does not depend
    // on where the fixture left the blink clock.
    bool phase = blink_phase;
    int counter = blink_counter;
    for (int t = 1; t <= 100; ++t) {
        world_tick();
        if (++counter == 25) {
            counter = 0;
            phase = !phase;
        }
        EXPECT_EQ(row_colour[0], phase ? col_white : col_red) << t;
    }
    // Row 1 is not warning, so it stays white.
    EXPECT_EQ(row_colour[1], col_white);
}

TEST_F(Falling, LevelEndsWhenTheLastHeadLeavesEvenWithAPowerUpFalling)
{
    hold_spawning();
    // Every row's supply is 0. The last head falls out at 461 while a power-up is still at y 100,
    // and the level end starts anyway.
    for (int r = 0; r < current_level.row_count; ++r) current_level.rows[r].left = 0;
    skewer.x = 255;
    place(0, 0, 0, 461);
    place(POWERUP_SLOT, POINTS_KIND, 0, 100, 3);
    world_tick();
    EXPECT_EQ(level_end_counter, 1);
}

TEST_F(Falling, LevelEndScoresTheSkewerWithBursts)
{
    hold_spawning();
    current_level.rows[0].left = 0;
    current_level.rows[1].left = 0;
    // Two heads of kinds[0] are left on the skewer when the level ends.
    skewered_count = 2;
    for (int i = 0; i < 2; ++i) {
        reset_object(skewered[i], &kinds[0]);
        skewered[i].active = true;
    }
    check_level_end();
    EXPECT_EQ(level_end_counter, 1);
    // check_level_end scores the skewer and empties it, and each head gets a burst lasting 15
    // ticks.
    EXPECT_EQ(score, 9);
    EXPECT_EQ(skewered_count, 0);
    EXPECT_EQ(bursts[0].remaining, 15);
    EXPECT_EQ(bursts[1].remaining, 15);
}

TEST_F(Falling, EveryIntervalTakesOneHeadUntilThePoolIsEmpty)
{
    powerups_suppressed = true;
    // The field is cleared before every tick so no occupied slot ever blocks a spawn.
    auto clear_field = [] { for (FallingObject& o : falling) o.active = false; };
    for (int t = 1; t < 45 * 20; ++t) {
        clear_field();
        world_tick();
    }
    // Spawns on ticks 45, 90, … 855 make 19 by tick 899, leaving one head of the 20 in the pool.
    // Tick 900 takes the last one.
    EXPECT_EQ(current_level.spawn_pool_count, 1);
    EXPECT_EQ(current_level.rows[0].left + current_level.rows[1].left, 1);
    clear_field();
    world_tick();
    EXPECT_EQ(current_level.spawn_pool_count, 0);
    EXPECT_EQ(current_level.rows[0].left + current_level.rows[1].left, 0);
    clear_field();
    // Once the pool is empty, 100 more ticks bring no new head.
    for (int t = 0; t < 100; ++t) world_tick();
    for (int i = 0; i < HEAD_SLOTS; ++i) EXPECT_FALSE(falling[i].active);
}

}  // namespace
