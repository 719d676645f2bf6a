// Presenting: opening the window or the full screen, and sending each page
// as the rectangles that changed since the one on screen, at a whole scale
// or smoothed to the size filled, through the library's own X connection.
// Called through present.h by screen.cpp, the options screen and settings.
#include "platform/present.h"

#include "platform/changed_rects.h"
#include "platform/full_screen_request.h"
#include "platform/pacing.h"
#include "platform/resample.h"

#include <allegro.h>
#include <xalleg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

const char* const SCALE_VARIABLE = "DORVANEL_SCALE";

static_assert(SMALLEST_PICTURE_W == RESAMPLE_MIN_W && SMALLEST_PICTURE_H == RESAMPLE_MIN_H,
              "the smallest picture is the smallest the smoothing makes");

namespace {

constexpr int64_t SIZE_CHECK_NS = 100000000;  // the window's size is looked at 10 times a second

// Everything presenting keeps between calls.
struct PresentState {
    int desktop_w = SCREEN_W_PX, desktop_h = SCREEN_H_PX;
    ScalePolicy scales;
    bool full_screen = false;
    // The mode's screen is a canvas as large as the desktop: the window shows
    // its top left part, as large as the window manager makes the window.
    int canvas_w = SCREEN_W_PX, canvas_h = SCREEN_H_PX;
    int area_w = SCREEN_W_PX, area_h = SCREEN_H_PX;  // the part of the canvas shown
    bool resizable = false;                          // the fallback mode is not
    bool outgrown = false;  // full screen's desktop has grown past its canvas
    ScreenRect placed = SCREEN_AREA;  // where the picture lies in the area, its size there
    int shown_scale = 1;              // a whole scale, or 0 when the picture is smoothed to size
    ResampleAxis axis_x, axis_y;      // the smoothing's weights for the size placed
    int64_t next_size_check_ns = 0;
    BITMAP* shown = nullptr;  // the picture as it is on screen
    BITMAP* strip = nullptr;  // scaled rectangles on their way to the screen
    bool shown_valid = false;
    int whole_pages_due = 0;  // pages still to be compared whole, whatever area is passed
    long presented_pixels = 0;
    ChangedRects changes;
};
PresentState state;

// The desktop as it is now: the root window's size, which follows the X
// server's changes (a monitor unplugged, a new resolution), where the
// library's figure is the one read when it started.
void read_desktop_size()
{
    int w = 0, h = 0;
    if (_xwin.display) {
        Window root = None;
        int x = 0, y = 0;
        unsigned rw = 0, rh = 0, border = 0, depth = 0;
        XLOCK();
        if (XGetGeometry(_xwin.display, DefaultRootWindow(_xwin.display), &root, &x, &y, &rw, &rh,
                         &border, &depth)) {
            w = static_cast<int>(rw);
            h = static_cast<int>(rh);
        }
        XUNLOCK();
    }
    if ((w > 0 && h > 0) || (get_desktop_resolution(&w, &h) == 0 && w > 0 && h > 0)) {
        state.desktop_w = w;
        state.desktop_h = h;
    }
}

// The mode's shared-memory picture is attached by the game and the X
// server once the mode is set: marked to go with them at once, it never
// outlives a killed game.
void let_shared_picture_go()
{
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
    if (_xwin.use_shm) shmctl(_xwin.shminfo.shmid, IPC_RMID, nullptr);
#endif
}

// One rectangle of the picture to the screen: each pixel a k x k block, or
// the screen pixels it reaches smoothed to the size placed.
void send(BITMAP* page, const ScreenRect& r)
{
    const int k = state.shown_scale;
    const ScreenRect& placed = state.placed;
    if (k == 1) {
        blit(page, screen, r.x, r.y, placed.x + r.x, placed.y + r.y, r.w, r.h);
    } else if (k > 1) {
        enlarge_rect(page, state.strip, r, k);
        blit(state.strip, screen, r.x * k, r.y * k, placed.x + r.x * k, placed.y + r.y * k,
             r.w * k, r.h * k);
    } else {
        const ScreenRect o = resampled_rect(state.axis_x, state.axis_y, r);
        resample_rect(page, state.strip, state.axis_x, state.axis_y, o);
        blit(state.strip, screen, o.x, o.y, placed.x + o.x, placed.y + o.y, o.w, o.h);
    }
    if (page != state.shown) blit(page, state.shown, r.x, r.y, r.x, r.y, r.w, r.h);
    state.presented_pixels += static_cast<long>(r.w) * r.h;
}

// The picture's place and size in the area shown, and the weights of the
// smoothing when it is no whole scale.
void place_in_area()
{
    const PicturePlace p =
        place_for_choice(state.scales, state.area_w, state.area_h, state.full_screen);
    state.placed = p.rect;
    state.shown_scale = p.whole_scale;
    if (state.shown_scale == 0) {
        make_resample_axis(state.axis_x, SCREEN_W_PX, state.placed.w);
        make_resample_axis(state.axis_y, SCREEN_H_PX, state.placed.h);
    }
}

// The window manager may make the window any size from the smallest to the
// canvas's (maximised, or full screen by its own key).
void allow_resizing(int w, int h)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = std::min(w, MIN_WINDOW_W);
    hints->min_height = std::min(h, MIN_WINDOW_H);
    hints->max_width = state.canvas_w;
    hints->max_height = state.canvas_h;
    XLOCK();
    XSetWMNormalHints(_xwin.display, game_top_window(), hints);
    XUNLOCK();
    XFree(hints);
}

