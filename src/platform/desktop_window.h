// The window as the desktop sees it: its class "dorvanel" (which ties it to
// the menu entry), our icon at every size of the icon theme, and the focus.
// The start-up names the class before the library makes its window; every
// successful graphics mode set dresses the window it made.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// The window's title.
extern const char* const WINDOW_TITLE;
// The class of our windows, as the menu entry's StartupWMClass names it.
extern const char* const WINDOW_CLASS;
// The window icon, made at build time: for each size, its width and height
// and then its pixels row by row, each a little-endian 32-bit ARGB value.
extern const char* const WINDOW_ICON_FILE;

// Raised by the library's thread when the window loses the focus, lowered
// when it comes back; play pauses on it (take_focus_loss).
extern std::atomic<bool> focus_lost;

// Gives the library our class for the windows it makes; before allegro_init.
void name_window_class();
// Sets the class and the icon on the window of the mode just set, and
// watches its focus (the library forgets its callbacks at each mode set).
void dress_window();
// True once for each loss of the focus that the player has not come back from.
bool take_focus_loss();
// Reads the icon file's text into the cardinals of the window property
// (width, height, pixels, for each size); false, leaving `cardinals` empty,
// when the bytes are not whole icons of 1 to 1024 pixels a side.
bool parse_window_icon(const std::string& bytes, std::vector<unsigned long>& cardinals);
