// One logic tick of play: held keys into commands with their latches, the
// arrows' limits, the gun's rate of fire, the effect and bonus timers, the
// level's end, and what each tells in its events.
#include "rules_fixture.h"

#include <vector>

#include "rules/level_flow.h"
#include "rules/skewer.h"
#include "rules/tick.h"

namespace {

class Tick : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        hold_spawning();
        latches = KeyLatches{};
    }
    // One tick with these keys held, as the play loop reads them.
    const TickEvents& press(const PlayKeys& keys = {})
    {
        return tick(commands_from_keys(keys, latches));
    }
    KeyLatches latches;
};

constexpr PlayKeys NONE{};
constexpr PlayKeys ESC{true, false, false, false, false, false};
constexpr PlayKeys P{false, true, false, false, false, false};
constexpr PlayKeys S{false, false, true, false, false, false};
constexpr PlayKeys RIGHT{false, false, false, true, false, false};
constexpr PlayKeys LEFT{false, false, false, false, true, false};
constexpr PlayKeys SPACE{false, false, false, false, false, true};

// P, S and Esc act once per press; held, they act no more until let go.
TEST_F(Tick, OneShotKeysActOncePerPress)
{
    struct Case { PlayKeys key; EventType event; } cases[] = {
        {P, EVENT_PAUSE_ASKED}, {S, EVENT_SOUND_SWITCHED}, {ESC, EVENT_GAME_ENDED},
    };
    for (const Case& c : cases) {
        reset_play(0);
        hold_spawning();
        latches = KeyLatches{};
        int seen = 0;
        for (PlayKeys keys : {c.key, c.key, c.key, NONE, c.key}) {
            press(keys);
            seen += count_events(c.event);
        }
        EXPECT_EQ(seen, 2) << c.event;
    }
}

// Play resumes with the keys then held latched: the Esc or P that ended the
// pause does not end the game or pause again, however long it is held.
TEST_F(Tick, AKeyHeldAsPlayResumesActsOnlyWhenPressedAgain)
{
    for (PlayKeys key : {ESC, P}) {
        latches = latch_held(key);
        for (int t = 0; t < 7; ++t) {  // a person's 150 ms press
            press(key);
            EXPECT_EQ(world.events.count, 0) << t;
        }
        press(NONE);
        press(key);
        EXPECT_EQ(count_events(key.esc ? EVENT_GAME_ENDED : EVENT_PAUSE_ASKED), 1);
    }
}

// A pause asked stops the tick before the world moves; an arrow held as
// play resumes acts at once.
TEST_F(Tick, APauseStopsItsTickAndArrowsHeldOnResumingActAtOnce)
{
    constexpr PlayKeys P_RIGHT{false, true, false, true, false, false};
    world.skewer.x = 100;
    press(P_RIGHT);
    EXPECT_EQ(world.skewer.x, 100.0f);
    EXPECT_EQ(count_events(EVENT_PAUSE_ASKED), 1);
    latches = latch_held(P_RIGHT);
    press(P_RIGHT);
    EXPECT_EQ(world.skewer.x, 105.0f);
    EXPECT_EQ(count_events(EVENT_PAUSE_ASKED), 0);
}

TEST_F(Tick, ArrowsStopAtZeroAndShortOfTheRightEdge)
{
    world.skewer.x = 0;
    press(LEFT);
    EXPECT_EQ(world.skewer.x, 0.0f);
    for (int t = 0; t < 100; ++t) press(RIGHT);
    EXPECT_EQ(world.skewer.x, 255.0f);  // 255 + 40 + 5 is not below 300
    reset_object(world.skewered[0], &kinds[BIMBOM_KIND]);
    world.skewered[0].active = true;
    world.skewered_count = 1;
    press(LEFT);
    EXPECT_EQ(world.skewer.x, 250.0f);
    EXPECT_EQ(world.skewered[0].x, 250.0f);  // heads on the skewer move with it
}

TEST_F(Tick, HeldSpaceFiresEveryThirteenthTick)
{
    set_skewer_mode(SKEWER_GUN, "Machine Gun");
    std::vector<int> shots;
    for (int t = 0; t < 90; ++t) {
        press(SPACE);
        if (count_events(EVENT_SHOT)) shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<int>{0, 13, 26, 39, 52, 65, 78}));
    set_skewer_mode(SKEWER_NORMAL, "");
    press(SPACE);
    EXPECT_EQ(count_events(EVENT_SHOT), 0);
}

TEST_F(Tick, EffectRunsOutBackToNormal)
{
    set_skewer_mode(SKEWER_FAST, "Speed-Up");
    for (int t = 0; t < 674; ++t) press();
    EXPECT_EQ(world.skewer.mode, SKEWER_FAST);
    press();
    EXPECT_EQ(world.skewer.mode, SKEWER_NORMAL);
    EXPECT_EQ(world.skewer.step, 5.0f);
    EXPECT_EQ(count_events(EVENT_EFFECT_ENDED), 1);
}

TEST_F(Tick, BonusTimeRunsOutOnItsLastTickRemovingEverythingQuietly)
{
    reset_play(PIMMET_LEVEL);
    hold_spawning();
    ASSERT_EQ(world.level_timer, 2700);
    world.skewer.x = 255;
    for (int t = 0; t < 2699; ++t) press();
    EXPECT_EQ(world.level_end_counter, 0);
    place(0, PIMMET_KIND, 10, 100);
    place(1, PIMMET_KIND, 50, 100);
    int before = world.score;
    press();
    EXPECT_EQ(world.level_timer, -1);
    EXPECT_EQ(world.level_end_counter, 1);
    EXPECT_FALSE(world.falling[0].active);
    EXPECT_FALSE(world.falling[1].active);
    EXPECT_EQ(world.score, before);
    EXPECT_EQ(count_events(EVENT_PLAY_STOPPED), 1);
    EXPECT_EQ(count_events(EVENT_KILLED), 2);
    for (int i = 0; i < world.events.count; ++i) {
        if (world.events.list[i].type == EVENT_KILLED) {
            EXPECT_EQ(world.events.list[i].value, KILL_TIME_UP);
        }
    }
    EXPECT_EQ(count_events(EVENT_SCORED), 0);
    EXPECT_EQ(world.bursts[5].remaining, 10 - 1);  // counted down in the same tick
}

// The world stands still after a level's end; 44 ticks on, the level is won
// or lost, and a won level gives way to the next.
TEST_F(Tick, TheLevelIsDecided44TicksAfterItsEndWithTheWorldFrozen)
{
    for (bool met : {true, false}) {
        reset_play(0);
        hold_spawning();
        world.level_end_counter = 1;
        for (int i = 0; i < 2; ++i) world.row_dead[i] = met ? 6 : 5;
        float x = world.skewer.x;
        for (int t = 0; t < 43; ++t) {
            press(t % 2 ? RIGHT : ESC);
            EXPECT_EQ(world.events.count, 0) << t;
        }
        EXPECT_EQ(world.skewer.x, x);
        press();
        EXPECT_EQ(count_events(met ? EVENT_LEVEL_WON : EVENT_LEVEL_LOST), 1) << met;
    }
    reset_play(0);
    for (int i = 0; i < 2; ++i) world.row_dead[i] = 6;
    EXPECT_TRUE(advance_level());
    EXPECT_EQ(world.current_level.password, levels[1].password);
    EXPECT_EQ(world.level_index, 1);
}

}  // namespace
