// The picture at a whole scale: the window's size on desktops of today's
// sizes, k x k blocks that sample back to the 1x picture, full screen as a
// desktop-sized window with and without a window manager, and the keys 1 to
// 4 on the options screen's "Display:".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/resample.h"

namespace {

const Rgb PEACH{255, 215, 175}, GREEN{0, 255, 0}, BLACK{0, 0, 0}, WHITE{255, 255, 255};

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

// Edges between two picture pixels (seen on the desktop at the picture's
// place) blended over more than one screen pixel: between the two pixels'
// centres, screen pixels that show neither of them.
int wide_edges(const Shot& root, const PictureGeometry& g)
{
    auto at = [&](int px, int py) { return root.at(g.x + px, g.y + py); };
    int wide = 0;
    for (int y = 0; y < SCREEN_H_PX; ++y) {
        const int cy = centre_pixel(y, SCREEN_H_PX, g.h);
        for (int x = 0; x < SCREEN_W_PX; ++x) {
            const int cx = centre_pixel(x, SCREEN_W_PX, g.w);
            if (x + 1 < SCREEN_W_PX) {
                const int next = centre_pixel(x + 1, SCREEN_W_PX, g.w);
                int blended = 0;
                for (int sx = cx + 1; sx < next; ++sx)
                    blended += !(at(sx, cy) == at(cx, cy)) && !(at(sx, cy) == at(next, cy));
                wide += blended > 1;
            }
            if (y + 1 < SCREEN_H_PX) {
                const int next = centre_pixel(y + 1, SCREEN_H_PX, g.h);
                int blended = 0;
                for (int sy = cy + 1; sy < next; ++sy)
                    blended += !(at(cx, sy) == at(cx, cy)) && !(at(cx, sy) == at(cx, next));
                wide += blended > 1;
            }
        }
    }
    return wide;
}

// Full screen fills the desktop at 4:3 whatever its size, and the desktop
// keeps its size: 1440x1080 at (240, 0) on 1920x1080, 1024x768 at (171, 0)
// on 1366x768, black around it. Read at each picture pixel's centre the
// screen is the picture the window showed; no edge is blurred wider than a
// screen pixel. The window comes back at its size.
TEST(ScaleWindow, FullScreenFillsTheDesktopAtFourToThreeSharplyAndComesBack)
{
    struct Case { int w, h; bool window_manager; int window_w; ScreenRect picture; } cases[] = {
        {1920, 1080, false, 1280, {240, 0, 1440, 1080}},
        {1920, 1080, true, 1280, {240, 0, 1440, 1080}},
        {1366, 768, true, 640, {171, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                     (c.window_manager ? " with openbox" : " without a window manager"));
        VirtualDesktop desktop(c.w, c.h, c.window_manager);
        GameRun game;
        start_with_scale(game, nullptr);
        const int window_h = c.window_w * 3 / 4;
        ASSERT_TRUE(window_is(game, c.window_w, window_h));
        to_display_item(game);
        Shot windowed = game.shot();
        game.tap("Left");
        // Outside the options (whose choice pulses) the picture is the same,
        // once the window covers the desktop from its corner.
        auto differing_outside_options = [&](const Shot& filled) {
            return differing_pixels(windowed, filled, 0, 0, SCREEN_W_PX, OPTIONS_AREA.y) +
                   differing_pixels(windowed, filled, 0, OPTIONS_AREA.bottom() + 1, SCREEN_W_PX,
                                    SCREEN_H_PX - OPTIONS_AREA.bottom() - 1);
        };
        Shot filled;
        EXPECT_TRUE(wait_until([&] {
            PictureGeometry g = game.picture();
            if (g.window_x != 0 || g.window_y != 0 || g.window_w != c.w || g.window_h != c.h)
                return false;
            filled = game.shot();
            return display_shows(filled, "Fullscreen") && showing_menu(filled)
                   && differing_outside_options(filled) == 0;
        })) << differing_outside_options(filled) << " pixels differ outside the options";
        PictureGeometry g = game.picture();
        EXPECT_EQ(g.x, c.picture.x);
        EXPECT_EQ(g.y, c.picture.y);
        EXPECT_EQ(g.w, c.picture.w);
        EXPECT_EQ(g.h, c.picture.h);
        EXPECT_EQ(root_size(), (Rgb{c.w, c.h, 0}));
        Shot root = read_root(0, 0, c.w, c.h);
        root.save_png("fill-full-screen-" + std::to_string(c.w) + "x" + std::to_string(c.h) +
                      (c.window_manager ? "-openbox" : "-bare"));
        int lit_outside = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (!c.picture.contains(x, y)) lit_outside += !(root.at(x, y) == BLACK);
        EXPECT_EQ(lit_outside, 0);
        EXPECT_EQ(wide_edges(root, g), 0);
        game.tap("Left");
        ASSERT_TRUE(window_is(game, c.window_w, window_h));
        game.wait_for_shot_of(OPTIONS_AREA, [](const Shot& s) { return display_shows(s, "Windowed"); },
                              "\"Windowed\" in green");
        EXPECT_TRUE(showing_menu(game.shot()));
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// Screen pixels of a shot (of the window or of the desktop) that are not
// black outside the picture's place there.
int lit_outside(const Shot& s, const ScreenRect& picture)
{
    int lit = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (!picture.contains(x, y)) lit += !(s.at(x, y) == BLACK);
    return lit;
}

bool note_says(const Shot& s, const char* text)
{
    return shows_text_anywhere(s, GameArt::get().secondary, text, WHITE);
}

// On "Display:" the keys 1 to 4 give the window that scale at once, only
// those that fit; in full screen they show the picture at that scale,
// centred on black, choose the window to come back to, and 0 makes it fill.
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
    // In full screen the picture is shown at the scale chosen, centred on
    // black, and the options say so: 2x at (320, 60), then with the key 1
    // 1x at (640, 300); 0 fills.
    auto full_screen_at = [&](int k, ScreenRect picture, const char* note) {
        SCOPED_TRACE(note);
        game.expect_picture(PictureFit::WHOLE, k);
        EXPECT_TRUE(wait_until([&] {
            PictureGeometry g = game.picture();
            if (g.scale != k || g.x != picture.x || g.y != picture.y || g.w != picture.w
                || g.h != picture.h)
                return false;
            Shot s = game.shot();
            return showing_menu(s) && note_says(s, note);
        }));
        Shot root = read_root(0, 0, 1920, 1080);
        root.save_png("full-screen-" + std::to_string(k) + "x-chosen");
        EXPECT_EQ(lit_outside(root, picture), 0);
    };
    game.tap("Left");
    EXPECT_TRUE(window_is(game, 1920, 1080));
    full_screen_at(2, {320, 60, 1280, 960}, "Picture: 2x. On Display keys 1-4 scale, 0 fills");
    game.tap("1");
    full_screen_at(1, {640, 300, 640, 480}, "Picture: 1x. On Display keys 1-4 scale, 0 fills");
    game.tap("0");
    game.expect_picture(PictureFit::FILL);
    EXPECT_TRUE(wait_until([&] {
        Shot s = game.shot();
        return showing_menu(s) && note_says(s, "Picture: fill. On Display keys 1-4 scale, 0 fills");
    })) << "the picture filling";
    game.tap("1");
    full_screen_at(1, {640, 300, 640, 480}, "Picture: 1x. On Display keys 1-4 scale, 0 fills");
    game.tap("Left");
    windowed_at(640, 480, "the window at the scale chosen in full screen");
    EXPECT_TRUE(note_says(game.shot(), "Picture: 1x. On Display keys 1-4 scale, 0 fills"));
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// With a whole scale chosen the window manager may resize or maximise the
// window at any time, in play too: the picture follows at the largest
// whole scale that fits, centred on black, and play runs on without a
// pause.
TEST(ScaleWindow, AResizedOrMaximisedWindowShowsThePictureAtItsNewSizeAndPlayRunsOn)
{
    VirtualDesktop desktop(1920, 1080, true);
    GameRun game;
    start_with_scale(game, "2");
    ASSERT_TRUE(window_is(game, 1280, 960));
    game.expect_picture(PictureFit::WHOLE);
    game.tap("Return");
    game.wait_for_shot(in_play, "play to begin", 20000);
    auto play_runs_at = [&](int scale, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(wait_until([&] {
            PictureGeometry g = game.picture();
            return g.scale == scale && g.x - g.window_x == (g.window_w - 640 * scale) / 2
                   && g.y - g.window_y == (g.window_h - 480 * scale) / 2 && in_play(game.shot());
        }));
        PictureGeometry g = game.picture();
        EXPECT_EQ(lit_outside(game.window_shot(),
                              ScreenRect{g.x - g.window_x, g.y - g.window_y, g.w, g.h}),
                  0);
        // The heads fall on: the playfield changes, and no pause stands over it.
        Shot before = game.shot_of(PLAYFIELD_AREA);
        EXPECT_TRUE(wait_until([&] {
            Shot now = game.shot_of(PLAYFIELD_AREA);
            return differing_pixels(before, now, PLAYFIELD_AREA.x, PLAYFIELD_AREA.y,
                                    PLAYFIELD_AREA.w, PLAYFIELD_AREA.h) > 0 && !showing_pause(now);
        }, 5000));
    };
    game.resize_window(900, 700);
    ASSERT_TRUE(window_is(game, 900, 700));
    play_runs_at(1, "made 900x700");
    game.window_shot().save_png("resized-900x700");
    game.maximise_window();
    EXPECT_TRUE(wait_until([&] { return game.picture().window_w == 1920; })) << "maximised";
    play_runs_at(2, "maximised");
    game.window_shot().save_png("resized-maximised");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// With no scale chosen a window the player resizes shows the picture
// filling it, sharply, as full screen does: 1250x937 at (0, 1) in a
// 1250x940 window, black above and below, and the options say "fill"
// until a scale is chosen.
TEST(ScaleWindow, AWindowResizedWithNoScaleChosenShowsThePictureFillingIt)
{
    VirtualDesktop desktop(1920, 1080, true);
    GameRun game;
    start_with_scale(game, nullptr);
    ASSERT_TRUE(window_is(game, 1280, 960));
    game.resize_window(1250, 940);
    ASSERT_TRUE(window_is(game, 1250, 940));
    const ScreenRect picture{0, 1, 1250, 937};
    EXPECT_TRUE(wait_until([&] {
        PictureGeometry g = game.picture();
        return g.scale == 0 && g.x - g.window_x == picture.x && g.y - g.window_y == picture.y
               && g.w == picture.w && g.h == picture.h && showing_menu(game.shot());
    })) << "the menu filling the window";
    Shot window = game.window_shot();
    window.save_png("resized-1250x940-filled");
    EXPECT_EQ(lit_outside(window, picture), 0);
    PictureGeometry g = game.picture();
    EXPECT_EQ(wide_edges(read_root(0, 0, 1920, 1080), g), 0);
    choose(game, 3);
    game.wait_for_shot(
        [](const Shot& s) {
            return note_says(s, "Picture: fill. On Display keys 1-4 scale, 0 fills");
        },
        "the options saying the picture fills");
    // The key 2 then gives the window of that scale again.
    game.tap("Down");
    game.tap("Down");
    game.tap("2");
    EXPECT_TRUE(window_is(game, 1280, 960));
    game.wait_for_shot(
        [](const Shot& s) { return note_says(s, "Picture: 2x. On Display keys 1-4 scale, 0 fills"); },
        "the options saying 2x");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// On a desktop smaller than the picture the window shows the whole picture
// made smaller to fit, and so does full screen: nothing is cut off.
// Full screen kept from an earlier run, in the game's settings file.
void keep_full_screen(GameRun& game)
{
    mkdir((game.dir() + "/home/.config").c_str(), 0755);
    mkdir((game.dir() + "/home/.config/dorvanel").c_str(), 0755);
    std::ofstream(game.dir() + "/home/.config/dorvanel/settings.ini") << "display=fullscreen\n";
}

// Waits until the game's window is w x h with the menu's picture at this box.
bool shows_menu_at(GameRun& game, int w, int h, const ScreenRect& picture)
{
    return wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_w == w && g.window_h == h && g.x == picture.x && g.y == picture.y
               && g.w == picture.w && g.h == picture.h && showing_menu(game.shot());
    });
}

TEST(ScaleWindow, ADesktopSmallerThanThePictureShowsItWholeMadeSmaller)
{
    Shot reference;
    {
        GameRun game;  // the picture at 1x on the usual desktop
        start_with_scale(game, nullptr);
        reference = game.shot();
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
    // The average colour of a band of 40 picture rows in the reference and
    // over the screen area it is shown on: the left of the picture all the
    // way down, the rest above the menu's pulsing items.
    auto mean = [](const Shot& s, int x0, int y0, int x1, int y1) {
        long sum[3] = {0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                sum[0] += s.at(x, y).r;
                sum[1] += s.at(x, y).g;
                sum[2] += s.at(x, y).b;
            }
        long n = static_cast<long>(x1 - x0) * (y1 - y0);
        return Rgb{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                   static_cast<int>(sum[2] / n)};
    };
    std::vector<ScreenRect> bands;
    for (int y = 0; y < SCREEN_H_PX; y += 40) bands.push_back({0, y, MENU_ITEMS_AREA.x, 40});
    for (int y = 0; y + 40 <= MENU_ITEMS_AREA.y; y += 40)
        bands.push_back({MENU_ITEMS_AREA.x, y, SCREEN_W_PX - MENU_ITEMS_AREA.x, 40});
    auto matches_reference = [&](GameRun& game) {
        PictureGeometry g = game.picture();
        Shot root = read_root(g.x, g.y, g.w, g.h);
        int off = 0;
        for (const ScreenRect& r : bands) {
            Rgb want = mean(reference, r.x, r.y, r.x + r.w, r.y + r.h);
            Rgb got = mean(root, r.x * g.w / SCREEN_W_PX, r.y * g.h / SCREEN_H_PX,
                           (r.x + r.w) * g.w / SCREEN_W_PX, (r.y + r.h) * g.h / SCREEN_H_PX);
            off += std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b) > 12;
        }
        return off;
    };
    VirtualDesktop desktop(600, 400, false);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full screen" : "a window");
        GameRun game;
        if (full) {  // full screen kept from an earlier run
            keep_full_screen(game);
        }
        game.start();
        ASSERT_TRUE(game.wait_for_window());
        // The menu is up once its blocks match the picture's.
        EXPECT_TRUE(wait_until([&] { return matches_reference(game) == 0; }))
            << matches_reference(game) << " blocks differ";
        PictureGeometry g = game.picture();
        EXPECT_LE(g.window_x + g.window_w, 600);
        EXPECT_LE(g.window_y + g.window_h, 400);
        if (full) {
            EXPECT_EQ(g.window_w, 600);
            EXPECT_EQ(g.window_h, 400);
            EXPECT_TRUE(g.x == 33 && g.y == 0 && g.w == 533 && g.h == 400)
                << g.w << "x" << g.h << " at " << g.x << "," << g.y;
        } else {
            EXPECT_EQ(g.window_w * 3, g.window_h * 4);
            EXPECT_TRUE(g.x == g.window_x && g.w == g.window_w && g.h == g.window_h);
        }
        read_root(0, 0, 600, 400).save_png(full ? "small-desktop-full-screen" : "small-desktop-window");
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// The desktop changes size while the game runs full screen, as when a
// monitor is unplugged: the picture follows the new size, and a scale key
// is weighed against the desktop as it is now.
TEST(ScaleWindow, ADesktopThatChangesSizeIsFollowedInFullScreenAndByTheScaleKeys)
{
    ResizableDesktop desktop(1920, 1080);
    GameRun game;
    keep_full_screen(game);
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
    EXPECT_TRUE(shows_menu_at(game, 1920, 1080, {240, 0, 1440, 1080})) << "full screen on 1920x1080";
    ASSERT_TRUE(set_desktop_size(800, 600));
    EXPECT_TRUE(shows_menu_at(game, 800, 600, {0, 0, 800, 600})) << "full screen on 800x600";
    read_root(0, 0, 800, 600).save_png("desktop-made-800x600");
    choose(game, 3);
    game.wait_for_shot_of(OPTIONS_AREA, [](const Shot& s) { return display_shows(s, "Fullscreen"); },
                          "the options");
    game.tap("Down");
    game.tap("Down");
    game.tap("2");
    game.wait_for_shot(
        [](const Shot& s) {
            return shows_text_anywhere(s, GameArt::get().secondary, "2x does not fit this desktop",
                                       PEACH);
        },
        "\"2x does not fit this desktop\"");
    ASSERT_TRUE(set_desktop_size(1920, 1080));
    EXPECT_TRUE(wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_w == 1920 && g.x == 240 && g.w == 1440;
    })) << "full screen on 1920x1080 again";
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// A laptop docked to a larger monitor: the desktop grows past the size it
// had when the game started, and full screen covers it all.
TEST(ScaleWindow, ADesktopThatGrowsPastItsFirstSizeIsCoveredInFullScreen)
{
    ResizableDesktop desktop(800, 600);
    GameRun game;
    keep_full_screen(game);
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
    EXPECT_TRUE(shows_menu_at(game, 800, 600, {0, 0, 800, 600})) << "full screen on 800x600";
    ASSERT_TRUE(set_desktop_size(1280, 960));
    EXPECT_TRUE(shows_menu_at(game, 1280, 960, {0, 0, 1280, 960})) << "full screen on 1280x960";
    read_root(0, 0, 1280, 960).save_png("desktop-grown-to-1280x960");
    game.tap("Down");
    EXPECT_TRUE(wait_for_selected(game, 1)) << "the menu answers at the new size";
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// In a window, the desktop shrinks under the game (1600x1200 to 800x600):
// the 1280x960 window comes within it at the largest scale that fits,
// wholly on the desktop, and the picture shows whole at that scale.
TEST(ScaleWindow, ADesktopThatShrinksBringsTheWindowWithinIt)
{
    ResizableDesktop desktop(1600, 1200);
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
    auto window_shows = [&](int w, int h, int scale) {
        return wait_until([&] {
            PictureGeometry g = game.picture();
            return g.window_w == w && g.window_h == h && g.scale == scale && g.w == w
                   && g.h == h && showing_menu(game.shot());
        });
    };
    EXPECT_TRUE(window_shows(1280, 960, 2)) << "2x on 1600x1200";
    Display* d = open_virtual_display();  // the player moves it towards the bottom right
    XMoveWindow(d, find_window(d, "Dorvanel!"), 300, 200);
    XSync(d, False);
    ASSERT_TRUE(wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_x == 300 && g.window_y == 200;
    }));
    ASSERT_TRUE(set_desktop_size(800, 600));
    EXPECT_TRUE(window_shows(640, 480, 1)) << "1x on 800x600";
    PictureGeometry g = game.picture();
    EXPECT_TRUE(g.window_x == 160 && g.window_y == 120)
        << "the window at " << g.window_x << "," << g.window_y;
    read_root(0, 0, 800, 600).save_png("desktop-shrunk-to-800x600");
    game.tap("Down");
    EXPECT_TRUE(wait_for_selected(game, 1)) << "the menu answers in the smaller window";
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
