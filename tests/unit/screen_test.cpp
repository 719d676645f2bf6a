// Asking for a graphics mode: the virtual screen first, then without one.
#include <gtest/gtest.h>

#include <vector>

#include "app/screen.h"

namespace {

struct Call { int card, w, h, v_w, v_h; };
std::vector<Call> calls;
int refusals;  // how many calls the fake driver refuses before one succeeds

int fake_set_mode(int card, int w, int h, int v_w, int v_h)
{
    calls.push_back({card, w, h, v_w, v_h});
    return static_cast<int>(calls.size()) <= refusals ? -1 : 0;
}

TEST(GraphicsMode, AsksForBothPagesAndTheBufferThenRetriesWithoutVirtualScreen)
{
    struct Case { int refusals; bool set; size_t calls; } cases[] = {
        {0, true, 1}, {1, true, 2}, {2, false, 2},
    };
    for (const Case& c : cases) {
        calls.clear();
        refusals = c.refusals;
        EXPECT_EQ(try_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, fake_set_mode), c.set);
        ASSERT_EQ(calls.size(), c.calls);
        EXPECT_EQ(calls[0].v_w, 640);
        EXPECT_GE(calls[0].v_h, 480 + 480 + 460);
        if (c.calls == 2) {
            EXPECT_EQ(calls[1].card, GFX_AUTODETECT_WINDOWED);
            EXPECT_EQ(calls[1].v_w, 0);
            EXPECT_EQ(calls[1].v_h, 0);
        }
    }
}

}  // namespace
