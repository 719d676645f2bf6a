// Asking the window manager, the desktop's way (its _NET_WM_STATE), to show
// the game's window full screen or no longer; without a window manager the
// window is moved and sized by hand. Called by present.cpp as modes open.
#pragma once

#include <X11/X.h>

// The window the window manager sees: the library draws in a child of it.
Window game_top_window();
// Covers the desktop with the desktop-sized window: full screen where a
// window manager runs (panels go, other monitors stay), else the window
// goes to the corner.
void request_full_screen();
// Back to a window of w x h: the window manager lets it go.
void request_window(int w, int h);
