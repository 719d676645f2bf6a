// The changed rectangles between the page drawn and the picture on screen,
// found band of columns by band, on memory pictures without a display.
#include <gtest/gtest.h>

#include <allegro.h>

#include <vector>

#include "platform/changed_rects.h"
#include "test_support.h"

namespace {

// Rows that differ become rectangles, each band of columns its own, rows
// close together joined; outside the area passed nothing is looked at.
TEST(ChangedRects, ChangesAreFoundBandByBandWithinTheArea)
{
    // Memory bitmaps only, so no display is needed.
    init_library_without_display();
    BITMAP* shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    BITMAP* page = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    ASSERT_TRUE(shown && page);
    ChangedRects changes;
    // Edges at 200 and 400 split the width into three column bands. The last line checks that band
    // count.
    const int edges[] = {200, 400};
    ASSERT_TRUE(set_compare_bands(changes, edges, 2));
    // Each case lists what is filled white on the page, the area searched, and the rectangles
    // expected, in order.
    struct Case {
        const char* what;
        std::vector<ScreenRect> drawn;
        ScreenRect area;
        std::vector<ScreenRect> found;
    } cases[] = {
        {"nothing", {}, SCREEN_AREA, {}},
        {"one block", {{10, 20, 30, 40}}, SCREEN_AREA, {{10, 20, 30, 40}}},
        {"across a band's edge", {{190, 100, 20, 5}}, SCREEN_AREA,
         {{190, 100, 10, 5}, {200, 100, 10, 5}}},
        {"rows 8 apart joined", {{50, 10, 5, 2}, {60, 19, 5, 1}}, SCREEN_AREA,
         {{50, 10, 15, 10}}},
        {"rows 9 apart not", {{50, 10, 5, 2}, {60, 20, 5, 1}}, SCREEN_AREA,
         {{50, 10, 5, 2}, {60, 20, 5, 1}}},
        {"outside the area", {{10, 10, 5, 5}, {300, 300, 4, 4}}, {250, 250, 100, 100},
         {{300, 300, 4, 4}}},
    };
    for (const Case& c : cases) {
        clear_to_color(shown, makecol(0, 0, 0));
        clear_to_color(page, makecol(0, 0, 0));
        // rectfill takes inclusive corners, so right() and bottom() must be the last column and
        // row for a filled block to match its w and h.
        for (const ScreenRect& r : c.drawn)
            rectfill(page, r.x, r.y, r.right(), r.bottom(), makecol(255, 255, 255));
        find_changed_rects(changes, page, shown, c.area);
        ASSERT_EQ(changes.count, static_cast<int>(c.found.size())) << c.what;
        for (int i = 0; i < changes.count; ++i) {
            const ScreenRect& r = changes.rects[i];
            const ScreenRect& want = c.found[static_cast<size_t>(i)];
            EXPECT_TRUE(r.x == want.x && r.y == want.y && r.w == want.w && r.h == want.h)
                << c.what << " #" << i << ": " << r.w << "x" << r.h << " at " << r.x << ","
                << r.y;
        }
    }
    destroy_bitmap(page);
    destroy_bitmap(shown);
    // Edges out of order, an edge at 0 or at 640, and eight edges at once are each refused.
    struct Bad { std::vector<int> edges; } bad[] = {{{400, 200}}, {{0}}, {{640}}, {{1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Bad& b : bad)
        EXPECT_FALSE(set_compare_bands(changes, b.edges.data(), static_cast<int>(b.edges.size())));
    // band_count is still 3 from the accepted {200, 400}.
    EXPECT_EQ(changes.band_count, 3) << "a refused set leaves the bands as they were";
}

}  // namespace
