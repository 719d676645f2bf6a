// The two drawing pages, the flip and the graphics modes. The flow's
// start-up opens the first mode and creates the pages; every animated
// screen calls flip_page.
#include "platform/screen.h"

#include <algorithm>

#include "platform/desktop_window.h"
#include "platform/lifecycle.h"
#include "platform/pacing.h"
#include "platform/present.h"

BITMAP* page_a = nullptr;
BITMAP* page_b = nullptr;
BITMAP* draw_page = nullptr;

std::atomic<bool> switch_in_pending{false};

// The game draws at the desktop's depth where it has true colour (15, 16,
// 24 or 32 bits; 30 bits are drawn at 32 and shown by the library). On a
// desktop of 256 colours it draws at 32 bits and the library maps each
// pixel to the desktop's colours: at 8 bits the game's translucent veils
// would need a colour map of its own.
void open_first_mode(int kept_scale, bool full_screen)
{
    int depth = desktop_color_depth();
    set_color_depth(depth == 0 ? 16 : depth == 8 ? 32 : depth);
    choose_window_scale(kept_scale);
    if (!(full_screen && open_full_screen()) && !open_window() && !open_fallback_mode())
        exit_with_message("Unable to set any graphic mode\n%s\n", allegro_error);
    dress_window();
}

bool open_fallback_mode()
{
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, SCREEN_W_PX, SCREEN_H_PX, 0, 0) != 0
        && set_gfx_mode(GFX_SAFE, 320, 200, 0, 0) != 0)
        return false;
    present_unscaled();
    return true;
}

// The pages are 640x480 system bitmaps at every scale: presenting copies
// what changed to the screen. The failure's text is the one players know.
void create_video_pages()
{
    page_a = create_system_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    page_b = create_system_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (!page_a || !page_b || !start_presenting())
        exit_with_message("Unable to create two video memory pages\n");
    draw_page = page_a;
}

namespace {

// The display refreshes that flips keep to, counted from when the pace began.
constexpr int64_t REFRESH_NS = 1000000000 / FRAME_REFRESH_HZ;
int64_t refresh_origin_ns = 0;
int64_t last_shown_refresh = -1;
bool refresh_pace_installed = false;

// The desktop grew past full screen's size (a larger monitor plugged in):
// full screen opens anew at the desktop's size, the pages kept and the
// picture on show sent again whole.
void follow_grown_desktop()
{
    if (!open_full_screen() && !open_window() && !open_fallback_mode())
        exit_with_message("Unable to set any graphic mode\n%s\n", allegro_error);
    dress_window();
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    set_close_button_callback(on_close_button);
    present_again_whole();
}

void show_draw_page(const ScreenRect& within = SCREEN_AREA)
{
    if (full_screen_outgrown())
        follow_grown_desktop();
    present_page(draw_page, within);
    draw_page = (draw_page == page_a) ? page_b : page_a;
}

}  // namespace

void install_refresh_pace()
{
    refresh_origin_ns = monotonic_ns();
    last_shown_refresh = -1;
    refresh_pace_installed = true;
}

// Shows the drawn page and makes the other one the drawing target. Under
// X11 showing a page does not wait for the display, so each flip sleeps
// until the next refresh after the last one shown: frames last as long as
// on a screen that flips with its retrace, and the screen does not spin.
void flip_page(const ScreenRect& within)
{
    if (refresh_pace_installed) {
        int64_t refresh = (monotonic_ns() - refresh_origin_ns) / REFRESH_NS;
        if (refresh <= last_shown_refresh) {
            refresh = last_shown_refresh + 1;
            sleep_until_ns(refresh_origin_ns + refresh * REFRESH_NS);
        }
        last_shown_refresh = refresh;
    }
    show_draw_page(within);
}

// Play draws a frame only after a tick has run, so its frames are paced by
// the ticks and shown at once.
void flip_page_on_tick()
{
    show_draw_page();
}

void set_screen_mode(bool windowed)
{
    if (page_a) destroy_bitmap(page_a);
    if (page_b) destroy_bitmap(page_b);
    page_a = page_b = draw_page = nullptr;
    stop_presenting();

    bool set = false;
    if (windowed) {
        set = open_window();
        if (!set)
            allegro_message("Unable to set windowed mode. Trying fullscreen mode\n%s\n",
                            allegro_error);
    }
    if (!set && !open_full_screen() && !open_fallback_mode())
        exit_with_message("Unable to set any graphic mode\n%s\n", allegro_error);
    dress_window();
    create_video_pages();
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    set_close_button_callback(on_close_button);
}

// Runs on the library's thread: it only asks the main thread to redraw.
void on_switch_in()
{
    switch_in_pending = true;
}

// Called by the main thread before each frame: true once after the display
// was regained, when the screen must redraw its static layout.
bool take_switch_in()
{
    return switch_in_pending.exchange(false);
}
