// The gun's targeting, destroying objects, the smart bomb and pick-ups.
#include "rules/world.h"
#include "rules_fixture.h"

#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

// Every test here starts with the gun out at x 100, nothing spawning, and no events.
class Shots : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        hold_spawning();
        set_skewer_mode(SKEWER_GUN, "Machine Gun");
        world.skewer.x = 100;  // gun spans x 100 to 140, its top at y 400
        world.events = TickEvents{};
    }
};

TEST_F(Shots, GunShootsTheLowestObjectOverIt)
{
    // A case lists heads of kind 0, 36 by 40, and the slot fire_gun must destroy, or -1 for none.
    // With the gun spanning x 100 to 140, a head at x 64 ends at 100 and one at 140 starts there,
    // so touching edges miss and only the head at 90 overlaps. Heads at y 0 or above the top edge
    // are never targets.
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> objects;  // (x, y) of heads in slots 0, 1, ...
        int target;
    } cases[] = {
        {"lower of two", {{110, 100}, {110, 300}}, 1},
        {"edges touching do not overlap", {{64, 300}, {140, 200}, {90, 100}}, 2},
        {"still entering is never a target", {{110, 0}, {110, -10}}, -1},
        {"top more than its height below the gun's top", {{110, 441}, {110, 50}}, 1},
        {"exactly one height below", {{110, 440}, {110, 50}}, 0},
        {"same whole part: the lower slot wins if larger", {{110, 200.5f}, {110, 200}}, 0},
        {"same whole part: a whole y loses", {{110, 200}, {110, 200.5f}}, 1},
    };
    // A head at y 441 has its top 41 below the gun's top at 400, more than its 40 height, so the
    // higher head is shot; at 440 it is still a target. When whole parts tie, 200.5 beats 200
    // whichever slot holds it.
    for (const Case& c : cases) {
        // fire_gun changes objects and score, so each case rebuilds the fixture's world from
        // scratch.
        reset_play(0);
        hold_spawning();
        set_skewer_mode(SKEWER_GUN, "Machine Gun");
        world.skewer.x = 100;
        world.events = TickEvents{};
        for (size_t i = 0; i < c.objects.size(); ++i)
            place(static_cast<int>(i), 0, c.objects[i].first, c.objects[i].second);
        fire_gun();
        for (size_t i = 0; i < c.objects.size(); ++i)
            EXPECT_EQ(world.falling[i].active, static_cast<int>(i) != c.target) << c.what << " slot " << i;
        // One kill scores 3; EVENT_SHOT comes first even when nothing is hit.
        EXPECT_EQ(world.score, c.target >= 0 ? 3 : 0) << c.what;
        EXPECT_EQ(world.events.list[0].type, EVENT_SHOT) << c.what;
        EXPECT_EQ(count_events(EVENT_KILLED), c.target >= 0 ? 1 : 0) << c.what;
    }
}

TEST_F(Shots, ShootingThePowerUpGivesPointsButNoEffect)
{
    place(POWERUP_SLOT, POINTS_KIND, 105, 300);
    fire_gun();
    EXPECT_FALSE(world.falling[POWERUP_SLOT].active);
    EXPECT_EQ(world.score, 3);
    // The shot object's burst takes burst 5, with 10 ticks to run.
    EXPECT_EQ(world.bursts[5].kind, &kinds[POINTS_KIND]);
    EXPECT_EQ(world.bursts[5].remaining, 10);
}

TEST_F(Shots, DestroyObjectCountsBurstsAndScoresAsAsked)
{
    FallingObject& head = place(0, BIMBOM_KIND, 50.7f, 120.9f);
    destroy_object(head, KILL_SHOT);
    // Bimbom is row 0 of level 0, so the kill counts toward that row.
    EXPECT_EQ(world.row_dead[0], 1);
    EXPECT_EQ(world.score, 3);
    // The burst's position is the object's position truncated: 50.7 and 120.9 become 50 and 120.
    EXPECT_EQ(world.bursts[5].x, 50);
    EXPECT_EQ(world.bursts[5].y, 120);
    EXPECT_EQ(world.events.list[0].type, EVENT_KILLED);
    EXPECT_EQ(world.events.list[0].value, KILL_SHOT);
    EXPECT_EQ(count_events(EVENT_SCORED), 1);

    world.events = TickEvents{};
    // A time-up kill still counts for its row, takes the next burst down (4) and tells a killed
    // event, but gives no points and no scored event.
    destroy_object(place(1, ZORNA_KIND, 10, 10), KILL_TIME_UP);
    EXPECT_EQ(world.score, 3);
    EXPECT_EQ(world.row_dead[1], 1);
    EXPECT_EQ(world.bursts[4].remaining, 10);
    EXPECT_EQ(count_events(EVENT_KILLED), 1);
    EXPECT_EQ(count_events(EVENT_SCORED), 0);
}

