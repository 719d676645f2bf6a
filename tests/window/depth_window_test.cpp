// Desktops of every depth an X server offers: the menu shows in the game's
// own colours, read back through the desktop's visual (its masks, or its
// colour map at 8 bits) and held against the same menu on a 24-bit desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness.h"

namespace {

// The title and the sky around it: drawn once, never pulsing.
constexpr ScreenRect STILL_PART{0, 0, SCREEN_W_PX, 200};

// The menu at a depth: once it shows (at 24 bits, the menu as the other
// tests know it; at other depths, once the still part has stopped changing).
Shot menu_at_depth(int depth)
{
    VirtualDesktop desktop(800, 600, false, depth);
    GameRun game;
    game.start();
    EXPECT_TRUE(game.wait_for_window()) << depth << " bits";
    Shot before = game.shot_of(STILL_PART);
    Shot s = game.wait_for_shot_of(
        STILL_PART,
        [&](const Shot& s) {
            if (depth == 24) return showing_menu(s);
            int lit = 0;
            for (const Rgb& p : s.pixels) lit += p.r + p.g + p.b > 60;
            bool still = differing_pixels(before, s, 0, 0, STILL_PART.w, STILL_PART.h) == 0;
            before = s;
            return still && lit > STILL_PART.w * STILL_PART.h / 10;
        },
        "the menu's title at " + std::to_string(depth) + " bits");
    s.save_png("menu-at-" + std::to_string(depth) + "-bits");
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0) << depth << " bits";
    return s;
}

// The largest difference of a channel, and the mean over every channel,
// between two pictures of the still part.
void compare(const Shot& a, const Shot& b, int& largest, double& mean)
{
    largest = 0;
    long total = 0, count = 0;
    for (int y = STILL_PART.y; y <= STILL_PART.bottom(); ++y)
        for (int x = STILL_PART.x; x <= STILL_PART.right(); ++x) {
            Rgb p = a.at(x, y), q = b.at(x, y);
            for (int d : {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) {
                largest = std::max(largest, d);
                total += d;
                ++count;
            }
        }
    mean = static_cast<double>(total) / count;
}

TEST(DepthWindow, EveryDepthShowsTheMenuInItsOwnColours)
{
    Shot reference = menu_at_depth(24);
    // The fewer the bits, the coarser the steps: 5 bits a channel are steps
    // of 8; at 256 colours each pixel takes the nearest the library offers.
    struct Case { int depth; int largest; double mean; } cases[] = {
        {30, 2, 1.0}, {16, 9, 4.5}, {15, 9, 4.5}, {8, 255, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits");
        Shot shown = menu_at_depth(c.depth);
        int largest = 0;
        double mean = 0;
        compare(reference, shown, largest, mean);
        printf("%d bits: largest difference %d, mean %.2f\n", c.depth, largest, mean);
        EXPECT_LE(largest, c.largest);
        EXPECT_LE(mean, c.mean);
    }
}

}  // namespace
