// One logic tick of play: the keys and their latches, the arrows' limits,
// the gun's rate of fire, the effect and bonus timers, the level's end.
#include "play_fixture.h"

#include "platform/desktop_window.h"
#include "platform/lifecycle.h"
#include "rules/level_flow.h"
#include "sound/audio.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

// Counts the calls to count_pause; SetUp sets it back to 0 because it lives outside the fixture
// and would otherwise carry over from one test to the next.
int pauses = 0;
PlayKeys keys_on_resuming{};
// Installed as pause_handler in SetUp. It counts the pause and ends it at once. It leaves the P
// latch set, as if P were still held. It returns keys_on_resuming as the keys that the tick goes
// on with.
PlayKeys count_pause()
{
    ++pauses;
    paused = false;  // resumed at once by a key other than P or Esc
    // With the latch set, P held through the following ticks cannot pause again until a tick
    // without P clears it.
    pause_key_latch = true;
    return keys_on_resuming;
}

class Tick : public PlayTest {
protected:
    // Spawning is held so that nothing new falls while a test runs its ticks.
    void SetUp() override
    {
        PlayTest::SetUp();
        hold_spawning();
        pauses = 0;
        keys_on_resuming = {};
        pause_handler = count_pause;
        focus_lost = false;
    }
    void tick(PlayKeys keys = {}) { run_logic_tick(keys); }
};

constexpr PlayKeys NONE{};
// The six PlayKeys fields in order are Esc, P, S, right, left and space, as these constants set
// them.
constexpr PlayKeys ESC{true, false, false, false, false, false};
constexpr PlayKeys P{false, true, false, false, false, false};
constexpr PlayKeys S{false, false, true, false, false, false};
constexpr PlayKeys RIGHT{false, false, false, true, false, false};
constexpr PlayKeys LEFT{false, false, false, false, true, false};
constexpr PlayKeys SPACE{false, false, false, false, false, true};

// The pause latch makes three ticks of held P count as one pause; the NONE tick releases it.
TEST_F(Tick, HeldPPausesOnceAndAgainOnlyAfterARelease)
{
    tick(P);
    tick(P);
    tick(P);
    EXPECT_EQ(pauses, 1);
    tick(NONE);
    tick(P);
    EXPECT_EQ(pauses, 2);
}

TEST_F(Tick, LosingTheFocusPausesOnceUnlessThePlayerCameBack)
{
    focus_lost = true;  // as the library's thread raises it
    // The first tick takes the flag and pauses; the second finds it cleared and does not pause
    // again.
    tick(NONE);
    tick(NONE);
    EXPECT_EQ(pauses, 1);
    focus_lost = true;
    focus_lost = false;  // back before the next tick
    tick(NONE);
    EXPECT_EQ(pauses, 1);
    // After a level's end the world is frozen: the pause waits for play.
    level_end_counter = 1;
    focus_lost = true;
    tick(NONE);
    EXPECT_EQ(pauses, 1);
    level_end_counter = 0;
    // focus_lost stayed set through the frozen tick, so the pause comes on the first tick of play.
    tick(NONE);
    EXPECT_EQ(pauses, 2);
}

TEST_F(Tick, KeysHeldOnResumingActInTheTickThePauseBegan)
{
    constexpr PlayKeys P_RIGHT{false, true, false, true, false, false};
    // The keys returned on resuming replace the ones before the pause. P with RIGHT resuming moves
    // 100 to 105, and LEFT moves it to 95. P_RIGHT resuming with NONE does not move at all, though
    // right was held before.
    struct Case { PlayKeys before, resuming; float moved; } cases[] = {
        {P, RIGHT, 5.0f}, {P, LEFT, -5.0f}, {P_RIGHT, NONE, 0.0f},
    };
    for (const Case& c : cases) {
        skewer.x = 100;
        keys_on_resuming = c.resuming;
        tick(c.before);
        EXPECT_EQ(skewer.x, 100 + c.moved);
        // Three pauses in all, one per case, because each release lets the next P pause again.
        tick(NONE);  // P released: the latch clears
    }
    EXPECT_EQ(pauses, 3);
    set_skewer_mode(SKEWER_GUN, "Machine Gun");
    clear_effect_log();
    keys_on_resuming = SPACE;
    tick(P);
    EXPECT_EQ(skewer.gun_cooldown, GUN_COOLDOWN_TICKS);  // fired in that same tick
}

TEST_F(Tick, EscUsedToLeaveThePauseEndsTheGameOnlyWhenPressedAgain)
{
    esc_key_latch = true;  // as the pause leaves it after Esc resumed play
    // The latch swallows this held Esc; only a release followed by a fresh press ends the game.
    tick(ESC);
    EXPECT_EQ(game_state, STATE_PLAYING);
    tick(NONE);
    tick(ESC);
    EXPECT_EQ(game_state, STATE_GAME_OVER);
}

