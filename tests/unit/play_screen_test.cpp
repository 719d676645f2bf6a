// Drawing of the play screen, read back from memory bitmaps.
#include "rules/world.h"
#include "play_fixture.h"

#include <allegro.h>

#include "rules/level_table.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "screens/screen_regions.h"
#include "screens/play_screen.h"
#include "screens/asset_loader.h"
#include "rules/shots.h"
#include "rules/skewer.h"

namespace {

// Gives each test a 200x200 memory bitmap filled with magenta, so any pixel that is not magenta
// was drawn by the call under test.
class PlayScreen : public PicturedPlayTest {
protected:
    void SetUp() override
    {
        // The base SetUp resets play to level 0 first, so every test starts from the same world
        // state.
        PicturedPlayTest::SetUp();
        target = create_bitmap(200, 200);
        clear_to_color(target, makecol(255, 0, 255));
    }
    void TearDown() override { destroy_bitmap(target); }
    BITMAP* target = nullptr;
};

// A 20x20 picture whose quarters have four colours; the burst starts at
// (60, 60), so at distance d the quarters' top-left corners are known.
TEST_F(PlayScreen, BurstQuartersFlyApartByDuration)
{
    BITMAP* picture = create_bitmap(20, 20);
    const int ul = makecol(200, 0, 0), ur = makecol(0, 200, 0), ll = makecol(0, 0, 200),
              lr = makecol(200, 200, 0);
    rectfill(picture, 0, 0, 9, 9, ul);
    rectfill(picture, 10, 0, 19, 9, ur);
    rectfill(picture, 0, 10, 9, 19, ll);
    rectfill(picture, 10, 10, 19, 19, lr);
    // The Bimbom kind's picture is swapped for the quartered one and put back at the end, so later
    // tests in the suite see the fixture's picture again.
    BITMAP* kept = kind_pictures[BIMBOM_KIND].image;
    kind_pictures[BIMBOM_KIND].image = picture;
    // d is how far each quarter has moved: 3 pixels per elapsed frame at duration 10 and 2 at
    // duration 15, so one frame left gives 27 and 28.
    struct Case { int duration, remaining, d; } cases[] = {
        {10, 10, 0}, {10, 9, 3}, {10, 1, 27}, {15, 15, 0}, {15, 14, 2}, {15, 1, 28},
    };
    for (const Case& c : cases) {
        clear_to_color(target, makecol(255, 0, 255));
        Burst b;
        start_burst(b, 60, 60, &kinds[BIMBOM_KIND], false, c.duration);
        b.remaining = c.remaining;
        draw_burst(b, target);
        // The upper-right quarter is drawn last, on top.
        EXPECT_EQ(getpixel(target, 60 + c.d + 5, 70 - c.d + 5), ur) << c.duration << "/" << c.remaining;
        // The checks place each quarter's top-left at 60 plus or minus d across and 70 plus or
        // minus d down. At d 0 all four quarters overlap, so only the upper-right colour can be
        // checked.
        if (c.d > 0) {
            EXPECT_EQ(getpixel(target, 60 - c.d, 70 - c.d), ul);
            EXPECT_EQ(getpixel(target, 60 - c.d, 79 + c.d), ll);
            EXPECT_EQ(getpixel(target, 60 + c.d + 9, 70 + c.d + 9), lr);
            // The column just left of the upper-left quarter stays background, so the quarter has
            // not spread past its edge.
            EXPECT_EQ(getpixel(target, 60 - c.d - 1, 70 - c.d), makecol(255, 0, 255));
        }
    }
    Burst idle;
    clear_to_color(target, makecol(255, 0, 255));
    start_burst(idle, 60, 60, &kinds[BIMBOM_KIND], false, 10);
    // A burst with nothing remaining draws nothing, even at the point where the quarters would
    // overlap.
    idle.remaining = 0;
    draw_burst(idle, target);
    EXPECT_EQ(getpixel(target, 65, 75), makecol(255, 0, 255));
    kind_pictures[BIMBOM_KIND].image = kept;
    destroy_bitmap(picture);
}

TEST_F(PlayScreen, EffectCaptionShowsSteadilyThenBlinksInItsLastThreeSeconds)
{
    BITMAP* page = create_bitmap(640, 480);
    BITMAP* panel = create_bitmap(200, 45);
    clear_to_color(panel, makecol(0, 0, 0));
    draw_page = page;
    panel_top = panel;
    font_secondary = font;
    font_secondary_h = text_height(font);
    world.level_timer = 0;
    set_skewer_mode(SKEWER_FAST, "Speed-Up");
    // Counts green pixels in the top 60 rows, from column 64 rightwards, after a full panel draw.
    // Any count above zero means the caption is showing.
    auto caption_pixels = [&](int timer) {
        world.skewer.effect_timer = timer;
        clear_to_color(page, makecol(0, 0, 0));
        draw_score_panel();
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 64; x < 200; ++x) n += getpixel(page, x, y) == col_green;
        return n;
    };
    // Above 135 the caption shows steadily. From 135 down it alternates: 11 frames hidden, then
    // bands of 25, ending shown from 24 to 1.
    struct Case { int first, last; bool shown; } cases[] = {
        {136, 200, true}, {125, 135, false}, {100, 124, true}, {75, 99, false},
        {50, 74, true},   {25, 49, false},   {1, 24, true},
    };
    for (const Case& c : cases)
        for (int t = c.first; t <= c.last; ++t)
            EXPECT_EQ(caption_pixels(t) > 0, c.shown) << t;
    EXPECT_EQ(caption_pixels(0), 0);

