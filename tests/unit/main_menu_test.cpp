// The menu's pulsing highlight and its sound toggle.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/lifecycle.h"
#include "screens/main_menu.h"
#include "sound/audio.h"
#include "test_support.h"

namespace {

// The eye's weighting of a colour, from 0 (black) to 1 (white).
double luminance(int r, int g, int b)
{
    auto linear = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

TEST(MenuPulse, BrightensFromPeachToCreamOverFortyFramesAndBackOverForty)
{
    HighlightPulse pulse;
    reset_pulse(pulse);
    struct Case { int frames; int r, g, b; } cases[] = {
        {1, 255, 215, 175}, {20, 255, 232, 163}, {40, 255, 250, 150}, {41, 255, 249, 151},
        {79, 255, 215, 175}, {80, 255, 215, 175}, {120, 255, 250, 150},
    };
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.frames; ++done)
            advance_pulse(pulse);
        EXPECT_EQ(pulse.red, c.r) << c.frames;
        EXPECT_EQ(pulse.green, c.g) << c.frames;
        EXPECT_EQ(pulse.blue, c.b) << c.frames;
    }
    EXPECT_EQ(pulse.frame, 40);
}

// The chosen item never reads worse than the peach items beside it: at
// every frame of a period its letters are at least as light as peach.
TEST(MenuPulse, NeverDarkerThanPeach)
{
    const double peach = luminance(255, 215, 175);
    HighlightPulse pulse;
    reset_pulse(pulse);
    for (int frame = 1; frame <= 80; ++frame) {
        advance_pulse(pulse);
        // Peach itself may come out a rounding apart from the figure above.
        EXPECT_GE(luminance(pulse.red, pulse.green, pulse.blue), peach - 1e-9) << "frame " << frame;
    }
}

TEST(MenuSound, SKeyTurnsBothOffIfEitherIsOnElseBothOn)
{
    init_library_without_display();
    struct Case { bool music, effects, after; } cases[] = {
        {true, true, false}, {true, false, false}, {false, true, false}, {false, false, true},
    };
    for (const Case& c : cases) {
        music_enabled = c.music;
        effects_enabled = c.effects;
        toggle_sound();
        EXPECT_EQ(music_enabled, c.after);
        EXPECT_EQ(effects_enabled, c.after);
    }
}

}  // namespace
