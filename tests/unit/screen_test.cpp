// The window's whole scale: what fits the desktop, and DORVANEL_SCALE.
#include <gtest/gtest.h>

#include "platform/present.h"

namespace {

// The scale is the largest n for which n*640 by n*480 fits within nine tenths of each side. For
// 1423x1067, 0.9*1423 = 1280.7 ≥ 1280 and 0.9*1067 = 960.3 ≥ 960, so it takes 2, while one pixel
// less on either side falls short and takes 1. The cases also expect at least 1 (320x200) and at
// most 4: 5120x2880 would allow 5 by height.
TEST(WindowScale, IsTheLargestThatFitsNineTenthsOfTheDesktop)
{
    struct Case { int w, h, scale; } cases[] = {
        {640, 480, 1},   {1024, 768, 1},  {1366, 768, 1},  {1280, 1024, 1}, {1600, 900, 1},
        {1920, 1080, 2}, {2560, 1440, 2}, {1920, 1200, 2}, {2880, 1800, 3}, {3840, 2160, 4},
        {5120, 2880, 4}, {320, 200, 1},   {1423, 1067, 2}, {1422, 1067, 1}, {1423, 1066, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitting_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowScale, TheVariableTakesOneToFourOrFillAndNothingElse)
{
    // Only the exact texts 1 to 4, "0" and lowercase "fill" are taken, the last two both giving
    // FILL_SCALE. Everything else gives 0, meaning no usable value: unset, empty, padded, signed,
    // two digits such as "00" or "12", or capitals.
    struct Case { const char* text; int scale; } cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {nullptr, 0}, {"", 0}, {"5", 0},
        {"12", 0}, {" 2", 0}, {"2 ", 0}, {"+2", 0}, {"-1", 0}, {"2x", 0}, {"x", 0},
        {"0", FILL_SCALE}, {"fill", FILL_SCALE}, {"FILL", 0}, {"fill ", 0}, {"00", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_scale(c.text), c.scale) << (c.text ? c.text : "(unset)");
}

// The picture's place in an area: the largest whole scale, centred, or the
// largest 4:3 rectangle when filling or when not even 640x480 fits.
TEST(PictureLayout, WholeScalesCentredOrFilledAtFourToThree)
{
    // At 1920x1080 scale 2 (1280x960) fits, centred at ((1920-1280)/2, (1080-960)/2) = (320, 60);
    // filled, the height rules, and 1080*4/3 = 1440 sits at x 240. At 600x400 not even 640x480
    // fits, so either way it is 400*4/3 = 533 wide at x 33. At 50x50 the case expects 128x96,
    // larger than the area, so its centring goes negative: (50-128)/2 = -39.
    struct Case { int w, h; bool fill; ScreenRect placed; } cases[] = {
        {640, 480, false, {0, 0, 640, 480}},      {1280, 960, false, {0, 0, 1280, 960}},
        {1920, 1080, false, {320, 60, 1280, 960}}, {1920, 1080, true, {240, 0, 1440, 1080}},
        {1366, 768, true, {171, 0, 1024, 768}},    {1366, 768, false, {363, 144, 640, 480}},
        {800, 1000, true, {0, 200, 800, 600}},    {3840, 2160, false, {640, 120, 2560, 1920}},
        {5120, 2880, false, {1280, 480, 2560, 1920}},  // never past 4x
        {600, 400, false, {33, 0, 533, 400}},     {600, 400, true, {33, 0, 533, 400}},
        {1280, 960, true, {0, 0, 1280, 960}},     {50, 50, true, {-39, -23, 128, 96}},
    };
    for (const Case& c : cases) {
        ScreenRect r = picture_layout(c.w, c.h, c.fill);
        EXPECT_TRUE(r.x == c.placed.x && r.y == c.placed.y && r.w == c.placed.w && r.h == c.placed.h)
            << c.w << "x" << c.h << (c.fill ? " fill" : "") << ": " << r.w << "x" << r.h << " at "
            << r.x << "," << r.y;
    }
}

}  // namespace
