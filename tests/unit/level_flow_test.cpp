// Starting levels and deciding what follows a level's end.
#include "play_fixture.h"

#include "platform/lifecycle.h"
#include "rules/level_flow.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

using LevelFlow = PlayTest;

// Meeting every row's quota makes advance_level treat the level as won.
void win_current_level()
{
    for (int i = 0; i < current_level.row_count; ++i) row_dead[i] = current_level.rows[i].quota;
}

TEST_F(LevelFlow, WonLevelLeadsOnByScoreAndBonusFlags)
{
    // In these cases, after level 0 a score of 451 leads to the Pimmet bonus, while 450 goes on to
    // level 1. With Pimmet done the same score leads to Skarvel, and with both done to level 1.
    // After level 9 the game is won once no bonus remains or the score is too low.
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
        reset_play(c.level);
        level_index = c.level;
        score = c.score;
        pimmet_bonus_done = c.pimmet_done;
        skarvel_bonus_done = c.skarvel_done;
        win_current_level();
        advance_level();
        if (c.next < 0) {
            EXPECT_EQ(game_state, STATE_WON) << c.level << " " << c.score;
            continue;
        }
        EXPECT_EQ(game_state, STATE_LEVEL_INTRO) << c.level << " " << c.score;
        EXPECT_EQ(current_level.password, levels[c.next].password) << c.level << " " << c.score;
    }
}

TEST_F(LevelFlow, AnUnmetQuotaLosesTheGame)
{
    win_current_level();
    // Being one short in a single row is enough to lose. current_level stays at level 0.
    row_dead[1] = current_level.rows[1].quota - 1;
    advance_level();
    EXPECT_EQ(game_state, STATE_GAME_OVER);
    EXPECT_EQ(current_level.password, levels[0].password);
}

TEST_F(LevelFlow, StartResetsTheLevelAndScoresHeadsLeftOnTheSkewer)
{
    row_dead[0] = 4;
    row_state[0] = ROW_LOST;
    place(3, 0, 10, 10);
    reset_object(skewered[0], &kinds[0]);
    skewered[0].active = true;
    skewered_count = 1;
    bursts[2].remaining = 5;
    bursts[2].image = kinds[0].image;
    skewer.x = 123;
    level_end_counter = 30;
    // The one head of kinds[0] left on the skewer is scored, giving 3. The skewer keeps its x, and
    // the rows, falling heads, bursts and end counter start afresh.
    start_level(1);
    EXPECT_EQ(score, 3);
    EXPECT_EQ(skewered_count, 0);
    EXPECT_EQ(skewer.x, 123.0f);
    EXPECT_EQ(level_end_counter, 0);
    EXPECT_EQ(row_dead[0], 0);
    EXPECT_EQ(row_state[0], ROW_OPEN);
    EXPECT_FALSE(falling[3].active);
    EXPECT_FALSE(burst_active(bursts[2]));
    EXPECT_EQ(current_level.rows[0].left, 12);
    EXPECT_FALSE(powerups_suppressed);
}

TEST_F(LevelFlow, BonusLevelsAreTimedAndTheSecondArmsTheGunForItsLength)
{
    // The Pimmet level runs for 2700 ticks without power-ups. The Skarvel level runs for 2025 and
    // arms the gun for that same count.
    start_level(PIMMET_LEVEL);
    EXPECT_TRUE(pimmet_bonus_done);
    EXPECT_TRUE(powerups_suppressed);
    EXPECT_EQ(level_timer, 2700);
    EXPECT_EQ(skewer.mode, SKEWER_NORMAL);
    start_level(SKARVEL_LEVEL);
    EXPECT_TRUE(skarvel_bonus_done);
    EXPECT_EQ(level_timer, 2025);
    EXPECT_EQ(skewer.mode, SKEWER_GUN);
    EXPECT_EQ(skewer.effect_timer, 2025);
    EXPECT_STREQ(skewer.effect_caption, "Machine Gun");
}

}  // namespace