// Full screen keeps to the desktop when its size changes (a monitor
// unplugged, a new resolution): the window is made the new size, as large
// as the canvas allows, which the window's own check then follows. A
// desktop larger than the canvas needs a mode of its own size, which the
// pages' owner opens (full_screen_outgrown).
void follow_desktop_size()
{
    const int old_w = state.desktop_w, old_h = state.desktop_h;
    read_desktop_size();
    if (state.desktop_w == old_w && state.desktop_h == old_h) return;
    state.outgrown = state.desktop_w > state.canvas_w || state.desktop_h > state.canvas_h;
    XLOCK();
    XMoveResizeWindow(_xwin.display, game_top_window(), 0, 0,
                      static_cast<unsigned>(std::min(state.desktop_w, state.canvas_w)),
                      static_cast<unsigned>(std::min(state.desktop_h, state.canvas_h)));
    XUNLOCK();
}

// A window that a shrunken desktop (a smaller monitor, a new resolution)
// leaves partly off it is brought within it: the largest scale that fits,
// moved onto it. Its new size then reaches the window's own check.
void keep_window_on_desktop()
{
    const int old_w = state.desktop_w, old_h = state.desktop_h;
    read_desktop_size();
    if (state.desktop_w == old_w && state.desktop_h == old_h) return;
    Display* d = _xwin.display;
    const Window top = game_top_window();
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XLOCK();
    bool known = XGetGeometry(d, top, &root, &x, &y, &w, &h, &border, &depth)
                 && XTranslateCoordinates(d, top, root, 0, 0, &x, &y, &child);
    XUNLOCK();
    if (!known) return;
    WindowSize size{static_cast<int>(w), static_cast<int>(h)};
    if (size.w > state.desktop_w || size.h > state.desktop_h) {
        const int k = std::min(state.scales.window_scale,
                               fitting_scale(state.desktop_w, state.desktop_h));
        state.scales.window_scale = k;
        size = window_size(k, state.desktop_w, state.desktop_h);
    }
    const int new_x = std::clamp(x, 0, std::max(0, state.desktop_w - size.w));
    const int new_y = std::clamp(y, 0, std::max(0, state.desktop_h - size.h));
    if (new_x == x && new_y == y && size.w == static_cast<int>(w) && size.h == static_cast<int>(h))
        return;
    XLOCK();
    XMoveResizeWindow(d, top, new_x, new_y, static_cast<unsigned>(size.w),
                      static_cast<unsigned>(size.h));
    XUNLOCK();
}

