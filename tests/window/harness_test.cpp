// The harness itself: an X error made by a test is kept for that test to
// report, and never ends the test program.
#include <gtest/gtest.h>

#include "harness.h"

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

}  // namespace
