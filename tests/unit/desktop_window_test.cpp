// Reading the window icon file: whole icons only, each size as X takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop_window.h"

namespace {

// Gives v as four little-endian bytes; for example, 0x01020304 becomes bytes 04 03 02 01.
std::string le32(unsigned long v)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 255);
    return bytes;
}

// An icon of w x h pixels, pixel i holding first + i.
std::string icon(unsigned long w, unsigned long h, unsigned long first)
{
    // Width, height, then w * h pixels, each a 4-byte value.
    std::string bytes = le32(w) + le32(h);
    for (unsigned long i = 0; i < w * h; ++i) bytes += le32(first + i);
    return bytes;
}

TEST(WindowIcon, EverySizeGoesToTheWindowAsWidthHeightAndPixels)
{
    std::vector<unsigned long> cardinals;
    // A 2 x 1 icon followed by a 1 x 1 icon comes out as one flat list: each icon's width, height
    // and pixels in file order.
    ASSERT_TRUE(parse_window_icon(icon(2, 1, 0xff102030) + icon(1, 1, 0x80ffffff), cardinals));
    std::vector<unsigned long> expected{2, 1, 0xff102030, 0xff102031, 1, 1, 0x80ffffff};
    EXPECT_EQ(cardinals, expected);
}

TEST(WindowIcon, AnythingButWholeIconsIsRefused)
{
    std::string good = icon(2, 2, 7);
    // 20 bytes of a 4 x 4 icon are its 8-byte size plus only 3 of its 16 pixels.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"nothing", ""},
        {"a short pixel row", good.substr(0, good.size() - 1)},
        {"a size alone", le32(2)},
        {"a width of 0", icon(0, 2, 7)},
        {"a side above 1024", le32(1025) + le32(1)},
        {"a whole icon, then a stray byte", good + "x"},
        {"a whole icon, then a cut one", good + icon(4, 4, 1).substr(0, 20)},
    };
    for (const Case& c : cases) {
        // The output starts non-empty so the test can show that a refused file clears it rather
        // than leaving old values.
        std::vector<unsigned long> cardinals{1, 2, 3};
        EXPECT_FALSE(parse_window_icon(c.bytes, cardinals)) << c.what;
        EXPECT_TRUE(cardinals.empty()) << c.what;
    }
}

}  // namespace
