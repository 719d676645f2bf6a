// Replaying a game by its seed: DORVANEL_SEED's reading, and the seeded
// game the window test plays, run here on the game's own pictures.
#include "rules/world.h"
#include "play_fixture.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "../bomb_replay.h"
#include "flow/game_flow.h"
#include "rules/tick.h"
#include "screens/asset_loader.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

TEST(Replay, TheSeedIsReadOnlyFromDecimalDigits)
{
    struct Case {
        const char* text;
        bool taken;
        unsigned seed;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {"4294967295", true, UINT_MAX},
        {"4294967296", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"5x", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
        {"twelve", false, 0},
    };
    for (const Case& c : cases) {
        unsigned seed = 12345;
        EXPECT_EQ(parse_seed(c.text, seed), c.taken) << '"' << c.text << '"';
        EXPECT_EQ(seed, c.taken ? c.seed : 12345u) << '"' << c.text << '"';
    }
    unsigned seed = 12345;
    EXPECT_FALSE(parse_seed(nullptr, seed));
    EXPECT_EQ(seed, 12345u);
}

// The kinds and the skewer as the game loads them from its own files, for
// the length of one test: their sizes decide where objects spawn and what
// the tip catches. The fixture's pictures and sizes come back afterwards.
class GamePictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare_play_pictures();
        for (int i = 0; i < KIND_COUNT; ++i) {
            saved_kinds_[i] = kinds[i];
            saved_pictures_[i] = kind_pictures[i];
        }
        saved_sizes_ = skewer_sizes;
        saved_skewer_ = img_skewer;
        saved_gun_ = img_gun;
        const std::filesystem::path here = std::filesystem::current_path();
        ASSERT_EQ(chdir(GAME_DIR), 0);
        packfile_password(RESOURCE_PASSWORD);
        load_kinds();
        packfile_password(nullptr);
        ASSERT_EQ(chdir(here.c_str()), 0);
    }
    void TearDown() override
    {
        release_skewer_images();
        for (int i = 0; i < KIND_COUNT; ++i) {
            release_kind(i);
            kinds[i] = saved_kinds_[i];
            kind_pictures[i] = saved_pictures_[i];
        }
        skewer_sizes = saved_sizes_;
        img_skewer = saved_skewer_;
        img_gun = saved_gun_;
    }

private:
    ObjectKind saved_kinds_[KIND_COUNT];
    KindPictures saved_pictures_[KIND_COUNT];
    SkewerSizes saved_sizes_;
    BITMAP* saved_skewer_ = nullptr;
    BITMAP* saved_gun_ = nullptr;
};

// "New Game" seeds the draws of play, then starts level 1 (whose draws are
// the first); play then runs its ticks, here with no key held.
TEST_F(GamePictures, SeededGameCatchesTheSmartBombWithNoKeyPressed)
{
    reset_play(0, BOMB_SEED);
    for (int tick = 1; tick < BOMB_TICK; ++tick) {
        run_logic_tick(PlayCommands{});
        ASSERT_FALSE(has_event(world.events, EVENT_BOMB)) << "a bomb went off at tick " << tick;
    }
    EXPECT_EQ(world.score, SCORE_BEFORE_BOMB);
    run_logic_tick(PlayCommands{});
    EXPECT_TRUE(has_event(world.events, EVENT_BOMB)) << "no bomb at tick " << BOMB_TICK;
    EXPECT_EQ(world.score, SCORE_AFTER_BOMB);
    EXPECT_EQ(world.skewer.x, 0.0f);
}

}  // namespace
