// The game recorded before play took commands, replayed tick by tick from
// its seed and its keys: the same score at the same tick.
#include "play_fixture.h"

#include <cstdlib>
#include <vector>

#include "../recorded_game.h"
#include "rules/level_table.h"
#include "platform/lifecycle.h"
#include "screens/game_loop.h"
#include "rules/skewer.h"

namespace {

std::vector<PlayKeys> recorded_keys()
{
    std::vector<PlayKeys> keys;
    for (const char* p = RECORDED_KEYS; *p;) {
        int code = *p++ - '0';
        long count = strtol(p, const_cast<char**>(&p), 10);
        while (*p == ' ') ++p;
        PlayKeys k{};
        k.left = code & 1;
        k.right = code & 2;
        k.space = code & 4;
        keys.insert(keys.end(), count, k);
    }
    return keys;
}

TEST(RecordedGame, ReplaysToTheSameScore)
{
    prepare_play_assets();
    std::vector<PlayKeys> keys = recorded_keys();
    ASSERT_EQ(static_cast<int>(keys.size()), RECORDED_TICKS);
    reset_play(0, RECORDED_SEED);
    int tick = 0;
    while (game_state == STATE_PLAYING && tick < RECORDED_TICKS) {
        run_logic_tick(keys[tick++]);
        if (game_state == STATE_LEVEL_INTRO) game_state = STATE_PLAYING;
    }
    EXPECT_EQ(tick, RECORDED_TICKS);
    EXPECT_EQ(game_state, STATE_WON);
    EXPECT_EQ(score, RECORDED_SCORE);
}

}  // namespace
