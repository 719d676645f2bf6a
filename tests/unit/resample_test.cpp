// Showing the picture at sizes of no whole scale: sharp when enlarged, the
// whole picture when made smaller, and a changed rectangle redrawn alone
// giving what a whole redraw gives.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>

#include "platform/resample.h"
#include "test_support.h"

namespace {

// A picture whose every pixel differs from its right and lower neighbours.
BITMAP* speckled_picture(unsigned seed)
{
    BITMAP* page = create_bitmap_ex(32, SCREEN_W_PX, SCREEN_H_PX);
    srand(seed);
    for (int y = 0; y < SCREEN_H_PX; ++y)
        for (int x = 0; x < SCREEN_W_PX; ++x) {
            int c = makecol32(rand() % 256, rand() % 256, rand() % 256);
            while ((x > 0 && c == getpixel(page, x - 1, y)) || (y > 0 && c == getpixel(page, x, y - 1)))
                c = makecol32(rand() % 256, rand() % 256, rand() % 256);
            putpixel(page, x, y, c);
        }
    return page;
}

struct Shown {
    ResampleAxis xs, ys;
    BITMAP* out = nullptr;
    Shown(BITMAP* page, int w, int h)
    {
        make_resample_axis(xs, SCREEN_W_PX, w);
        make_resample_axis(ys, SCREEN_H_PX, h);
        out = create_bitmap_ex(32, w, h);
        clear_to_color(out, makecol32(255, 0, 255));
        resample_rect(page, out, xs, ys, {0, 0, w, h});
    }
    ~Shown() { destroy_bitmap(out); }
};

// Enlarged to any size, each picture pixel's centre shows it exactly, and
// between two neighbours' centres at most one screen pixel is neither of
// them (a blend): no blur, no pixel doubled.
TEST(Resample, EnlargedEachPixelShowsWholeAtItsCentreAndEdgesBlendOnePixelAtMost)
{
    init_library_without_display();
    BITMAP* page = speckled_picture(7);
    const struct { int w, h; } sizes[] = {{1024, 768}, {1440, 1080}, {700, 525}, {1707, 1280},
                                          {641, 481}, {1280, 960}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Shown shown(page, size.w, size.h);
        int wrong_centres = 0, wide_edges = 0;
        for (int y = 0; y < SCREEN_H_PX; ++y) {
            const int cy = centre_pixel(y, SCREEN_H_PX, size.h);
            for (int x = 0; x < SCREEN_W_PX; ++x) {
                const int cx = centre_pixel(x, SCREEN_W_PX, size.w);
                wrong_centres += getpixel(shown.out, cx, cy) != getpixel(page, x, y);
                if (x + 1 < SCREEN_W_PX) {  // the edge to the right
                    int blended = 0;
                    for (int sx = cx + 1; sx < centre_pixel(x + 1, SCREEN_W_PX, size.w); ++sx) {
                        int c = getpixel(shown.out, sx, cy);
                        blended += c != getpixel(page, x, y) && c != getpixel(page, x + 1, y);
                    }
                    wide_edges += blended > 1;
                }
                if (y + 1 < SCREEN_H_PX) {  // the edge below
                    int blended = 0;
                    for (int sy = cy + 1; sy < centre_pixel(y + 1, SCREEN_H_PX, size.h); ++sy) {
                        int c = getpixel(shown.out, cx, sy);
                        blended += c != getpixel(page, x, y) && c != getpixel(page, x, y + 1);
                    }
                    wide_edges += blended > 1;
                }
            }
        }
        EXPECT_EQ(wrong_centres, 0);
        EXPECT_EQ(wide_edges, 0);
    }
    destroy_bitmap(page);
}

// Made smaller, the screen shows the whole picture: one colour stays that
// colour, and the average of the screen is the average of the picture.
TEST(Resample, MadeSmallerTheWholePictureIsAveraged)
{
    init_library_without_display();
    BITMAP* plain = create_bitmap_ex(32, SCREEN_W_PX, SCREEN_H_PX);
    clear_to_color(plain, makecol32(200, 100, 50));
    BITMAP* speckled = speckled_picture(11);
    auto mean = [](BITMAP* b, int (*channel)(int)) {
        double sum = 0;
        for (int y = 0; y < b->h; ++y)
            for (int x = 0; x < b->w; ++x) sum += channel(getpixel(b, x, y));
        return sum / (b->w * b->h);
    };
    const struct { int w, h; } sizes[] = {{533, 400}, {320, 240}, {128, 96}, {639, 479}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Shown one_colour(plain, size.w, size.h);
        int off = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                off += getpixel(one_colour.out, x, y) != makecol32(200, 100, 50);
        EXPECT_EQ(off, 0);
        Shown shown(speckled, size.w, size.h);
        for (auto channel : {getr32, getg32, getb32})
            EXPECT_NEAR(mean(shown.out, channel), mean(speckled, channel), 1.5);
    }
    destroy_bitmap(plain);
    destroy_bitmap(speckled);
}

// Presenting sends only what changed: a rectangle of the picture redrawn
// over the screen pixels it reaches gives what redrawing the whole does.
TEST(Resample, AChangedRectangleRedrawnAloneGivesTheWholeRedraw)
{
    init_library_without_display();
    BITMAP* before = speckled_picture(3);
    BITMAP* after = speckled_picture(3);
    const ScreenRect changed[] = {{100, 50, 7, 3}, {0, 0, 1, 1}, {639, 479, 1, 1}, {300, 200, 40, 1}};
    for (const ScreenRect& r : changed) rectfill(after, r.x, r.y, r.right(), r.bottom(), makecol32(9, 9, 9));
    const struct { int w, h; } sizes[] = {{1024, 768}, {1440, 1080}, {533, 400}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Shown step(before, size.w, size.h);
        for (const ScreenRect& r : changed)
            resample_rect(after, step.out, step.xs, step.ys, resampled_rect(step.xs, step.ys, r));
        Shown whole(after, size.w, size.h);
        int differing = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                differing += getpixel(step.out, x, y) != getpixel(whole.out, x, y);
        EXPECT_EQ(differing, 0);
    }
    destroy_bitmap(before);
    destroy_bitmap(after);
}

}  // namespace
