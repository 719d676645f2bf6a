// The game's look, shared by every screen: its colours and fonts, the
// playfield's and the panels' place and their veiled backdrops, the
// version it shows, and text drawn within a width.
#pragma once

#include <allegro.h>

#include "screens/screen_regions.h"

// The playfield's place in the picture, as play's drawing names it.
constexpr int PLAYFIELD_X = PLAYFIELD_AREA.x;
constexpr int PLAYFIELD_Y = PLAYFIELD_AREA.y;
constexpr int PANEL_X = SCORE_PANEL.x;

// The release's version ("1.0.0"), handed over by the build.
extern const char* const VERSION_TEXT;

// Play's memory bitmaps, made once: the playfield composed each frame, and
// the veiled backdrops of the playfield and the two panels.
extern BITMAP* playfield_buffer;
extern BITMAP* playfield_backdrop;
extern BITMAP* panel_top;
extern BITMAP* panel_kinds;
extern int panel_kinds_y;

extern int col_red;
extern int col_green;
extern int col_black;
extern int col_white;
extern int col_peach;
// The peach of titles and labels, and the bright end of the menu's pulse.
constexpr int PEACH_RED = 255, PEACH_GREEN = 215, PEACH_BLUE = 175;

extern FONT* font_primary;
extern FONT* font_secondary;
extern int font_primary_h;
extern int font_secondary_h;

// Formatted text, transparent background: like the library's
// textprintf_ex, but formatted into a fixed buffer of ours, so that drawing
// a frame allocates nothing (the library's formatter does).
void print_text(BITMAP* target, FONT* f, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// Draws as much of a text as fits in max_w pixels, cut after a whole
// character, transparent background: a long name never runs into its
// neighbour.
void textout_fitting(BITMAP* target, FONT* f, const char* text, int x, int y, int colour,
                     int max_w);

// The grey of the frames, made at each use.
int col_frame_grey();
// The shared colours, once a mode has set the depth.
void make_colours();
