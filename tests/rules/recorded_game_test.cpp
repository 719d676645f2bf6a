// The game recorded before play took commands and returned events, replayed
// tick by tick from its seed and its keys: the same catches and kills at
// the same ticks, and the same score.
#include "rules_fixture.h"

#include <cstdlib>
#include <vector>

#include "../recorded_game.h"
#include "rules/level_flow.h"

namespace {

// RECORDED_KEYS is a list of runs, each a single digit key code followed by a decimal count and
// optional spaces; bits 1, 2 and 4 of the code give left, right and space, and count copies of
// that key state are appended.
std::vector<PlayKeys> recorded_keys()
{
    std::vector<PlayKeys> keys;
    for (const char* p = RECORDED_KEYS; *p;) {
        int code = *p++ - '0';
        char* end = nullptr;
        // strtol reads the run length and leaves end just past its digits, where the parse
        // resumes.
        long count = strtol(p, &end, 10);
        p = end;
        while (*p == ' ') ++p;
        PlayKeys k{};
        k.left = code & 1;
        k.right = code & 2;
        k.space = code & 4;
        keys.insert(keys.end(), count, k);
    }
    return keys;
}

TEST(RecordedGame, ReplaysToTheSameCatchesKillsAndScore)
{
    prepare_play_assets();
    std::vector<PlayKeys> keys = recorded_keys();
    // The runs must add up to exactly the recorded number of ticks.
    ASSERT_EQ(static_cast<int>(keys.size()), RECORDED_TICKS);
    // The recorded seed, so every random draw repeats as it did in the recording.
    reset_play(0, RECORDED_SEED);
    // Latches live across ticks so that held keys act as they did in the recorded game.
    KeyLatches latches{};
    std::vector<RecordedEvent> seen;
    bool won = false;
    int tick_number = 0;
    while (!won && tick_number < RECORDED_TICKS) {
        // tick_number is incremented before events are stored, so the ticks recorded with events
        // count from 1.
        const TickEvents& events = tick(commands_from_keys(keys[tick_number++], latches));
        ASSERT_FALSE(events.overflowed);
        for (int i = 0; i < events.count; ++i) {
            const Event& e = events.list[i];
            if (e.type == EVENT_CAUGHT || e.type == EVENT_KILLED)
                seen.push_back({tick_number, e.type == EVENT_CAUGHT ? CATCH : KILL, e.kind, e.x});
        }
        ASSERT_FALSE(has_event(events, EVENT_LEVEL_LOST)) << "tick " << tick_number;
        // A won level that is not the last moves on and the replay continues in the same loop; a
        // false return means the game is won and the loop stops.
        if (has_event(events, EVENT_LEVEL_WON))
            won = !advance_level();
    }
    EXPECT_TRUE(won);
    // The game must be won on exactly the last recorded tick.
    EXPECT_EQ(tick_number, RECORDED_TICKS);
    EXPECT_EQ(world.score, RECORDED_SCORE);
    const int recorded = static_cast<int>(sizeof RECORDED_EVENTS / sizeof RECORDED_EVENTS[0]);
    ASSERT_EQ(static_cast<int>(seen.size()), recorded);
    for (int i = 0; i < recorded; ++i) {
        const RecordedEvent& want = RECORDED_EVENTS[i];
        EXPECT_EQ(seen[i].tick, want.tick) << "event " << i;
        EXPECT_EQ(seen[i].what, want.what) << "event " << i;
        EXPECT_EQ(seen[i].kind, want.kind) << "event " << i;
        EXPECT_EQ(seen[i].x, want.x) << "event " << i;
    }
}

}  // namespace
