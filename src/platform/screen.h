// Graphics modes, the two drawing pages and their flip, the shared colours
// and fonts. Used by every screen of the game.
#pragma once

#include <allegro.h>

#include <atomic>

#include "platform/screen_regions.h"

// The playfield's place in the picture, as play's drawing names it.
constexpr int PLAYFIELD_X = PLAYFIELD_AREA.x;
constexpr int PLAYFIELD_Y = PLAYFIELD_AREA.y;
constexpr int PANEL_X = SCORE_PANEL.x;

constexpr int FRAME_REFRESH_HZ = 60;  // the pace of flips outside play

extern const char* const VERSION_TEXT;

extern BITMAP* page_a;
extern BITMAP* page_b;
extern BITMAP* draw_page;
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

// Raised by the library's thread when the program regains the display; the
// screen on show redraws its static layout before its next frame.
extern std::atomic<bool> switch_in_pending;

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

// The first mode at start-up: the desktop's depth, full screen when the
// player left it so, else a window at the scale chosen (0: the scale that
// fits), else the fallbacks; a fatal failure when none can be had.
void open_first_mode(int kept_scale, bool full_screen);
// The modes tried when no window can be had: the library's full screen at
// 640x480, then its safe mode; the picture is shown unscaled there.
bool open_fallback_mode();

void make_colours();
void create_video_pages();
// Starts the 60 Hz pace of flip_page.
void install_refresh_pace();
// Shows draw_page at the next display refresh; the screens outside play.
// A screen whose frames change only one area passes it, and only that area
// is compared with what is on screen.
void flip_page(const ScreenRect& within = SCREEN_AREA);
// Shows draw_page at once; play, whose frames follow its ticks.
void flip_page_on_tick();
void set_screen_mode(bool windowed);
void on_switch_in();
bool take_switch_in();
