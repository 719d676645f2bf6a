// Graphics modes, the two drawing pages and their flip. Used by every
// screen of the game.
#pragma once

#include <allegro.h>

#include <atomic>

#include "platform/picture_rect.h"

constexpr int FRAME_REFRESH_HZ = 60;  // the pace of flips outside play

extern BITMAP* page_a;
extern BITMAP* page_b;
extern BITMAP* draw_page;

// Raised by the library's thread when the program regains the display; the
// screen on show redraws its static layout before its next frame.
extern std::atomic<bool> switch_in_pending;

// The first mode at start-up: the desktop's depth, full screen when the
// player left it so, else a window at the scale chosen (0: the scale that
// fits), else the fallbacks; a fatal failure when none can be had.
void open_first_mode(int kept_scale, bool full_screen);
// The modes tried when no window can be had: the library's full screen at
// 640x480, then its safe mode; the picture is shown unscaled there.
bool open_fallback_mode();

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
