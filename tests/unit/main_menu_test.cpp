// The menu's pulsing highlight and its sound toggle.
#include <gtest/gtest.h>

#include "platform/lifecycle.h"
#include "screens/main_menu.h"
#include "sound/audio.h"
#include "test_support.h"

namespace {

TEST(MenuPulse, DarkensOverFortyFramesAndBrightensBackOverForty)
{
    HighlightPulse pulse;
    reset_pulse(pulse);
    struct Case { int frames; int r, g, b; } cases[] = {
        {1, 251, 210, 171}, {40, 95, 15, 15}, {41, 99, 20, 19}, {80, 255, 215, 175},
        {120, 95, 15, 15},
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
