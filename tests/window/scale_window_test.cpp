// The picture at a whole scale: the window's size on desktops of today's
// sizes, k x k blocks that sample back to the 1x picture, full screen as a
// desktop-sized window with and without a window manager, and the keys 1 to
// 4 on the options screen's "Display:".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness.h"

namespace {

const Rgb PEACH{255, 215, 175}, GREEN{0, 255, 0}, BLACK{0, 0, 0};

// The high-score table from the menu: a screen that stays as it is.
bool showing_table(const Shot& s)
{
    return ink_match(s, text_ink(GameArt::get().primary, "Name", TABLE_NAME_X,
                                 MENU_TABLE_AREA.y),
                     PEACH) > 0.99;
}

// Top of the options screen's item i.
int option_y(int i)
{
    return options_row_y(i, text_height(GameArt::get().primary));
}

bool display_shows(const Shot& s, const char* mode)
{
    int x = std::string(mode) == "Windowed" ? DISPLAY_WINDOWED_X : DISPLAY_FULL_SCREEN_X;
    return ink_match(s, text_ink(GameArt::get().primary, mode, x, option_y(2)), GREEN) > 0.99;
}

// Starts the game with DORVANEL_SCALE set (or not) and waits for the menu.
void start_with_scale(GameRun& game, const char* scale)
{
    if (scale) setenv("DORVANEL_SCALE", scale, 1);
    game.start();
    unsetenv("DORVANEL_SCALE");
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
}

bool window_is(GameRun& game, int w, int h)
{
    return wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_w == w && g.window_h == h;
    });
}

// Pixels of the window that differ from the top-left pixel of their k x k
// block.
int broken_blocks(const Shot& window, int k)
{
    int broken = 0;
    for (int y = 0; y < window.h; ++y)
        for (int x = 0; x < window.w; ++x)
            broken += !(window.at(x, y) == window.at(x - x % k, y - y % k));
    return broken;
}

Rgb root_size()
{
    XWindowAttributes a;
    Display* d = open_virtual_display();
    XGetWindowAttributes(d, DefaultRootWindow(d), &a);
    return {a.width, a.height, 0};
}

// Opens the options screen and selects "Display:".
void to_display_item(GameRun& game)
{
    choose(game, 3);
    game.wait_for_shot_of(OPTIONS_AREA, [](const Shot& s) { return display_shows(s, "Windowed"); },
                          "the options");
    game.tap("Down");
    game.tap("Down");
}

