// The window's whole scale: what fits the desktop, and DORVANEL_SCALE.
#include <gtest/gtest.h>

#include "platform/present.h"

namespace {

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

TEST(WindowScale, TheVariableTakesOneToFourAndNothingElse)
{
    struct Case { const char* text; int scale; } cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {nullptr, 0}, {"", 0}, {"0", 0}, {"5", 0},
        {"12", 0}, {" 2", 0}, {"2 ", 0}, {"+2", 0}, {"-1", 0}, {"2x", 0}, {"x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_scale(c.text), c.scale) << (c.text ? c.text : "(unset)");
}

}  // namespace
