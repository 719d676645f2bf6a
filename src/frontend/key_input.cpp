// Key waits of the front end, honouring the close button.
#include "frontend/key_input.h"

#include <allegro.h>

#include "app/startup.h"

namespace {
constexpr int POLL_MS = 5;
}

// Polls every 5 ms, so a close request ends the wait even while no key comes. The key is returned
// whole, with the scancode in the high byte and the character in the low one.
int read_key_unless_closing()
{
    while (!keypressed()) {
        if (close_requested)
            return -1;
        rest(POLL_MS);
    }
    return readkey();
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

// Backspace deletes, add decides whether a typed character goes in, and Enter or Esc change
// nothing. The caller acts on the returned scancode.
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
