// Whole games played by the autopilot on the real rules.
#include "rules/world.h"
#include "autopilot.h"

#include "rules/level_flow.h"
#include "rules/skewer.h"
#include "rules_fixture.h"

namespace {

TEST(Autopilot, WinsTheGameThroughBothBonusLevels)
{
    prepare_play_assets();
    // Two seeds, so a win is not one lucky replay.
    for (unsigned seed : {7u, 2026u}) {
        GameRecord game = play_game(seed, false);
        EXPECT_EQ(game.end_state, GAME_WON) << "seed " << seed;
        for (int n = 0; n < LEVEL_COUNT; ++n)
            EXPECT_TRUE(game.levels_started.count(n)) << "seed " << seed << " level " << n;
        // Each bonus level was reached with a score above its threshold.
        EXPECT_GT(game.score_at_pimmet, PIMMET_BONUS_SCORE);
        EXPECT_GT(game.score_at_skarvel, SKARVEL_BONUS_SCORE);
        EXPECT_EQ(game.levels_won, 12) << "seed " << seed;
    }
}

TEST(Autopilot, SameSeedReplaysTheSameGame)
{
    prepare_play_assets();
    GameRecord first = play_game(99, false);
    // GameRecord holds no final score, so the world's score is read before the second game's
    // reset_play replaces it.
    int first_score = world.score;
    GameRecord second = play_game(99, false);
    EXPECT_EQ(first.ticks, second.ticks);
    EXPECT_EQ(first_score, world.score);
}

TEST(Autopilot, MissingOnPurposeLosesTheFirstLevel)
{
    prepare_play_assets();
    GameRecord game = play_game(5, true);
    EXPECT_EQ(game.end_state, GAME_LOST);
    EXPECT_EQ(game.levels_won, 0);
    // The level's password is still level 0's: the game never advanced.
    EXPECT_EQ(world.current_level.password, levels[0].password);
}

}  // namespace
