// Keys through the X server's test extension, as the keyboard gives them:
// to the window that has the focus, with nothing run per key. The harness
// and the benches press keys with these.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Turns the server's key repeat off: a held key stays down unrepeated.
void keys_without_repeat(Display* display);
// Gives the focus to the window that holds a drawing window (its own top
// window, or its full screen window) unless one of them has it; false when
// the window has gone.
bool focus_holder(Display* display, Window drawing);
// A key named as in X ("Return", "Left", "s"); 0 when the keyboard has none.
KeyCode key_code(Display* display, const std::string& name);
// Presses or releases a key, Shift around it when it is shifted, and waits
// until the X server has handled it.
void fake_key(Display* display, KeyCode code, bool shifted, bool press);