    world.skewer.effect_sign = 0;  // a caption with no sign shows in white
    // Counts white pixels on the panel's second text line only, from 17 pixels below one font
    // height down to row 44.
    auto white_pixels = [&](int timer) {
        world.skewer.effect_timer = timer;
        clear_to_color(page, makecol(0, 0, 0));
        draw_score_panel();
        int n = 0;
        for (int y = font_secondary_h + 17; y < 45; ++y)  // the second line only
            for (int x = 70; x < 200; ++x) n += getpixel(page, x, y) == col_white;
        return n;
    };
    EXPECT_EQ(white_pixels(0), 0);
    EXPECT_GT(white_pixels(300), 10);
    // The panel globals are cleared before the bitmaps they point at are destroyed, so no later
    // test draws into freed memory.
    draw_page = nullptr;
    panel_top = nullptr;
    destroy_bitmap(page);
    destroy_bitmap(panel);
}

}  // namespace

namespace {

// The quota marks tell the three states apart by shape alone: a cross
// reaches both top corners, a tick only the top right, the exclamation
// mark stands in the middle columns alone; an open row has none.
TEST_F(PlayScreen, QuotaMarksDifferInShapeNotOnlyInColour)
{
    struct Case { int state; bool top_left, top_right, middle_column, any; } cases[] = {
        {ROW_LOST, true, true, false, true},
        {ROW_MET, false, true, false, true},
        {ROW_WARNING, false, false, true, true},
        {ROW_OPEN, false, false, false, false},
    };
    const int bg = makecol(255, 0, 255), n = QUOTA_MARK_PX;
    for (const Case& c : cases) {
        clear_to_color(target, bg);
        draw_quota_mark(target, c.state, 10, 10);
        // True when any pixel in the inclusive rectangle, measured from the mark's corner at (10,
        // 10), differs from the background.
        auto lit = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (getpixel(target, 10 + x, 10 + y) != bg) return true;
            return false;
        };
        EXPECT_EQ(lit(0, 0, 1, 1), c.top_left) << c.state;
        EXPECT_EQ(lit(n - 3, 0, n, 1), c.top_right) << c.state;
        // The exclamation mark lights columns n/2-1 and n/2 and nothing in columns 0 to n/2-2 or
        // n/2+1 to n.
        bool only_middle = lit(n / 2 - 1, 0, n / 2, n) && !lit(0, 0, n / 2 - 2, n) && !lit(n / 2 + 1, 0, n, n);
        EXPECT_EQ(only_middle, c.middle_column) << c.state;
        // Only this check over the whole square tells an open row, which has no mark, from the
        // other three.
        EXPECT_EQ(lit(0, 0, n, n), c.any) << c.state;
    }
}

}  // namespace

namespace {

// Each quota line as play draws it: its colour and its mark follow the
// row's state, a lost row with a cross and never a tick.
TEST_F(PlayScreen, QuotaLinesShowTheirRowsStateInColourAndMark)
{
    BITMAP* page = create_bitmap(640, 480);
    BITMAP* panel = create_bitmap(KINDS_PANEL.w, KINDS_PANEL.h);
    const int bg = makecol(0, 0, 0);
    clear_to_color(panel, bg);
    draw_page = page;
    panel_kinds = panel;
    font_secondary = font;
    font_secondary_h = text_height(font);
    reset_play(9);  // five rows
    const int16_t states[] = {ROW_OPEN, ROW_MET, ROW_LOST, ROW_WARNING, ROW_WARNING};
    for (int r = 0; r < 5; ++r) world.row_state[r] = states[r];
    world.blink_phase = false;  // the warning's red half
    clear_to_color(page, bg);
    draw_counter_lines();
    // Open rows draw white, met rows green, lost rows red, and a warning row red in this phase of
    // the blink.
    const int want_colour[] = {col_white, col_green, col_red, col_red, col_red};
    const int n = QUOTA_MARK_PX;
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row_colour(r), want_colour[r]) << r;
        int x = quota_mark_x(), y = counter_line_y(r) + QUOTA_MARK_OFFSET_Y;
        auto lit = [&](int x0, int y0, int x1, int y1) {
            for (int py = y0; py <= y1; ++py)
                for (int px = x0; px <= x1; ++px)
                    if (getpixel(page, x + px, y + py) != bg) return true;
            return false;
        };
        // These are the same corner regions as in the shape test: a cross lights both top corners,
        // a tick only the top right.
        bool cross = lit(0, 0, 1, 1) && lit(n - 3, 0, n, 1);
        bool tick = !lit(0, 0, 1, 1) && lit(n - 3, 0, n, 1);
        EXPECT_EQ(cross, states[r] == ROW_LOST) << "row " << r;
        EXPECT_EQ(tick, states[r] == ROW_MET) << "row " << r;
        EXPECT_EQ(lit(0, 0, n, n), states[r] != ROW_OPEN) << "row " << r;
    }
    world.blink_phase = true;
    // In the other phase a warning row turns white, so it blinks between red and white.
    EXPECT_EQ(row_colour(3), col_white);
    draw_page = nullptr;
    panel_kinds = nullptr;
    destroy_bitmap(page);
    destroy_bitmap(panel);
}

}  // namespace
