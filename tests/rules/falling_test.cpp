// Spawning, falling out with the quota rows' states, and the level's end.
#include "rules/world.h"
#include "rules_fixture.h"

#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

using Falling = PlayTest;

TEST_F(Falling, HeadSpawnsEveryIntervalAndALostAttemptWaitsAFullInterval)
{
    world.powerups_suppressed = true;
    world.skewer.x = 255;  // out of the way of most heads
    // The first 44 ticks spawn nothing; the 45th does.
    for (int t = 1; t < 45; ++t) world_tick();
    EXPECT_FALSE(world.falling[0].active);
    world_tick();
    ASSERT_TRUE(world.falling[0].active);
    // A new head starts at -HEAD_H and moves by its speed in the tick that spawns it.
    EXPECT_EQ(world.falling[0].y, -HEAD_H + world.falling[0].speed);  // falls in its first tick
    EXPECT_GE(world.falling[0].speed, 1.4f);
    EXPECT_LE(world.falling[0].speed, 3.4f);

    // Every head slot is filled and held at y 10 below, so no slot frees up and the spawn due in
    // the next 45 ticks cannot place a head.
    for (int i = 0; i < HEAD_SLOTS; ++i) place(i, BIMBOM_KIND, 100, 10);
    int left_before = world.current_level.rows[0].left + world.current_level.rows[1].left;
    for (int t = 0; t < 45; ++t) {
        for (int i = 0; i < HEAD_SLOTS; ++i) world.falling[i].y = 10;
        world_tick();
    }
    // The failed attempt resets the counter and takes nothing from the supply.
    EXPECT_EQ(world.head_spawn_counter, 0);
    EXPECT_EQ(world.current_level.rows[0].left + world.current_level.rows[1].left, left_before);
}

TEST_F(Falling, PowerUpsWaitTheirDelayNeverOverlapAndNeverFallInBonusLevels)
{
    // Far enough below zero that no head spawns during the test.
    world.head_spawn_counter = -1000000;
    int delay = world.powerup_spawn_delay;
    // The delay is 270 plus whole intervals of 45, so between 270 and 675 ticks.
    EXPECT_EQ((delay - 270) % 45, 0);
    EXPECT_LE(delay, 675);
    for (int t = 1; t < delay; ++t) world_tick();
    EXPECT_FALSE(world.falling[POWERUP_SLOT].active);
    world_tick();
    ASSERT_TRUE(world.falling[POWERUP_SLOT].active);
    // Power-ups are the kinds from index 10 on.
    EXPECT_GE(world.falling[POWERUP_SLOT].kind - kinds, 10);
    EXPECT_EQ(world.falling[POWERUP_SLOT].speed, POWERUP_SPEED);
    // While it falls the counter does not move.
    world.falling[POWERUP_SLOT].x = 250;
    world.skewer.x = 0;
    for (int t = 0; t < 50; ++t) world_tick();
    EXPECT_EQ(world.powerup_spawn_counter, 0);

    // In the bonus level no power-up falls in 2000 ticks, and its counter stays at 0.
    reset_play(PIMMET_LEVEL);
    for (int t = 0; t < 2000; ++t) world_tick();
    EXPECT_FALSE(world.falling[POWERUP_SLOT].active);
    EXPECT_EQ(world.powerup_spawn_counter, 0);
}

TEST_F(Falling, ObjectAt460MovesOnceMoreAndLeavesOnTheNextTick)
{
    hold_spawning();
    world.skewer.x = 255;
    // Speed 2: from 460 it moves once more to 462, then leaves on the next tick.
    place(0, BIMBOM_KIND, 0, 460, 2);
    world_tick();
    EXPECT_TRUE(world.falling[0].active);
    EXPECT_EQ(world.falling[0].y, 462);
    world_tick();
    EXPECT_FALSE(world.falling[0].active);
}

