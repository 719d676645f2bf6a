// Presenting: how the 640x480 picture the game draws reaches the display.
// The only module that knows the scale and the real window or full screen;
// screen.cpp opens the display through it and hands it each page.
#pragma once

#include <allegro.h>

#include "platform/screen_regions.h"

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 4;
constexpr int DESKTOP_SHARE_PERCENT = 90;  // a window may fill this much of the desktop
extern const char* const SCALE_VARIABLE;   // "DORVANEL_SCALE"

// The largest whole scale whose window fits the share of a desktop of this
// size; 1 when none does.
int fitting_scale(int desktop_w, int desktop_h);
// 1 to 4 from the text of DORVANEL_SCALE; 0 for anything else.
int parse_scale(const char* text);

// Chooses the window's scale at start-up: DORVANEL_SCALE for this run,
// else the scale the player chose in an earlier run (0 for none) where it
// fits the desktop, else what fits.
void choose_window_scale(int kept_scale);
// The scale of the window, kept while the game runs full screen.
int window_scale();
// Whether a window of this scale fits the desktop.
bool window_scale_fits(int k);
// The player's choice of a scale (the keys 1 to 4), kept for later runs.
void set_window_scale(int k);
// The scale the player chose, in this run or an earlier one; 0 for none.
int chosen_window_scale();

// Opens the picture in a window at its scale, or full screen; false when
// the library refuses the mode (nothing is shown then).
bool open_window();
bool open_full_screen();
// Shows the game's own 640x480 fallback mode as it is, at scale 1.
void present_unscaled();
bool showing_full_screen();

// Makes the copy of what is on screen for a page of the given depth; the
// next page presented is sent whole. Called whenever the mode was set.
bool start_presenting();
void stop_presenting();
// Sends the rectangles of the page that differ from what is on screen, each
// pixel as a k x k block, and remembers the page as shown. A screen whose
// frames change only one area passes it: the rest is not compared, unless
// a whole picture is due (after a flip of the whole page or a redrawn
// backdrop, both pages are compared whole once).
void present_page(BITMAP* page, const ScreenRect& within = SCREEN_AREA);
// Both pages were drawn anew outside any one area: the next two pages
// presented are compared whole.
void present_whole_pages_next();
// Picture pixels sent by the last present_page.
long last_presented_pixels();
