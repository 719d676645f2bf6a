// Waits for keys on the screens around play and in its pause; each gives
// way at once when the player closes the window.
#include "platform/key_input.h"

#include <allegro.h>

#include <initializer_list>

#include "platform/lifecycle.h"
#include "platform/pacing.h"
#include "platform/present.h"

namespace {
constexpr int POLL_MS = 5;
}

// A screen that waits still follows the window's size (the window manager
// may resize it meanwhile).
bool wait_for_keypress_unless_closing()
{
    while (!keypressed()) {
        if (close_requested)
            return false;
        follow_window_size();
        rest(POLL_MS);
    }
    return true;
}

int read_key_unless_closing()
{
    return wait_for_keypress_unless_closing() ? readkey() : -1;
}

void wait_for_enter_release()
{
    wait_for_key_release(KEY_ENTER);
}

void wait_for_key_release(int scancode)
{
    while (key[scancode] && !close_requested)
        rest(1);
}

bool wait_for_key_unless_closing(int scancode, int ms)
{
    return wait_for_either_key_unless_closing(scancode, scancode, ms) == scancode;
}

int wait_for_either_key_unless_closing(int first, int second, int ms)
{
    const int64_t deadline = monotonic_ns() + int64_t{ms} * NS_PER_MS;
    while (monotonic_ns() < deadline && !close_requested) {
        for (int scancode : {first, second}) {
            if (key[scancode]) {
                wait_for_key_release(scancode);
                return scancode;
            }
        }
        follow_window_size();
        rest(POLL_MS);
    }
    return -1;
}

int edit_line_key(char* text, int& length, void (*add)(char* text, int& length, int c))
{
    int k = read_key_unless_closing();
    if (k < 0)
        return -1;
    int scancode = k >> 8;
    if (scancode == KEY_BACKSPACE) {
        if (length > 0)
            text[--length] = '\0';
    } else if (scancode != KEY_ENTER && scancode != KEY_ESC) {
        add(text, length, k & 0xff);
    }
    return scancode;
}
