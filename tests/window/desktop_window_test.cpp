// The window as the desktop sees it: the class that ties it to the menu
// entry, and our icon at every size of the icon theme, on the window made at
// start-up and on the one a change of display mode makes.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// The sizes an icon theme ships. expect_ours wants exactly one icon of each size in the property,
// and the theme's PNG at each size to give size × size pixels.
const int THEME_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The theme's PNG of one size as the window property holds pixels: ARGB.
std::vector<unsigned long> theme_icon_pixels(int size)
{
    std::string png = std::string(TOOLS_DIR) + "/icons/" + std::to_string(size) + "x" +
                      std::to_string(size) + "/dorvanel.png";
    std::vector<unsigned long> pixels;
    // convert writes raw 8-bit BGRA to its output, and each 4 bytes become one ARGB value.
    // Example: bytes 10, 20, 30, 255 (blue, green, red, alpha) give 0xFF1E140A.
    FILE* in = popen(("convert '" + png + "' -depth 8 bgra:-").c_str(), "r");
    // If the command cannot start, the vector stays empty, and the size check in expect_ours then
    // fails for that size.
    if (!in) return pixels;
    unsigned char bgra[4];
    while (fread(bgra, 1, 4, in) == 4)
        pixels.push_back((static_cast<unsigned long>(bgra[3]) << 24) | (bgra[2] << 16) |
                         (bgra[1] << 8) | bgra[0]);
    pclose(in);
    return pixels;
}

// The window's class, its icon's pixels by size, its process and its
// UTF-8 title.
struct Identity {
    std::string name, klass;
    std::map<int, std::vector<unsigned long>> icons;
    long pid = -1;
    std::string utf8_title;
};

// A missing property leaves its field at the default: empty strings, no icons, pid -1. The test
// relies on this to see that the properties were deleted.
Identity identity_of(Display* d, Window w)
{
    Identity id;
    XClassHint hint = {};
    if (XGetClassHint(d, w, &hint)) {
        id.name = hint.res_name ? hint.res_name : "";
        id.klass = hint.res_class ? hint.res_class : "";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom net_wm_icon = XInternAtom(d, "_NET_WM_ICON", False);
    // A length of LONG_MAX / 4 asks for the whole property in one request.
    if (XGetWindowProperty(d, w, net_wm_icon, 0, LONG_MAX / 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success && data) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        // The property holds images one after another, each as a width, a height, then width ×
        // height pixels. Example: a 16 px and a 22 px icon give count 2 + 256 + 2 + 484 = 744, and
        // the second image starts at 258.
        for (unsigned long at = 0; at + 2 <= count;) {
            unsigned long width = values[at], height = values[at + 1];
            // An image whose pixels would run past the end stops the walk, and the images before
            // it are kept.
            if (width * height > count - at - 2) break;
            // Xlib hands 32-bit values over in longs, sign-extended.
            std::vector<unsigned long>& pixels = id.icons[static_cast<int>(width)];
            for (unsigned long i = 0; i < width * height; ++i)
                pixels.push_back(values[at + 2 + i] & 0xffffffffUL);
            at += 2 + width * height;
        }
        XFree(data);
    }
    // Reset so that a failed request does not leave the pointer that was already freed.
    data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success && data) {
        if (count == 1) id.pid = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
        XFree(data);
    }
    data = nullptr;
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False, utf8, &type,
                           &format, &count, &after, &data) == Success && data) {
        // The title is kept only when the property really is 8-bit UTF8_STRING; count is then its
        // length in bytes.
        if (type == utf8 && format == 8) id.utf8_title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return id;
}

void expect_ours(const Identity& id, const std::string& when, long pid)
{
    EXPECT_EQ(id.pid, pid) << when << ": _NET_WM_PID";
    EXPECT_EQ(id.utf8_title, "Dorvanel!") << when << ": _NET_WM_NAME";
    EXPECT_EQ(id.name, "dorvanel") << when;
    EXPECT_EQ(id.klass, "dorvanel") << when;
    // The count must match as well, so an extra size also fails.
    EXPECT_EQ(id.icons.size(), sizeof THEME_SIZES / sizeof THEME_SIZES[0]) << when;
    for (int size : THEME_SIZES) {
        auto icon = id.icons.find(size);
        ASSERT_NE(icon, id.icons.end()) << when << ": no " << size << " px icon";
        std::vector<unsigned long> want = theme_icon_pixels(size);
        // A failed ASSERT here returns only from expect_ours, and the test goes on.
        ASSERT_EQ(want.size(), static_cast<size_t>(size * size)) << "the theme's " << size << " px icon";
        EXPECT_TRUE(icon->second == want) << when << ": the " << size << " px icon is not the theme's";
    }
}

TEST(DesktopWindow, ClassIsDorvanelTheIconIsOursAtEveryThemeSizeAndTheProcessAndTitleAreTold)
{
    Display* d = open_virtual_display();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    Window top = find_window(d, "Dorvanel!");
    ASSERT_NE(top, 0u);
    expect_ours(identity_of(d, top), "at start-up", game.pid());

    // Taken away here, both must come back with each display mode: full
    // screen, then a window again.
    XDeleteProperty(d, top, XA_WM_CLASS);
    for (const char* name : {"_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_NAME"})
        XDeleteProperty(d, top, XInternAtom(d, name, False));
    XSync(d, False);
    Identity bare = identity_of(d, top);
    // This proves the deletions took effect, so the later check shows that the game set the
    // properties again.
    ASSERT_TRUE(bare.klass.empty() && bare.icons.empty() && bare.pid < 0 && bare.utf8_title.empty());
    FONT* f = GameArt::get().primary;
    int display_y = options_row_y(2, text_height(f));  // the options' "Display:" row
    const Rgb GREEN{0, 255, 0};
    auto shows_green = [&](const char* word, int x) {
        // Each mode change gives a new window, so it is found again before any picture is taken.
        ASSERT_TRUE(game.find_window_again());
        game.wait_for_shot([&](const Shot& s) { return ink_match(s, text_ink(f, word, x, display_y), GREEN) > 0.99; },
                           std::string("\"") + word + "\" chosen");
    };
    // Item 3 opens the options. Two Downs reach the "Display:" row, then Left chooses full screen
    // and Right chooses windowed.
    choose(game, 3);
    game.tap("Down");
    game.tap("Down");
    game.tap("Left");
    shows_green("Fullscreen", DISPLAY_FULL_SCREEN_X);
    game.tap("Right");
    shows_green("Windowed", DISPLAY_WINDOWED_X);
    // The window is looked up again because the mode change replaced it.
    top = find_window(d, "Dorvanel!");
    ASSERT_NE(top, 0u);
    expect_ours(identity_of(d, top), "back in a window", game.pid());
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