TEST_F(Tick, STogglesSoundOncePerPress)
{
    // Each pair of S ticks toggles once. If either sound was on, both end off; only both off turns
    // both on.
    struct Case { bool music, effects, after; } cases[] = {
        {true, true, false}, {true, false, false}, {false, false, true},
    };
    for (const Case& c : cases) {
        music_enabled = c.music;
        effects_enabled = c.effects;
        tick(S);
        tick(S);
        EXPECT_EQ(music_enabled, c.after);
        EXPECT_EQ(effects_enabled, c.after);
        tick(NONE);
    }
}

TEST_F(Tick, ArrowsStopAtZeroAndShortOfTheRightEdge)
{
    // reset_play restarts level 0, so spawning is held once more for these ticks.
    reset_play(0);
    hold_spawning();
    skewer.x = 0;
    tick(LEFT);
    EXPECT_EQ(skewer.x, 0.0f);
    for (int t = 0; t < 100; ++t) tick(RIGHT);
    EXPECT_EQ(skewer.x, 255.0f);  // 255 + 40 + 5 is not below 300
    // A head is put on the skewer so that a move to the left carries it along: the skewer goes
    // from 255 to 250.
    reset_object(skewered[0], &kinds[0]);
    skewered[0].active = true;
    skewered_count = 1;
    tick(LEFT);
    EXPECT_EQ(skewer.x, 250.0f);
    EXPECT_EQ(skewered[0].x, 250.0f);  // heads on the skewer move with it
}

TEST_F(Tick, HeldSpaceFiresEveryThirteenthTick)
{
    set_skewer_mode(SKEWER_GUN, "Machine Gun");
    std::vector<int> shots;
    for (int t = 0; t < 90; ++t) {
        // A tick fires when the cooldown read before it is 0. In 90 ticks held, that gives shots
        // at ticks 0, 13, …, 78.
        int cooldown = skewer.gun_cooldown;
        tick(SPACE);
        if (cooldown == 0) shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<int>{0, 13, 26, 39, 52, 65, 78}));
    set_skewer_mode(SKEWER_NORMAL, "");
    clear_effect_log();
    // Without the gun, space logs no effect.
    tick(SPACE);
    EXPECT_EQ(effect_log.count, 0);
}

TEST_F(Tick, EffectRunsOutBackToNormal)
{
    set_skewer_mode(SKEWER_FAST, "Speed-Up");
    // The Speed-Up lasts 675 ticks from set_skewer_mode. After 674 the mode is still fast; the
    // 675th tick returns it to normal with a step of 5.
    for (int t = 0; t < 674; ++t) tick();
    EXPECT_EQ(skewer.mode, SKEWER_FAST);
    tick();
    EXPECT_EQ(skewer.mode, SKEWER_NORMAL);
    EXPECT_EQ(skewer.step, 5.0f);
}

TEST_F(Tick, BonusTimeRunsOutOnItsLastTickRemovingEverythingQuietly)
{
    reset_play(PIMMET_LEVEL);
    hold_spawning();
    ASSERT_EQ(level_timer, 2700);
    // This is the right-hand limit, away from the heads placed at x 10 and 50.
    skewer.x = 255;
    for (int t = 0; t < 2699; ++t) tick();
    EXPECT_EQ(level_end_counter, 0);
    place(0, PIMMET_KIND, 10, 100);
    place(1, PIMMET_KIND, 50, 100);
    int before = score;
    clear_effect_log();
    // The 2700th tick runs the timer past 0 to -1. That ends the level, and both falling heads go
    // without points or sound.
    tick();
    EXPECT_EQ(level_timer, -1);
    EXPECT_EQ(level_end_counter, 1);
    EXPECT_FALSE(falling[0].active);
    EXPECT_FALSE(falling[1].active);
    EXPECT_EQ(score, before);
    EXPECT_EQ(effect_log.count, 0);
    EXPECT_EQ(bursts[5].remaining, 10 - 1);  // counted down in the same tick
}

TEST_F(Tick, AdvanceComes44TicksAfterTheEndWithTheWorldFrozen)
{
    level_end_counter = 1;
    // Level 0's two rows are given 6 dead each, so the end counts as won.
    for (int i = 0; i < 2; ++i) row_dead[i] = 6;
    float x = skewer.x;
    // For 43 ticks the world stays frozen: RIGHT does not move the skewer. The 44th tick advances
    // to level 1 rather than acting on Esc.
    for (int t = 0; t < 43; ++t) tick(RIGHT);
    EXPECT_EQ(game_state, STATE_PLAYING);
    EXPECT_EQ(skewer.x, x);
    tick(ESC);
    EXPECT_EQ(game_state, STATE_LEVEL_INTRO);
    EXPECT_EQ(current_level.password, levels[1].password);
}

}  // namespace
