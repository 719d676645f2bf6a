// Video pages, the flip, mode changes and the static layout drawn once per
// screen. start_up creates the pages; every animated screen calls flip_page.
#include "app/screen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/desktop_window.h"
#include "app/pacing.h"
#include "app/startup.h"
#include "assets/asset_loader.h"
#include "assets/high_scores.h"
#include "levels/level_table.h"

const char* const VERSION_TEXT = "1.0 Beta";

BITMAP* page_a = nullptr;
BITMAP* page_b = nullptr;
BITMAP* draw_page = nullptr;
BITMAP* playfield_buffer = nullptr;
BITMAP* playfield_backdrop = nullptr;
BITMAP* panel_top = nullptr;
BITMAP* panel_kinds = nullptr;
int panel_kinds_y = 0;

int col_red = 0;
int col_green = 0;
int col_black = 0;
int col_white = 0;
int col_peach = 0;

FONT* font_primary = nullptr;
FONT* font_secondary = nullptr;
int font_primary_h = 0;
int font_secondary_h = 0;

std::atomic<bool> switch_in_pending{false};

int col_frame_grey() { return makecol(195, 195, 195); }

void print_text(BITMAP* target, FONT* f, int x, int y, int colour, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    textout_ex(target, f, text, x, y, colour, -1);
}

void textout_fitting(BITMAP* target, FONT* f, const char* text, int x, int y, int colour,
                     int max_w)
{
    char cut[128];
    int n = std::min(snprintf(cut, sizeof cut, "%s", text), static_cast<int>(sizeof cut) - 1);
    while (n > 0 && text_length(f, cut) > max_w)
        cut[--n] = '\0';
    textout_ex(target, f, cut, x, y, colour, -1);
}

bool try_gfx_mode(int card, int w, int h, SetGfxModeFn set_mode)
{
    if (set_mode(card, w, h, VIRTUAL_W_PX, VIRTUAL_H_PX) == 0)
        return true;
    return set_mode(card, w, h, 0, 0) == 0;
}

void make_colours()
{
    col_red = makecol(255, 0, 0);
    col_green = makecol(0, 255, 0);
    col_black = makecol(0, 0, 0);
    col_white = makecol(255, 255, 255);
    col_peach = makecol(255, 215, 175);
}

void create_video_pages()
{
    page_a = create_video_bitmap(SCREEN_W, SCREEN_H);
    page_b = create_video_bitmap(SCREEN_W, SCREEN_H);
    if (!page_a || !page_b) {
        // Text mode frees every video bitmap: the pages are forgotten first,
        // so that shut_down does not destroy one a second time.
        page_a = page_b = draw_page = nullptr;
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to create two video memory pages\n");
        shut_down();
        exit(-1);
    }
    draw_page = page_a;
    // Where video memory runs short, a memory bitmap composes just as well.
    playfield_buffer = create_video_bitmap(PLAYFIELD_W, PLAYFIELD_H);
    if (!playfield_buffer)
        playfield_buffer = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
}

namespace {

// The display refreshes that flips keep to, counted from when the pace began.
constexpr int64_t REFRESH_NS = 1000000000 / FRAME_REFRESH_HZ;
int64_t refresh_origin_ns = 0;
int64_t last_shown_refresh = -1;
bool refresh_pace_installed = false;

void show_draw_page()
{
    show_video_bitmap(draw_page);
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
void flip_page()
{
    if (refresh_pace_installed) {
        int64_t refresh = (monotonic_ns() - refresh_origin_ns) / REFRESH_NS;
        if (refresh <= last_shown_refresh) {
            refresh = last_shown_refresh + 1;
            sleep_until_ns(refresh_origin_ns + refresh * REFRESH_NS);
        }
        last_shown_refresh = refresh;
    }
    show_draw_page();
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
    if (playfield_buffer) destroy_bitmap(playfield_buffer);
    page_a = page_b = draw_page = playfield_buffer = nullptr;

    bool set = false;
    if (windowed) {
        set = try_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480);
        if (!set)
            allegro_message("Unable to set windowed mode. Trying fullscreen mode\n%s\n",
                            allegro_error);
    }
    if (!set && !try_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480)
        && !try_gfx_mode(GFX_SAFE, 320, 200)) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        save_high_scores();  // the table outlives the display
        exit(-1);
    }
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

// Called by the main thread before each frame: redraws the static layout of
// the screen it is on when the display was regained; tells whether it was.
bool honour_switch_in()
{
    if (!switch_in_pending.exchange(false))
        return false;
    if (game_state == STATE_PLAYING)
        draw_play_frame();
    else if (game_state == STATE_MENU)
        draw_menu_backdrop();
    return true;
}

void draw_menu_backdrop()
{
    blit(img_background, page_a, 0, 0, 0, 0, img_background->w, img_background->h);
    masked_blit(img_title, page_a, 0, 0, (SCREEN_W - img_title->w) / 2, 0,
                img_title->w, img_title->h);
    textprintf_right_ex(page_a, font_secondary, SCREEN_W - 10, SCREEN_H - 17, col_white,
                        -1, "Ver. %s", VERSION_TEXT);
    blit(page_a, page_b, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void draw_play_frame()
{
    blit(img_background, page_a, 0, 0, 0, 0, img_background->w, img_background->h);
    blit(panel_kinds, page_a, 0, 0, PANEL_X, panel_kinds_y, panel_kinds->w, panel_kinds->h);
    for (int i = 0; i < current_level.row_count; ++i)
        draw_sprite(page_a, current_level.rows[i].kind->image, 9, panel_kinds_y + 5 + 42 * i);
    rect(page_a, 228, 8, 531, 471, col_white);
    rect(page_a, 229, 9, 530, 470, col_frame_grey());
    blit(page_a, page_b, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}
