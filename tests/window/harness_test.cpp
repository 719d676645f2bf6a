// The harness itself: an X error made by a test is kept for that test to
// report, and never ends the test program; keys reach the focused window as
// the keyboard gives them.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "harness.h"
#include "keyboard.h"

namespace {

TEST(Harness, AnEventSentToAWindowThatHasGoneIsReportedNotFatal)
{
    Display* d = open_virtual_display();
    Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.window = gone;
    XSendEvent(d, gone, True, KeyPressMask, &event);
    std::vector<std::string> errors = take_x_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BadWindow"), std::string::npos) << errors[0];
    EXPECT_TRUE(take_x_errors().empty());

    {
        XErrorTrap trap(d);  // expected ones are only counted
        XSendEvent(d, gone, True, KeyPressMask, &event);
        EXPECT_TRUE(trap.caught());
    }
    EXPECT_TRUE(take_x_errors().empty());
}

// A program's window on a connection of its own, as the game's: a top
// window that reads the keys, a drawing window inside it.
struct StandIn {
    Display* d = XOpenDisplay(nullptr);
    Window top = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 48, 0, 0, 0);
    Window drawing = XCreateSimpleWindow(d, top, 0, 0, 64, 48, 0, 0, 0);
    StandIn()
    {
        XSelectInput(d, top, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(d, drawing);
        XMapWindow(d, top);
        XEvent e;
        XWindowEvent(d, top, StructureNotifyMask, &e);  // waits until it is mapped
        while (e.type != MapNotify) XWindowEvent(d, top, StructureNotifyMask, &e);
    }
    ~StandIn() { XCloseDisplay(d); }
    std::vector<XKeyEvent> got;
    // Takes the key events that have reached this connection.
    void take()
    {
        XEvent e;
        while (XCheckWindowEvent(d, top, KeyPressMask | KeyReleaseMask, &e)) got.push_back(e.xkey);
    }
    // The key events that have come, waiting until there are `count`. The
    // keys were faked and synced before, so a round trip of this connection
    // brings in every event they made: a repeat would be among them.
    std::vector<XKeyEvent> keys(size_t count)
    {
        wait_until([&] {
            take();
            return got.size() >= count;
        });
        XSync(d, False);
        take();
        return got;
    }
    // Whether a second press comes while a key is held, watched until the
    // server would have repeated it (its delay and two intervals).
    bool repeat_comes()
    {
        XkbDescPtr keyboard = XkbGetMap(d, 0, XkbUseCoreKbd);
        int delay_ms = 660, interval_ms = 40;  // the X server's defaults
        if (keyboard && XkbGetControls(d, XkbRepeatKeysMask, keyboard) == Success) {
            delay_ms = keyboard->ctrls->repeat_delay;
            interval_ms = keyboard->ctrls->repeat_interval;
        }
        if (keyboard) XkbFreeKeyboard(keyboard, 0, True);
        return wait_until(
            [&] {
                take();
                return std::count_if(got.begin(), got.end(),
                                     [](const XKeyEvent& k) { return k.type == KeyPress; })
                       > 1;
            },
            delay_ms + 2 * interval_ms);
    }
};

TEST(Harness, AKeyHeldPastTheRepeatDelayComesOncePressedAndOnceReleased)
{
    Display* d = open_virtual_display();
    keys_without_repeat(d);
    StandIn program;
    ASSERT_TRUE(focus_holder(d, program.drawing));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    EXPECT_EQ(focus, program.top);

    KeyCode right = key_code(d, "Right");
    ASSERT_NE(right, 0);
    fake_key(d, right, false, true);
    EXPECT_FALSE(program.repeat_comes());
    fake_key(d, right, false, false);
    std::vector<XKeyEvent> keys = program.keys(2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].type, KeyPress);
    EXPECT_EQ(keys[1].type, KeyRelease);
    EXPECT_EQ(keys[0].keycode, right);
    EXPECT_EQ(keys[1].keycode, right);
    EXPECT_TRUE(take_x_errors().empty());
}

TEST(Harness, AShiftedKeyTypesItsCapital)
{
    Display* d = open_virtual_display();
    StandIn program;
    ASSERT_TRUE(focus_holder(d, program.drawing));
    fake_key(d, key_code(d, "a"), true, true);
    fake_key(d, key_code(d, "a"), true, false);
    std::vector<XKeyEvent> keys = program.keys(4);  // Shift and A, down and up
    std::string typed;
    for (XKeyEvent& k : keys) {
        char text[8] = "";
        if (k.type == KeyPress && XLookupString(&k, text, sizeof text, nullptr, nullptr) == 1)
            typed += text[0];
    }
    EXPECT_EQ(typed, "A");
    EXPECT_EQ(key_code(d, "NoSuchKey"), 0);
}

TEST(Harness, NoFocusGoesToAWindowThatHasGoneAndNoErrorIsLeft)
{
    Display* d = open_virtual_display();
    Window drawing = 0;
    {
        StandIn program;
        drawing = program.drawing;
    }
    XSync(d, False);
    EXPECT_FALSE(focus_holder(d, drawing));
    EXPECT_TRUE(take_x_errors().empty());
}

}  // namespace
