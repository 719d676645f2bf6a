// Presenting: how the 640x480 picture the game draws reaches the display.
// The face of the scale (or fill), the window's size and full screen to the
// rest of the game; screen.cpp opens the display through it and hands it
// each page, the options screen and the settings ask it for the scale.
#pragma once

#include <allegro.h>

#include "platform/picture_layout.h"
#include "platform/picture_rect.h"

extern const char* const SCALE_VARIABLE;   // "DORVANEL_SCALE"

// Chooses the window's scale at start-up: DORVANEL_SCALE for this run,
// else the choice the player made in an earlier run (NO_SCALE_CHOSEN for
// none) where it fits the desktop, else what fits.
void choose_window_scale(int kept_choice);
// Whether a window of this scale fits the desktop.
bool window_scale_fits(int k);
// Whether the game shows a window of scale k's own size: choosing k then
// needs no new window.
bool window_has_scale_size(int k);
// The player's choice of a scale (the keys 1 to 4), kept for later runs;
// the picture takes it at once in full screen, centred, and in a window of
// that scale's size (a window of another size is the caller's to open anew).
void set_window_scale(int k);
// The player's choice of "fill" (the key 0): the picture fills the window
// or the screen at once.
void choose_fill();
// The choice in force: NO_SCALE_CHOSEN, 1 to 4 or FILL_SCALE; and the one
// the player made, in this run or an earlier one, to be kept.
int scale_choice();
int chosen_window_scale();
// The whole scale the picture is shown at now; 0 when it is smoothed to a
// size of no whole scale.
int shown_picture_scale();

// The columns of the picture compared on their own, as edges between bands
// left to right (0 and the picture's width implied): narrow bands send less
// around what moved, and every band sends a rectangle of its own. The
// screens hand theirs in at start-up; until then the width is one band.
// False, nothing changed, for edges out of order or too many.
bool set_compare_columns(const int* inner_edges, int count);

// Opens the picture in a window at its scale, or full screen; false when
// the library refuses the mode (nothing is shown then).
bool open_window();
bool open_full_screen();
// Shows the game's own 640x480 fallback mode as it is, at scale 1.
void present_unscaled();
bool showing_full_screen();
// Whether the desktop has grown past the size full screen was opened at (a
// larger monitor plugged in): only a new mode of its size covers it.
bool full_screen_outgrown();
// After a new mode under the same pages: the picture on show is sent again
// whole, at the size the new mode gives it.
void present_again_whole();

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