TEST_F(Shots, SmartBombOverEightHeadsWithSixIdleBursts)
{
    set_skewer_mode(SKEWER_NORMAL, "");
    world.events = TickEvents{};
    // With nothing left to spawn, the eight heads are the level's last, so the bomb's kills start
    // the level's end.
    for (int r = 0; r < world.current_level.row_count; ++r) world.current_level.rows[r].left = 0;
    // Kinds 0 and 1 alternate over slots 0 to 7, four of each at 3 points: 8 times 3 is 24.
    for (int i = 0; i < 8; ++i) place(i, i % 2, 10.0f * i, 100);
    FallingObject& bomb = place(POWERUP_SLOT, SMART_BOMB_KIND, 0, 300);
    catch_object(bomb);
    EXPECT_EQ(world.score, 24);
    EXPECT_EQ(world.bursts[5].kind, &kinds[SMART_BOMB_KIND]);  // the bomb's own
    // Head bursts fill 4 down to 0 as heads are taken from slot 0 upward, so burst b holds kind (4
    // - b) % 2; the last three heads find no idle burst but are still killed and scored.
    for (int b = 4; b >= 0; --b) EXPECT_EQ(world.bursts[b].kind, &kinds[(4 - b) % 2]) << b;
    EXPECT_EQ(world.events.list[0].type, EVENT_CAUGHT);
    EXPECT_EQ(world.events.list[0].kind, SMART_BOMB_KIND);
    EXPECT_EQ(count_events(EVENT_KILLED), 8);
    EXPECT_EQ(count_events(EVENT_BOMB), 1);
    EXPECT_EQ(count_events(EVENT_PLAY_STOPPED), 1);
    EXPECT_EQ(world.row_dead[0], 4);
    EXPECT_EQ(world.level_end_counter, 1);  // those were the level's last heads
}

TEST_F(Shots, EachPickUpHasItsEffect)
{
    // Expected score from a start of 10, skewer mode and step: Pimmet adds 2, Minus Points takes
    // 25, Points adds 25, and the others add nothing; slow steps 2.5, fast 7.5, the rest 5.
    struct Case { int kind; int score; SkewerMode mode; float step; };
    const Case cases[] = {
        {PIMMET_KIND, 12, SKEWER_NORMAL, 5.0f},      {SKARVEL_KIND, 10, SKEWER_NORMAL, 5.0f},
        {MINUS_POINTS_KIND, -15, SKEWER_NORMAL, 5.0f}, {SPEED_DOWN_KIND, 10, SKEWER_SLOW, 2.5f},
        {SPEED_UP_KIND, 10, SKEWER_FAST, 7.5f},      {POINTS_KIND, 35, SKEWER_NORMAL, 5.0f},
        {MACHINE_GUN_KIND, 10, SKEWER_GUN, 5.0f},
    };
    for (const Case& c : cases) {
        reset_play(0);
        hold_spawning();
        world.score = 10;
        // Pimmet and Skarvel sit below FIRST_POWERUP_KIND and go in head slot 0; pick-ups go in
        // POWERUP_SLOT.
        catch_object(place(c.kind < FIRST_POWERUP_KIND ? 0 : POWERUP_SLOT, c.kind, 0, 300));
        EXPECT_EQ(world.score, c.score) << c.kind;
        EXPECT_EQ(world.skewer.mode, c.mode) << c.kind;
        EXPECT_EQ(world.skewer.step, c.step) << c.kind;
        // Nothing caught here stays on the skewer.
        EXPECT_EQ(world.skewered_count, 0) << c.kind;
        if (c.mode != SKEWER_NORMAL) {
            // Only the timed modes carry a caption, and it is the caught kind's name.
            EXPECT_STREQ(world.skewer.effect_caption, kinds[c.kind].name);
        }
    }
}

TEST_F(Shots, MachineGunCashesInTheSkewerFirst)
{
    set_skewer_mode(SKEWER_NORMAL, "");
    for (int i = 0; i < 2; ++i) {
        reset_object(world.skewered[i], &kinds[BIMBOM_KIND]);
        world.skewered[i].active = true;
    }
    world.skewered_count = 2;
    catch_object(place(POWERUP_SLOT, MACHINE_GUN_KIND, 0, 300));
    // Two adjacent Bimboms form a run of 2 worth 9, the whole score, so the gun itself adds no
    // points.
    EXPECT_EQ(world.score, 9);
    for (int b = 0; b < 2; ++b) {
        // Cash-in bursts fill from index 0 upward, unlike kill bursts, which fill from 5 down.
        EXPECT_EQ(world.bursts[b].kind, &kinds[BIMBOM_KIND]);
        EXPECT_TRUE(world.bursts[b].skewered);  // the head as it was on the skewer
    }
    EXPECT_EQ(world.skewer.mode, SKEWER_GUN);
    EXPECT_EQ(world.skewer.effect_timer, 540);
}

}  // namespace