TEST(ScaleWindow, TheWindowTakesTheLargestScaleThatFitsAndSamplesBackToThePicture)
{
    struct Case { int desktop_w, desktop_h; const char* variable; int scale; } cases[] = {
        {640, 480, nullptr, 1},    // the reference picture
        {1920, 1080, nullptr, 2},
        {3840, 2160, nullptr, 4},
        {1366, 768, nullptr, 1},
        {1920, 1080, "1", 1},
        {3840, 2160, "3", 3},      // the variable wins over what fits
    };
    Shot reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h) + " scale " +
                     (c.variable ? c.variable : "unset"));
        VirtualDesktop desktop(c.desktop_w, c.desktop_h, false);
        GameRun game;
        start_with_scale(game, c.variable);
        EXPECT_TRUE(window_is(game, 640 * c.scale, 480 * c.scale));
        EXPECT_EQ(game.picture().scale, c.scale);
        choose(game, 2);
        game.wait_for_shot_of(MENU_TABLE_AREA, showing_table, "the high-score table");
        Shot table = game.shot();
        if (reference.pixels.empty()) {
            reference = table;
        } else {
            EXPECT_EQ(differing_pixels(table, reference, 0, 0, 640, 480), 0);
        }
        if (c.scale > 1) {
            Shot window = game.window_shot();
            ASSERT_EQ(window.w, 640 * c.scale);
            EXPECT_EQ(broken_blocks(window, c.scale), 0);
            window.save_png("scale-" + std::to_string(c.scale) + "x-" +
                            std::to_string(c.desktop_w) + "-table");
        }
        EXPECT_EQ(root_size(), (Rgb{c.desktop_w, c.desktop_h, 0}));
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// Full screen on 1920x1080: the desktop keeps its size, the picture is
// 1280x960 at (320, 60) on black, and the window comes back at 1280x960.
TEST(ScaleWindow, FullScreenCoversTheDesktopAtTheLargestScaleAndComesBack)
{
    for (bool window_manager : {false, true}) {
        SCOPED_TRACE(window_manager ? "with openbox" : "without a window manager");
        VirtualDesktop desktop(1920, 1080, window_manager);
        GameRun game;
        start_with_scale(game, nullptr);
        ASSERT_TRUE(window_is(game, 1280, 960));
        to_display_item(game);
        game.tap("Left");
        ASSERT_TRUE(window_is(game, 1920, 1080));
        EXPECT_TRUE(wait_until([&] {
            PictureGeometry g = game.picture();
            return g.window_x == 0 && g.window_y == 0;
        }));
        game.wait_for_shot_of(OPTIONS_AREA,
                              [](const Shot& s) { return display_shows(s, "Fullscreen"); },
                              "\"Fullscreen\" in green");
        EXPECT_TRUE(showing_menu(game.shot()));
        PictureGeometry g = game.picture();
        EXPECT_EQ(g.scale, 2);
        EXPECT_EQ(g.x, 320);
        EXPECT_EQ(g.y, 60);
        EXPECT_EQ(root_size(), (Rgb{1920, 1080, 0}));
        Shot root = read_root(0, 0, 1920, 1080);
        root.save_png(std::string("scale-full-screen-") + (window_manager ? "openbox" : "bare"));
        int lit_outside = 0, black_edge = 0;
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                bool inside = x >= 320 && x < 1600 && y >= 60 && y < 1020;
                if (!inside) lit_outside += !(root.at(x, y) == BLACK);
            }
        // The picture's own edge is the background, not black.
        for (int x = 320; x < 1600; ++x) black_edge += root.at(x, 60) == BLACK;
        EXPECT_EQ(lit_outside, 0);
        EXPECT_LT(black_edge, 100);
        game.tap("Left");
        ASSERT_TRUE(window_is(game, 1280, 960));
        game.wait_for_shot_of(OPTIONS_AREA, [](const Shot& s) { return display_shows(s, "Windowed"); },
                              "\"Windowed\" in green");
        EXPECT_TRUE(showing_menu(game.shot()));
        EXPECT_EQ(game.picture().scale, 2);
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// On "Display:" the keys 1 to 4 give the window that scale at once, only
// those that fit; in full screen they choose the window to come back to.
TEST(ScaleWindow, KeysOneToFourOnDisplayResizeTheWindowToScalesThatFit)
{
    VirtualDesktop desktop(1920, 1080, true);
    GameRun game;
    start_with_scale(game, nullptr);
    ASSERT_TRUE(window_is(game, 1280, 960));
    to_display_item(game);
    auto windowed_at = [&](int w, int h, const char* what) {
        EXPECT_TRUE(window_is(game, w, h)) << what;
        game.wait_for_shot_of(OPTIONS_AREA, [](const Shot& x) { return display_shows(x, "Windowed"); },
                              what);
        EXPECT_TRUE(showing_menu(game.shot())) << what;
    };
    game.tap("1");
    windowed_at(640, 480, "the window at 1x");
    // 3 and 4 do not fit 1920x1080: they leave the scale as it is, so full
    // screen and back give the 1x window again.
    game.tap("3");
    game.tap("4");
    game.tap("Left");
    EXPECT_TRUE(window_is(game, 1920, 1080));
    game.tap("Left");
    windowed_at(640, 480, "the window still at 1x");
    game.tap("2");
    windowed_at(1280, 960, "the window at 2x");
    // In full screen a key chooses the scale of the window to come back to.
    game.tap("Left");
    EXPECT_TRUE(window_is(game, 1920, 1080));
    game.tap("1");
    game.tap("Left");
    windowed_at(640, 480, "the window at the scale chosen in full screen");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
