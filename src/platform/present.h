// Presenting: how the 640x480 picture the game draws reaches the display.
// The only module that knows the scale (or fill), the window's size and full
// screen; screen.cpp opens the display through it and hands it each page.
#pragma once

#include <allegro.h>

#include "platform/screen_regions.h"

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 4;
constexpr int NO_SCALE_CHOSEN = 0;
constexpr int FILL_SCALE = -1;             // "fill": as large as the space allows, at 4:3
constexpr int DESKTOP_SHARE_PERCENT = 90;  // a window may fill this much of the desktop
constexpr int MIN_WINDOW_W = 320;          // a window may be made this small, no smaller
constexpr int MIN_WINDOW_H = 240;
extern const char* const SCALE_VARIABLE;   // "DORVANEL_SCALE"

// The largest whole scale whose window fits the share of a desktop of this
// size; 1 when none does.
int fitting_scale(int desktop_w, int desktop_h);
// 1 to 4, or FILL_SCALE for "0" or "fill", from the text of DORVANEL_SCALE;
// NO_SCALE_CHOSEN for anything else.
int parse_scale(const char* text);
// Where the picture lies in an area of the screen, and its size there: the
// largest whole scale that fits (at most MAX_SCALE), centred; or filling
// the area at 4:3 when asked, or when not even 640x480 fits (never
// smaller than RESAMPLE_MIN_W x RESAMPLE_MIN_H).
ScreenRect picture_layout(int area_w, int area_h, bool fill);

// Chooses the window's scale at start-up: DORVANEL_SCALE for this run,
// else the choice the player made in an earlier run (NO_SCALE_CHOSEN for
// none) where it fits the desktop, else what fits.
void choose_window_scale(int kept_choice);
// The scale of the window, kept while the game runs full screen or fills.
int window_scale();
// Whether a window of this scale fits the desktop.
bool window_scale_fits(int k);
// The player's choice of a scale (the keys 1 to 4), kept for later runs; in
// full screen the picture takes it at once.
void set_window_scale(int k);
// The player's choice of "fill" (the key 0): the picture fills the window
// or the screen at once.
void choose_fill();
// The choice in force: NO_SCALE_CHOSEN, 1 to 4 or FILL_SCALE; and the one
// the player made, in this run or an earlier one, to be kept.
int scale_choice();
int chosen_window_scale();
// Whether the picture fills its window or the screen now.
bool picture_fills();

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
// picture pixel as a block of the scale (or smoothed to the size filled),
// and remembers the page as shown. A screen whose frames change only one
// area passes it: the rest is not compared, unless a whole picture is due
// (after a flip of the whole page or a redrawn backdrop, both pages are
// compared whole once).
void present_page(BITMAP* page, const ScreenRect& within = SCREEN_AREA);
// Both pages were drawn anew outside any one area: the next two pages
// presented are compared whole.
void present_whole_pages_next();
// Picture pixels sent by the last present_page.
long last_presented_pixels();
// The window may be resized or maximised by the window manager at any time:
// the picture follows its size (present_page looks, and so may a screen
// that waits without presenting), sent whole at the new size.
void follow_window_size();