// Misses of one kind, with a supply and quota, give the row states in turn.
TEST_F(Falling, FallOutRuleWarnsOnTheLastSpareHeadAndLosesAfterIt)
{
    // Quota 6 with 1, 2 and 4 spare heads, and the row state expected after each miss.
    struct Case { int quota, left; std::vector<RowState> after_miss; } cases[] = {
        {6, 7, {ROW_OPEN, ROW_LOST}},                                   // supply quota + 1
        {6, 8, {ROW_WARNING, ROW_WARNING, ROW_LOST}},                   // supply quota + 2
        {6, 10, {ROW_OPEN, ROW_OPEN, ROW_WARNING, ROW_WARNING, ROW_LOST}},  // level 1
    };
    for (const Case& c : cases) {
        reset_play(0);
        hold_spawning();
        world.skewer.x = 255;
        world.current_level.rows[0].quota = c.quota;
        world.current_level.rows[0].left = c.left;
        for (size_t miss = 0; miss < c.after_miss.size(); ++miss) {
            // Taking one from the supply stands for the head's spawn, so the row's numbers match a
            // real miss.
            --world.current_level.rows[0].left;  // spawned ...
            place(0, BIMBOM_KIND, 0, 461);           // ... and falling out
            world_tick();
            EXPECT_EQ(world.row_state[0], c.after_miss[miss]) << c.left << " miss " << miss + 1;
        }
        // Misses in row 0 never change row 1.
        EXPECT_EQ(world.row_state[1], ROW_OPEN);
    }
}

TEST_F(Falling, WarningRowsBlinkEvery25Ticks)
{
    hold_spawning();
    world.row_state[0] = ROW_WARNING;
    bool phase = world.blink_phase;
    int counter = world.blink_counter;
    // The expected phase is mirrored from the world's own counter and phase, flipping each 25th
    // tick.
    for (int t = 1; t <= 100; ++t) {
        world_tick();
        if (++counter == 25) {
            counter = 0;
            phase = !phase;
        }
        EXPECT_EQ(world.blink_phase, phase) << t;
    }
    EXPECT_EQ(world.row_state[0], ROW_WARNING);
}

TEST_F(Falling, LevelEndsWhenTheLastHeadLeavesEvenWithAPowerUpFalling)
{
    hold_spawning();
    // With every supply empty, the head leaving from 461 is the last one, and the falling power-up
    // does not hold the level's end back.
    for (int r = 0; r < world.current_level.row_count; ++r) world.current_level.rows[r].left = 0;
    world.skewer.x = 255;
    place(0, BIMBOM_KIND, 0, 461);
    place(POWERUP_SLOT, POINTS_KIND, 0, 100, 3);
    world_tick();
    EXPECT_EQ(world.level_end_counter, 1);
}

TEST_F(Falling, LevelEndScoresTheSkewerWithBursts)
{
    hold_spawning();
    world.current_level.rows[0].left = 0;
    world.current_level.rows[1].left = 0;
    // Two skewered heads at the level's end: each gets a burst of 15 remaining, the score goes
    // from 0 to 9 and the skewer is emptied.
    world.skewered_count = 2;
    for (int i = 0; i < 2; ++i) {
        reset_object(world.skewered[i], &kinds[BIMBOM_KIND]);
        world.skewered[i].active = true;
    }
    check_level_end();
    EXPECT_EQ(world.level_end_counter, 1);
    EXPECT_EQ(world.score, 9);
    EXPECT_EQ(world.skewered_count, 0);
    EXPECT_EQ(world.bursts[0].remaining, 15);
    EXPECT_EQ(world.bursts[1].remaining, 15);
}

TEST_F(Falling, EveryIntervalTakesOneHeadUntilThePoolIsEmpty)
{
    world.powerups_suppressed = true;
    auto clear_field = [] { for (FallingObject& o : world.falling) o.active = false; };
    // Clearing the field each tick lets every interval place a head: ticks 1 to 899 hold 19
    // intervals and leave 1 head in the pool, so it started with 20.
    for (int t = 1; t < 45 * 20; ++t) {
        clear_field();
        world_tick();
    }
    EXPECT_EQ(world.current_level.spawn_pool_count, 1);
    EXPECT_EQ(world.current_level.rows[0].left + world.current_level.rows[1].left, 1);
    clear_field();
    // Tick 900 takes the last head.
    world_tick();
    EXPECT_EQ(world.current_level.spawn_pool_count, 0);
    EXPECT_EQ(world.current_level.rows[0].left + world.current_level.rows[1].left, 0);
    clear_field();
    // With the pool empty, 100 more ticks spawn no head.
    for (int t = 0; t < 100; ++t) world_tick();
    for (int i = 0; i < HEAD_SLOTS; ++i) EXPECT_FALSE(world.falling[i].active);
}

}  // namespace