// A mode was set with a window of w x h on a canvas of canvas_w x canvas_h.
void begin_canvas(int w, int h)
{
    state.area_w = w;
    state.area_h = h;
    state.resizable = true;
    state.next_size_check_ns = 0;
    set_clip_rect(screen, 0, 0, state.canvas_w - 1, state.canvas_h - 1);
    allow_resizing(w, h);
    place_in_area();
}

// Black around the picture, the picture's own place left as it is.
void clear_around_picture()
{
    const int black = makecol(0, 0, 0);
    const ScreenRect& placed = state.placed;
    const int area_w = state.area_w, area_h = state.area_h;
    acquire_screen();
    if (placed.y > 0) rectfill(screen, 0, 0, area_w - 1, placed.y - 1, black);
    if (placed.bottom() < area_h - 1)
        rectfill(screen, 0, placed.bottom() + 1, area_w - 1, area_h - 1, black);
    if (placed.x > 0) rectfill(screen, 0, placed.y, placed.x - 1, placed.bottom(), black);
    if (placed.right() < area_w - 1)
        rectfill(screen, placed.right() + 1, placed.y, area_w - 1, placed.bottom(), black);
    release_screen();
}

// The strip holds a whole picture at the size placed.
bool make_strip()
{
    if (state.strip) destroy_bitmap(state.strip);
    state.strip = nullptr;
    if (state.shown_scale == 1) return true;
    state.strip = create_bitmap(state.placed.w, state.placed.h);
    return state.strip != nullptr;
}

// The picture anew at the size placed: the last one shown, sent whole.
void present_again()
{
    if (!make_strip()) {  // no room for the larger picture: it is shown as drawn
        state.placed = {(state.area_w - SCREEN_W_PX) / 2, (state.area_h - SCREEN_H_PX) / 2,
                        SCREEN_W_PX, SCREEN_H_PX};
        state.shown_scale = 1;
    }
    clear_around_picture();
    if (!state.shown || !state.shown_valid) return;  // nothing shown yet: the next page goes whole
    state.presented_pixels = 0;
    acquire_screen();
    send(state.shown, SCREEN_AREA);
    release_screen();
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}

}  // namespace

void choose_window_scale(int kept_choice)
{
    read_desktop_size();
    state.scales.start(kept_choice, getenv(SCALE_VARIABLE), state.desktop_w, state.desktop_h);
}

bool window_scale_fits(int k)
{
    read_desktop_size();
    return scale_fits_desktop(k, state.desktop_w, state.desktop_h);
}

bool window_has_scale_size(int k)
{
    const WindowSize size = window_size(k, state.desktop_w, state.desktop_h);
    return !state.full_screen && state.resizable && state.area_w == size.w
           && state.area_h == size.h;
}

void set_window_scale(int k)
{
    const bool in_place = state.full_screen || window_has_scale_size(k);
    state.scales.pick_scale(k);
    if (state.resizable && in_place) {
        place_in_area();
        present_again();
    }
}

void choose_fill()
{
    state.scales.pick_fill();
    if (state.resizable) {
        place_in_area();
        present_again();
    }
}

int scale_choice()
{
    return state.scales.choice();
}

int chosen_window_scale()
{
    return state.scales.chosen;
}

int shown_picture_scale()
{
    return state.shown_scale;
}

bool set_compare_columns(const int* inner_edges, int count)
{
    return set_compare_bands(state.changes, inner_edges, count);
}

// A window at its scale on a canvas of the desktop's size, which it may grow
// to; a canvas of the window's own size where the library refuses that one.
bool open_window()
{
    read_desktop_size();
    const WindowSize size =
        opening_layout(state.scales, state.desktop_w, state.desktop_h, false).window;
    const int w = size.w, h = size.h;
    state.canvas_w = std::max(state.desktop_w, w);
    state.canvas_h = std::max(state.desktop_h, h);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, state.canvas_w, state.canvas_h) != 0) {
        state.canvas_w = w;
        state.canvas_h = h;
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) return false;
    }
    let_shared_picture_go();
    if (state.full_screen) request_window(w, h);
    state.full_screen = false;
    state.outgrown = false;
    begin_canvas(w, h);
    return true;
}

