// Starting levels and deciding what follows a level's end.
#include "rules/world.h"
#include "rules_fixture.h"

#include "rules/level_flow.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

using LevelFlow = PlayTest;

void win_current_level()
{
    // Sets every row's dead count to exactly its quota and touches nothing else, so row states,
    // the skewer and the score stay as start_level left them; AnUnmetQuotaIsNoWin shows one fewer
    // on any row is not enough.
    for (int i = 0; i < world.current_level.row_count; ++i) world.row_dead[i] = world.current_level.rows[i].quota;
}

TEST_F(LevelFlow, WonLevelLeadsOnByScoreAndBonusFlags)
{
    // Each case pins advance_level's choice. From level 0, 450 points lead to level 1 but 451 lead
    // to the Pimmet level while its bonus is open; with Pimmet done the Skarvel level follows, and
    // with both done play goes on to level 1. From level 9, an open bonus still comes first, while
    // 200 points or both bonuses done end the game. Both bonus levels lead to level 0.
    struct Case {
        int level, score;
        bool pimmet_done, skarvel_done;
        int next;  // -1: the game is won
    } cases[] = {
        {0, 450, false, false, 1},   {0, 451, false, false, PIMMET_LEVEL},
        {0, 1500, true, false, SKARVEL_LEVEL}, {0, 1500, true, true, 1},
        {9, 1500, false, false, PIMMET_LEVEL}, {9, 1500, true, true, -1},
        {9, 200, false, false, -1},  {PIMMET_LEVEL, 100, true, false, 0},
        {SKARVEL_LEVEL, 100, false, true, 0},
    };
    for (const Case& c : cases) {
        // start_level marks a bonus level done and keeps the level index when it starts one, so
        // the index and both flags are overwritten afterwards with the case's own values.
        reset_play(c.level);
        world.level_index = c.level;
        world.score = c.score;
        world.pimmet_bonus_done = c.pimmet_done;
        world.skarvel_bonus_done = c.skarvel_done;
        win_current_level();
        // If this ever failed, the rows below would be checking a lost level rather than a won
        // one.
        ASSERT_TRUE(quotas_met());
        // A false return means there is no next level, i.e. the game is won, and nothing else is
        // compared.
        bool goes_on = advance_level();
        EXPECT_EQ(goes_on, c.next >= 0) << c.level << " " << c.score;
        if (!goes_on)
            continue;
        // Passwords are compared as pointers: copying a table entry into current_level keeps the
        // same pointer, and level_index cannot be used because bonus levels do not change it.
        EXPECT_EQ(world.current_level.password, levels[c.next].password) << c.level << " " << c.score;
    }
}

TEST_F(LevelFlow, AnUnmetQuotaIsNoWin)
{
    win_current_level();
    // Row 1 one short on its own is enough to fail, so every row has to reach its quota.
    world.row_dead[1] = world.current_level.rows[1].quota - 1;
    EXPECT_FALSE(quotas_met());
}

TEST_F(LevelFlow, StartResetsTheLevelAndScoresHeadsLeftOnTheSkewer)
{
    // Every piece of per-level state is dirtied first, so the checks below tell what start_level
    // clears and what it keeps.
    world.row_dead[0] = 4;
    world.row_state[0] = ROW_LOST;
    place(3, BIMBOM_KIND, 10, 10);
    // The lone Bimbom on the skewer is cashed in by the start: a single head scores 3, which is
    // the whole score, with one scored event and no points for the falling head in slot 3.
    reset_object(world.skewered[0], &kinds[BIMBOM_KIND]);
    world.skewered[0].active = true;
    world.skewered_count = 1;
    world.bursts[2].remaining = 5;
    world.bursts[2].kind = &kinds[BIMBOM_KIND];
    world.skewer.x = 123;
    world.level_end_counter = 30;
    // With the events cleared, the cash-in's scored event comes first, so the level-begun event
    // sits at index 1.
    world.events = TickEvents{};
    start_level(1);
    EXPECT_EQ(world.score, 3);
    EXPECT_EQ(count_events(EVENT_SCORED), 1);
    ASSERT_EQ(count_events(EVENT_LEVEL_BEGUN), 1);
    EXPECT_GE(world.events.list[1].value, 0);  // one of the themes
    EXPECT_LT(world.events.list[1].value, THEME_COUNT);
    EXPECT_EQ(world.skewered_count, 0);
    EXPECT_EQ(world.skewer.x, 123.0f);
    EXPECT_EQ(world.level_end_counter, 0);
    EXPECT_EQ(world.row_dead[0], 0);
    EXPECT_EQ(world.row_state[0], ROW_OPEN);
    EXPECT_FALSE(world.falling[3].active);
    EXPECT_FALSE(burst_active(world.bursts[2]));
    // Rows are refilled from the table entry: level 1's first row has 12 left.
    EXPECT_EQ(world.current_level.rows[0].left, 12);
    EXPECT_FALSE(world.powerups_suppressed);
}

TEST_F(LevelFlow, BonusLevelsAreTimedAndTheSecondArmsTheGunForItsLength)
{
    world.events = TickEvents{};
    start_level(PIMMET_LEVEL);
    EXPECT_EQ(world.events.list[0].value, BONUS_THEME);
    EXPECT_EQ(world.level_index, 0);  // a bonus level keeps the game's level
    EXPECT_TRUE(world.pimmet_bonus_done);
    EXPECT_TRUE(world.powerups_suppressed);
    // 2700 and 2025 ticks match the captions' 60 and 45 seconds at 45 ticks per second.
    EXPECT_EQ(world.level_timer, 2700);
    EXPECT_EQ(world.skewer.mode, SKEWER_NORMAL);
    start_level(SKARVEL_LEVEL);
    EXPECT_TRUE(world.skarvel_bonus_done);
    EXPECT_EQ(world.level_timer, 2025);
    // The Skarvel level takes the gun out for exactly the level's 2025 ticks, not the 540 a
    // Machine Gun pick-up gives.
    EXPECT_EQ(world.skewer.mode, SKEWER_GUN);
    EXPECT_EQ(world.skewer.effect_timer, 2025);
    EXPECT_STREQ(world.skewer.effect_caption, "Machine Gun");
}

}  // namespace
