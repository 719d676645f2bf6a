// Catching on the tip, settling, cashing in runs and the skewer's modes.
#include "rules/world.h"
#include "rules_fixture.h"

#include "rules/shots.h"
#include "rules/skewer.h"

#include <algorithm>

namespace {

using Skewering = PlayTest;

TEST_F(Skewering, TipTouchesBetweenTheBottomAndTheTopThird)
{
    // Head 36x40 at x 100: left 100, right 136; y 50: top 49 + 13 = 62, bottom 90.
    FallingObject head;
    reset_object(head, &kinds[BIMBOM_KIND]);
    head.active = true;
    head.x = 100.0f;
    head.y = 50.0f;
    // x 100 and 136 touch, so both edges count, while 99 and 137 miss; y 61 lies one above the
    // touching band and 91 one below it.
    struct Case { int px, py; bool touches; } cases[] = {
        {100, 62, true}, {136, 90, true}, {99, 70, false}, {137, 70, false},
        {110, 61, false}, {110, 91, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tip_touches(c.px, c.py, head), c.touches) << c.px << "," << c.py;
    head.active = false;
    // An inactive head never touches, even with the tip inside its box.
    EXPECT_FALSE(tip_touches(110, 70, head));
}

TEST_F(Skewering, CaughtHeadCountsWaitsAtTheTipThenSlidesToRest)
{
    hold_spawning();
    world.skewer.x = 100;
    int px, py;
    skewer_tip(px, py);
    // The tip sits at the middle of the 40-wide skewer: 100 + 20.
    EXPECT_EQ(px, 120);
    EXPECT_EQ(py, 315);
    // A 36-wide head at x 102 spans 102 to 138 and covers the tip's x; its bottom starts exactly
    // on the tip line.
    place(0, ZORNA_KIND, 102, static_cast<float>(py - HEAD_H), 1.0f);
    world_tick();  // the bottom reaches the tip line: caught, and held for 15 ticks
    ASSERT_EQ(world.skewered_count, 1);
    EXPECT_FALSE(world.falling[0].active);
    // Zorna is row 1 of level 0, so a catch counts toward that row's quota just as a kill does.
    EXPECT_EQ(world.row_dead[1], 1);
    EXPECT_EQ(count_events(EVENT_CAUGHT), 1);
    // The caught head waits 5 px below the skewer's top with settle_ticks at 1, and stays there
    // through 14 more ticks.
    EXPECT_EQ(world.skewered[0].y, world.skewer.y + 5);
    EXPECT_EQ(world.skewered[0].settle_ticks, 1);
    for (int t = 0; t < 14; ++t) world_tick();
    EXPECT_EQ(world.skewered[0].y, world.skewer.y + 5);
    world_tick();
    EXPECT_EQ(world.skewered[0].y, world.skewer.y + 6);
    // From the catch point at y + 5, the resting y lies 150 - 5 - 40 - 5 = 100 px lower; 200 ticks
    // leave time to spare.
    float rest = SKEWER_H + world.skewer.y - 5 - HEAD_H;
    for (int t = 0; t < 200; ++t) world_tick();
    EXPECT_EQ(world.skewered[0].y, rest);  // bottom edge 5 px above the skewer's bottom
}

TEST_F(Skewering, CashInScoresRunsOfEqualAdjacentHeads)
{
    // Runs of adjacent equal kinds score 3, 9, 27 and 81 for lengths 1 to 4, and runs add up:
    // {0,0,1} is 9 + 3 = 12, {0,0,0,1} is 27 + 3 = 30, and {0,1,0} is three runs of 1 for 9.
    struct Case { std::vector<int> heads; int points; } cases[] = {
        {{0}, 3}, {{0, 0}, 9}, {{0, 1, 0}, 9}, {{0, 0, 1}, 12}, {{0, 0, 1, 1}, 18},
        {{0, 0, 0, 1}, 30}, {{0, 1, 1, 1}, 30}, {{0, 0, 0, 0}, 81},
    };
    for (const Case& c : cases) {
        reset_play(0);
        for (size_t i = 0; i < c.heads.size(); ++i) {
            reset_object(world.skewered[i], &kinds[c.heads[i]]);
            world.skewered[i].active = true;
        }
        // The count never goes above 3, the range the soak checks, yet four equal heads still
        // score 81, so cash_in_skewer also reads a fourth entry.
        world.skewered_count = static_cast<int>(std::min<size_t>(c.heads.size(), 3));
        cash_in_skewer(false);
        EXPECT_EQ(world.score, c.points) << c.heads.size() << " heads";
        EXPECT_EQ(world.skewered_count, 0);
        // Every entry, the fourth included, is cleared by the cash-in.
        for (const FallingObject& e : world.skewered) {
            EXPECT_EQ(e.kind, nullptr);
            EXPECT_FALSE(e.active);
        }
    }
}

TEST_F(Skewering, FourthHeadFillsTheSkewerWithBothSoundsAndFourBursts)
{
    hold_spawning();
    world.skewer.x = 100;
    for (int i = 0; i < 3; ++i) {
        reset_object(world.skewered[i], &kinds[ULMAR_KIND]);
        world.skewered[i].active = true;
        world.skewered[i].x = 100;
        world.skewered[i].y = 200.0f + 40 * i;
    }
    world.skewered_count = 3;
    FallingObject& head = place(0, ULMAR_KIND, 102, 270, 0);
    // The catch fills the skewer: the caught event, then the filled event, then a cash-in of all
    // four as one run.
    catch_object(head);
    EXPECT_EQ(world.score, 81);
    EXPECT_EQ(world.skewered_count, 0);
    ASSERT_GE(world.events.count, 3);
    EXPECT_EQ(world.events.list[0].type, EVENT_CAUGHT);
    EXPECT_EQ(world.events.list[1].type, EVENT_SKEWER_FILLED);
    EXPECT_EQ(count_events(EVENT_BURST), 4);
    ASSERT_EQ(count_events(EVENT_SCORED), 1);
    const Event& scored = world.events.list[world.events.count - 1];
    EXPECT_EQ(scored.type, EVENT_SCORED);
    EXPECT_EQ(scored.value, 81);
    // The run's length travels in the event's row field.
    EXPECT_EQ(scored.row, 4);  // the run's length
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(world.bursts[b].remaining, 15) << b;
        EXPECT_EQ(world.bursts[b].kind, &kinds[ULMAR_KIND]) << b;
        EXPECT_TRUE(world.bursts[b].skewered) << b;
    }
    // The fourth burst takes the caught head's spot, which never moved onto the skewer.
    EXPECT_EQ(world.bursts[3].x, 102);
    EXPECT_EQ(world.bursts[3].y, 270);
}

TEST_F(Skewering, ModesSetTimersStepsSignsAndSwapPicturesKeepingTheBottom)
{
    struct Step { SkewerMode mode; int timer; float step; int sign; int h; };
    const float bottom = PLAYFIELD_H;
    // Steps run one after another without a reset, so each mode is set over the last one,
    // including gun over gun and fast right after the gun.
    std::vector<Step> steps = {
        {SKEWER_FAST, 675, 7.5f, 1, SKEWER_H}, {SKEWER_SLOW, 675, 2.5f, -1, SKEWER_H},
        {SKEWER_GUN, 540, 5.0f, 1, GUN_H},     {SKEWER_GUN, 540, 5.0f, 1, GUN_H},
        {SKEWER_FAST, 675, 7.5f, 1, SKEWER_H}, {SKEWER_NORMAL, 0, 5.0f, 0, SKEWER_H},
    };
    for (const Step& s : steps) {
        // Starting each step at 3 shows that set_skewer_mode overwrites the timer; normal mode
        // sets it to 0.
        world.skewer.effect_timer = 3;
        set_skewer_mode(s.mode, "caption");
        EXPECT_EQ(world.skewer.mode, s.mode);
        EXPECT_EQ(world.skewer.effect_timer, s.timer) << s.mode;
        EXPECT_EQ(world.skewer.step, s.step) << s.mode;
        EXPECT_EQ(world.skewer.effect_sign, s.sign) << s.mode;
        EXPECT_EQ(world.skewer.h, s.h) << s.mode;
        // Swapping pictures keeps the bottom at PLAYFIELD_H: the gun, 60 tall, sits at PLAYFIELD_H
        // - 60.
        EXPECT_EQ(world.skewer.y + world.skewer.h, bottom) << s.mode;
        EXPECT_EQ(world.skewer.w, s.mode == SKEWER_GUN ? GUN_W : SKEWER_W);
    }
}

TEST_F(Skewering, NothingIsCaughtWhileTheGunIsOut)
{
    hold_spawning();
    set_skewer_mode(SKEWER_GUN, "Machine Gun");
    int px, py;
    skewer_tip(px, py);
    // The head starts over the tip with its top 30 above the tip line, falling 2 px a tick; with
    // the gun out no catch happens.
    place(0, BIMBOM_KIND, static_cast<float>(px - 10), static_cast<float>(py - 30), 2.0f);
    for (int t = 0; t < 100; ++t) world_tick();
    EXPECT_EQ(world.skewered_count, 0);
    EXPECT_FALSE(world.falling[0].active);  // it fell out
}

}  // namespace