// A window of the desktop's own size, never a change of the monitor's mode;
// the picture filling it at 4:3, or at the scale the player chose (at most
// the largest that fits), centred on black.
bool open_full_screen()
{
    read_desktop_size();
    const WindowSize size =
        opening_layout(state.scales, state.desktop_w, state.desktop_h, true).window;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, size.w, size.h, 0, 0) != 0)
        return false;
    let_shared_picture_go();
    request_full_screen();
    state.full_screen = true;
    state.outgrown = false;
    state.canvas_w = size.w;
    state.canvas_h = size.h;
    begin_canvas(size.w, size.h);
    return true;
}

void present_unscaled()
{
    let_shared_picture_go();
    state.full_screen = !is_windowed_mode();
    state.resizable = false;
    state.canvas_w = state.area_w = SCREEN_W;
    state.canvas_h = state.area_h = SCREEN_H;
    state.placed = SCREEN_AREA;
    state.shown_scale = 1;
}

bool showing_full_screen()
{
    return state.full_screen;
}

bool full_screen_outgrown()
{
    return state.full_screen && state.resizable && state.outgrown;
}

void present_again_whole()
{
    if (state.resizable) place_in_area();
    present_again();
}

bool start_presenting()
{
    stop_presenting();
    state.shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (!state.shown || !make_strip()) return false;
    clear_to_color(screen, makecol(0, 0, 0));
    state.shown_valid = false;
    return true;
}

void follow_window_size()
{
    if (!state.resizable || !_xwin.display || !screen || !state.shown) return;  // no picture on show
    const int64_t now = monotonic_ns();
    if (now < state.next_size_check_ns) return;
    state.next_size_check_ns = now + SIZE_CHECK_NS;
    if (state.full_screen)
        follow_desktop_size();
    else
        keep_window_on_desktop();
    Window root = None;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XLOCK();
    bool known =
        XGetGeometry(_xwin.display, game_top_window(), &root, &x, &y, &w, &h, &border, &depth);
    XUNLOCK();
    if (!known) return;
    const int new_w = std::min(static_cast<int>(w), state.canvas_w);
    const int new_h = std::min(static_cast<int>(h), state.canvas_h);
    if (new_w == state.area_w && new_h == state.area_h) return;
    // The library shows and redraws as much of its canvas as the window
    // is large now; its drawing window takes that size.
    XLOCK();
    _xwin.window_width = _xwin.screen_width = new_w;
    _xwin.window_height = _xwin.screen_height = new_h;
    XResizeWindow(_xwin.display, _xwin.window, static_cast<unsigned>(new_w),
                  static_cast<unsigned>(new_h));
    XUNLOCK();
    state.area_w = new_w;
    state.area_h = new_h;
    place_in_area();
    present_again();
}

void stop_presenting()
{
    if (state.shown) destroy_bitmap(state.shown);
    if (state.strip) destroy_bitmap(state.strip);
    state.shown = state.strip = nullptr;
    state.shown_valid = false;
}

void present_whole_pages_next()
{
    state.whole_pages_due = 2;
}

void present_page(BITMAP* page, const ScreenRect& within)
{
    follow_window_size();
    state.presented_pixels = 0;
    ScreenRect area = within;
    const bool whole = within.x == 0 && within.y == 0 && within.w == SCREEN_W_PX
                       && within.h == SCREEN_H_PX;
    if (whole)
        state.whole_pages_due = 1;  // the other page is compared whole too
    else if (state.whole_pages_due > 0) {
        area = SCREEN_AREA;
        --state.whole_pages_due;
    }
    ChangedRects& changes = state.changes;
    if (!state.shown_valid) {
        changes.count = 0;
        add_changed_rect(changes, SCREEN_AREA);
        state.shown_valid = true;
    } else {
        find_changed_rects(changes, page, state.shown, area);
    }
    acquire_screen();
    for (int i = 0; i < changes.count; ++i) send(page, changes.rects[i]);
    release_screen();
    // The frame reaches the X server now, not at the library's next poll.
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}

long last_presented_pixels()
{
    return state.presented_pixels;
}
