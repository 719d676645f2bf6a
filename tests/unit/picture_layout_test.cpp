// The picture's size and place as a mode opens: the window's size and the
// picture in it, or over the desktop in full screen, for the scale chosen,
// on desktops of today's sizes. Every expected figure is written out here.
#include <gtest/gtest.h>

#include "platform/picture_layout.h"

namespace {

TEST(PictureLayout, AModeOpensWithTheWindowAndThePictureAtTheirPlaces)
{
    constexpr int NONE = NO_SCALE_CHOSEN, FILL = FILL_SCALE;
    struct Case {
        int desktop_w, desktop_h;
        int kept;              // the choice kept from an earlier run
        const char* variable;  // DORVANEL_SCALE
        bool full;
        int window_w, window_h;
        ScreenRect picture;
        int whole_scale;  // 0: smoothed to size
    } cases[] = {
        {1920, 1080, NONE, nullptr, false, 1280, 960, {0, 0, 1280, 960}, 2},
        {1920, 1080, NONE, nullptr, true, 1920, 1080, {240, 0, 1440, 1080}, 0},
        {1920, 1080, FILL, nullptr, false, 1280, 960, {0, 0, 1280, 960}, 2},
        {1920, 1080, FILL, nullptr, true, 1920, 1080, {240, 0, 1440, 1080}, 0},
        {1920, 1080, 1, nullptr, false, 640, 480, {0, 0, 640, 480}, 1},
        // A scale chosen in full screen: that scale, centred on black.
        {1920, 1080, 1, nullptr, true, 1920, 1080, {640, 300, 640, 480}, 1},
        {1920, 1080, 2, nullptr, true, 1920, 1080, {320, 60, 1280, 960}, 2},
        {1920, 1080, 4, nullptr, true, 1920, 1080, {320, 60, 1280, 960}, 2},  // 4x does not fit
        {1920, 1080, NONE, "3", true, 1920, 1080, {320, 60, 1280, 960}, 2},   // nor does 3x
        {3840, 2160, 1, nullptr, true, 3840, 2160, {1600, 840, 640, 480}, 1},
        {3840, 2160, NONE, "3", true, 3840, 2160, {960, 360, 1920, 1440}, 3},
        {1920, 1080, 3, nullptr, false, 1280, 960, {0, 0, 1280, 960}, 2},  // 3x does not fit
        {1920, 1080, 1, "3", false, 1920, 1440, {0, 0, 1920, 1440}, 3},    // the variable wins
        {1920, 1080, 2, "0", false, 1280, 960, {0, 0, 1280, 960}, 2},
        {1920, 1080, 2, "fill", true, 1920, 1080, {240, 0, 1440, 1080}, 0},
        {3840, 2160, NONE, nullptr, false, 2560, 1920, {0, 0, 2560, 1920}, 4},
        {3840, 2160, NONE, nullptr, true, 3840, 2160, {480, 0, 2880, 2160}, 0},
        {3840, 2160, 2, nullptr, true, 3840, 2160, {1280, 600, 1280, 960}, 2},
        {1366, 768, NONE, nullptr, false, 640, 480, {0, 0, 640, 480}, 1},
        {1366, 768, NONE, nullptr, true, 1366, 768, {171, 0, 1024, 768}, 0},
        {1366, 768, 1, nullptr, true, 1366, 768, {363, 144, 640, 480}, 1},
        {640, 480, NONE, nullptr, false, 640, 480, {0, 0, 640, 480}, 1},
        {640, 480, NONE, nullptr, true, 640, 480, {0, 0, 640, 480}, 1},
        {800, 600, NONE, nullptr, true, 800, 600, {0, 0, 800, 600}, 0},
        {1600, 1200, NONE, nullptr, false, 1280, 960, {0, 0, 1280, 960}, 2},
        {1600, 1200, 2, nullptr, true, 1600, 1200, {160, 120, 1280, 960}, 2},
        // Smaller than the picture: the window takes nine tenths, filled.
        {600, 400, NONE, nullptr, false, 480, 360, {0, 0, 480, 360}, 0},
        {600, 400, NONE, nullptr, true, 600, 400, {33, 0, 533, 400}, 0},
    };
    for (const Case& c : cases) {
        ScalePolicy policy;
        policy.start(c.kept, c.variable, c.desktop_w, c.desktop_h);
        const OpeningLayout o = opening_layout(policy, c.desktop_w, c.desktop_h, c.full);
        const ScreenRect& r = o.picture.rect;
        EXPECT_TRUE(o.window.w == c.window_w && o.window.h == c.window_h && r.x == c.picture.x
                    && r.y == c.picture.y && r.w == c.picture.w && r.h == c.picture.h
                    && o.picture.whole_scale == c.whole_scale)
            << c.desktop_w << "x" << c.desktop_h << " kept " << c.kept << " variable "
            << (c.variable ? c.variable : "unset") << (c.full ? " full screen" : " window")
            << ": window " << o.window.w << "x" << o.window.h << ", picture " << r.w << "x" << r.h
            << " at " << r.x << "," << r.y << " scale " << o.picture.whole_scale;
    }
}

// A window the player resized: with no scale chosen (or fill) the picture
// fills it at 4:3, centred; with a whole scale chosen it takes the largest
// whole scale that fits, centred, and fills only where not even 1x fits.
TEST(PictureLayout, AResizedWindowFillsUnlessAWholeScaleWasChosen)
{
    constexpr int NONE = NO_SCALE_CHOSEN, FILL = FILL_SCALE;
    struct Case {
        int kept;
        int window_w, window_h;
        ScreenRect picture;
        int whole_scale;
    } cases[] = {
        {NONE, 1250, 940, {0, 1, 1250, 937}, 0},
        {NONE, 900, 700, {0, 12, 900, 675}, 0},
        {NONE, 1920, 1050, {260, 0, 1400, 1050}, 0},  // maximised under a title bar
        {NONE, 1280, 960, {0, 0, 1280, 960}, 2},      // the size it opened at
        {NONE, 500, 400, {0, 12, 500, 375}, 0},
        {FILL, 1000, 750, {0, 0, 1000, 750}, 0},
        {2, 1250, 940, {305, 230, 640, 480}, 1},
        {2, 900, 700, {130, 110, 640, 480}, 1},
        {1, 1920, 1050, {320, 45, 1280, 960}, 2},
        {2, 500, 400, {0, 12, 500, 375}, 0},
    };
    for (const Case& c : cases) {
        ScalePolicy policy;
        policy.start(c.kept, nullptr, 1920, 1080);
        const PicturePlace p = place_for_choice(policy, c.window_w, c.window_h, false);
        const ScreenRect& r = p.rect;
        EXPECT_TRUE(r.x == c.picture.x && r.y == c.picture.y && r.w == c.picture.w
                    && r.h == c.picture.h && p.whole_scale == c.whole_scale)
            << "kept " << c.kept << ", window " << c.window_w << "x" << c.window_h << ": picture "
            << r.w << "x" << r.h << " at " << r.x << "," << r.y << " scale " << p.whole_scale;
    }
}

// The player's keys change the choice: a scale is kept for the window and
// ends fill and the variable's choice; fill keeps the window's scale.
TEST(PictureLayout, KeysChangeTheChoiceAndWhetherThePictureFills)
{
    ScalePolicy policy;
    policy.start(NO_SCALE_CHOSEN, "3", 3840, 2160);
    EXPECT_EQ(policy.window_scale, 3);
    EXPECT_EQ(policy.choice(), 3);
    EXPECT_EQ(policy.chosen, NO_SCALE_CHOSEN);
    policy.pick_fill();
    EXPECT_EQ(policy.choice(), FILL_SCALE);
    EXPECT_EQ(policy.window_scale, 3);
    EXPECT_TRUE(policy.fills());
    policy.pick_scale(7);
    EXPECT_EQ(policy.window_scale, MAX_SCALE);
    EXPECT_EQ(policy.chosen, MAX_SCALE);
    EXPECT_FALSE(policy.fills());
    ScalePolicy none;
    none.start(NO_SCALE_CHOSEN, nullptr, 1920, 1080);
    EXPECT_TRUE(none.fills());
    struct Case { int k, desktop_w, desktop_h; bool fits; } cases[] = {
        {1, 640, 480, true},   {2, 1920, 1080, true}, {3, 1920, 1080, false},
        {4, 3840, 2160, true}, {0, 3840, 2160, false}, {5, 5120, 2880, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scale_fits_desktop(c.k, c.desktop_w, c.desktop_h), c.fits)
            << c.k << "x on " << c.desktop_w << "x" << c.desktop_h;
}

}  // namespace
