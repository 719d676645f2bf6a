// Presenting: the window (any size the window manager gives it) or the full
// screen, the picture at a whole scale or filling it, and each page sent as
// the rectangles that changed since the one on screen, through the library's
// own X connection. X is met only in this folder: here, the window's
// identity (desktop_window) and the display watch.
#include "platform/present.h"

#include "platform/pacing.h"
#include "platform/resample.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const char* const SCALE_VARIABLE = "DORVANEL_SCALE";

namespace {

// Columns of the picture compared on their own: the panels left of the
// playfield's frame, the frame in four columns (heads fall apart from each
// other), and what lies right of it. Narrow bands send less around what
// moved; every band sends a rectangle of its own.
constexpr int FIELD_BAND_W = PLAYFIELD_FRAME_OUTER.w / 4;
constexpr int BAND_EDGES[] = {0,
                              PLAYFIELD_FRAME_OUTER.x,
                              PLAYFIELD_FRAME_OUTER.x + FIELD_BAND_W,
                              PLAYFIELD_FRAME_OUTER.x + 2 * FIELD_BAND_W,
                              PLAYFIELD_FRAME_OUTER.x + 3 * FIELD_BAND_W,
                              PLAYFIELD_FRAME_OUTER.x + PLAYFIELD_FRAME_OUTER.w,
                              SCREEN_W_PX};
constexpr int BAND_COUNT = 6;
// Changed rows this close together are sent as one rectangle.
constexpr int MERGE_GAP_ROWS = 8;
constexpr int MAX_RECTS = 32;  // more and the rest join the last one

int desktop_w = SCREEN_W_PX, desktop_h = SCREEN_H_PX;
int scale_of_window = 1;
int chosen_scale = NO_SCALE_CHOSEN;    // the player's choice, kept between runs
int variable_scale = NO_SCALE_CHOSEN;  // DORVANEL_SCALE's, for this run
bool full_screen = false;
// The mode's screen is a canvas as large as the desktop: the window shows
// its top left part, as large as the window manager makes the window.
int canvas_w = SCREEN_W_PX, canvas_h = SCREEN_H_PX;
int area_w = SCREEN_W_PX, area_h = SCREEN_H_PX;  // the part of the canvas shown
bool resizable = false;                          // the fallback mode is not
ScreenRect placed = SCREEN_AREA;  // where the picture lies in the area, its size there
int shown_scale = 1;              // a whole scale, or 0 when the picture is smoothed to size
ResampleAxis axis_x, axis_y;      // the smoothing's weights for the size placed
constexpr int64_t SIZE_CHECK_NS = 100000000;  // the window's size is looked at 10 times a second
int64_t next_size_check_ns = 0;
BITMAP* shown = nullptr;  // the picture as it is on screen
BITMAP* strip = nullptr;  // scaled rectangles on their way to the screen
bool shown_valid = false;
int whole_pages_due = 0;  // pages still to be compared whole, whatever area is passed
long presented_pixels = 0;
ScreenRect changed[MAX_RECTS];
int changed_count = 0;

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
        desktop_w = w;
        desktop_h = h;
    }
}

// The window another window names in this property, if any.
bool window_property(Display* d, Window w, Atom property, Window& value)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data) == Success
                 && type == XA_WINDOW && format == 32 && count == 1;
    if (found) value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

bool x_error_seen = false;

int note_x_error(Display*, XErrorEvent*)
{
    x_error_seen = true;
    return 0;
}

// A window manager that follows the desktop conventions names its own
// window on the root, and that window names itself. One that has gone
// leaves the name of a window that is no more: asking it is an error that
// is caught here, not one that ends the game.
bool window_manager_running(Display* d)
{
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window wm = 0, self = 0;
    if (!window_property(d, DefaultRootWindow(d), check, wm))
        return false;
    XSync(d, False);
    x_error_seen = false;
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    bool named = window_property(d, wm, check, self);
    XSync(d, False);
    XSetErrorHandler(previous);
    return named && !x_error_seen && self == wm;
}

// The window the window manager sees: the library draws in a child of it.
Window top_window()
{
    return _xwin.wm_window ? _xwin.wm_window : _xwin.window;
}

// Asks the window manager, the desktop's way, to show the window full
// screen or no longer.
void ask_full_screen_state(Display* d, bool on)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = top_window();
    event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // add or remove the state
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

// Where a window manager runs it is asked for full screen: panels go, other
// monitors stay. Without one the desktop-sized window goes to the corner.
void cover_desktop()
{
    XLOCK();
    Display* d = _xwin.display;
    if (window_manager_running(d))
        ask_full_screen_state(d, true);
    else
        XMoveWindow(d, top_window(), 0, 0);
    XFlush(d);
    XUNLOCK();
}

// The library keeps its window across modes: back from full screen, the
// window manager lets it go and it takes the window's size again.
void leave_full_screen(int w, int h)
{
    XLOCK();
    Display* d = _xwin.display;
    if (window_manager_running(d))
        ask_full_screen_state(d, false);
    XResizeWindow(d, top_window(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(d);
    XUNLOCK();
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

// Index of the first byte that differs between two runs of n bytes, or n;
// compared a word at a time.
int first_difference(const unsigned char* a, const unsigned char* b, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t wa, wb;
        memcpy(&wa, a + i, 8);
        memcpy(&wb, b + i, 8);
        if (wa != wb) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Index of the last byte that differs, or -1.
int last_difference(const unsigned char* a, const unsigned char* b, int n)
{
    int j = n;
    for (; j >= 8; j -= 8) {
        uint64_t wa, wb;
        memcpy(&wa, a + j - 8, 8);
        memcpy(&wb, b + j - 8, 8);
        if (wa != wb) break;
    }
    while (j > 0 && a[j - 1] == b[j - 1]) --j;
    return j - 1;
}

// The first and last columns of a row that differ between two pictures of
// the same depth, within [from, to); false when none does.
bool row_change(BITMAP* a, BITMAP* b, int y, int from, int to, int& first, int& last)
{
    const int bpp = BYTES_PER_PIXEL(bitmap_color_depth(a));
    const unsigned char* ra = a->line[y] + from * bpp;
    const unsigned char* rb = b->line[y] + from * bpp;
    const int n = (to - from) * bpp;
    if (memcmp(ra, rb, static_cast<size_t>(n)) == 0) return false;
    int i = first_difference(ra, rb, n);
    first = from + i / bpp;
    last = from + last_difference(ra, rb, n) / bpp;
    return true;
}

void add_changed(const ScreenRect& r)
{
    if (changed_count < MAX_RECTS) {
        changed[changed_count++] = r;
        return;
    }
    ScreenRect& u = changed[MAX_RECTS - 1];
    int x0 = std::min(u.x, r.x), y0 = std::min(u.y, r.y);
    int x1 = std::max(u.right(), r.right()), y1 = std::max(u.bottom(), r.bottom());
    u = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Gathers the changed rectangles of one band between two rows: rows that
// differ, joined while the gap between them stays small, each as wide as
// its rows' changes.
void find_changes(BITMAP* page, int from, int to, int top, int bottom)
{
    bool open = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int y = top; y <= bottom; ++y) {
        int first = 0, last = 0;
        if (!row_change(page, shown, y, from, to, first, last)) continue;
        if (open && y - y1 <= MERGE_GAP_ROWS) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y1 = y;
            continue;
        }
        if (open) add_changed({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
        open = true;
        x0 = first;
        x1 = last;
        y0 = y1 = y;
    }
    if (open) add_changed({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

// One rectangle of the picture to the screen: each pixel a k x k block, or
// the screen pixels it reaches smoothed to the size placed.
void send(BITMAP* page, const ScreenRect& r)
{
    const int k = shown_scale;
    if (k == 1) {
        blit(page, screen, r.x, r.y, placed.x + r.x, placed.y + r.y, r.w, r.h);
    } else if (k > 1) {
        enlarge_rect(page, strip, r, k);
        blit(strip, screen, r.x * k, r.y * k, placed.x + r.x * k, placed.y + r.y * k, r.w * k,
             r.h * k);
    } else {
        const ScreenRect o = resampled_rect(axis_x, axis_y, r);
        resample_rect(page, strip, axis_x, axis_y, o);
        blit(strip, screen, o.x, o.y, placed.x + o.x, placed.y + o.y, o.w, o.h);
    }
    if (page != shown) blit(page, shown, r.x, r.y, r.x, r.y, r.w, r.h);
    presented_pixels += static_cast<long>(r.w) * r.h;
}

int effective_choice()
{
    return variable_scale != NO_SCALE_CHOSEN ? variable_scale : chosen_scale;
}

// The picture's place and size in the area shown, and the weights of the
// smoothing when it is no whole scale.
void place_picture()
{
    placed = picture_layout(area_w, area_h, picture_fills());
    const int k = placed.w / SCREEN_W_PX;
    shown_scale = (placed.w == SCREEN_W_PX * k && placed.h == SCREEN_H_PX * k) ? k : 0;
    if (shown_scale == 0) {
        make_resample_axis(axis_x, SCREEN_W_PX, placed.w);
        make_resample_axis(axis_y, SCREEN_H_PX, placed.h);
    }
}

// The window's size for a whole scale: the picture at that scale, or on a
// desktop where not even 640x480 fits, the picture made to fit its share.
void window_size(int k, int& w, int& h)
{
    if (desktop_w >= SCREEN_W_PX && desktop_h >= SCREEN_H_PX) {
        w = SCREEN_W_PX * k;
        h = SCREEN_H_PX * k;
        return;
    }
    ScreenRect r = picture_layout(desktop_w * DESKTOP_SHARE_PERCENT / 100,
                                  desktop_h * DESKTOP_SHARE_PERCENT / 100, true);
    w = r.w;
    h = r.h;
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
    hints->max_width = canvas_w;
    hints->max_height = canvas_h;
    XLOCK();
    XSetWMNormalHints(_xwin.display, top_window(), hints);
    XUNLOCK();
    XFree(hints);
}

// Full screen keeps to the desktop when its size changes (a monitor
// unplugged, a new resolution): the window is made the new size, as large
// as the canvas allows, which the window's own check then follows.
void follow_desktop_size()
{
    const int old_w = desktop_w, old_h = desktop_h;
    read_desktop_size();
    if (desktop_w == old_w && desktop_h == old_h) return;
    XLOCK();
    XMoveResizeWindow(_xwin.display, top_window(), 0, 0,
                      static_cast<unsigned>(std::min(desktop_w, canvas_w)),
                      static_cast<unsigned>(std::min(desktop_h, canvas_h)));
    XUNLOCK();
}

// A mode was set with a window of w x h on a canvas of canvas_w x canvas_h.
void begin_canvas(int w, int h)
{
    area_w = w;
    area_h = h;
    resizable = true;
    next_size_check_ns = 0;
    set_clip_rect(screen, 0, 0, canvas_w - 1, canvas_h - 1);
    allow_resizing(w, h);
    place_picture();
}

// Black around the picture, the picture's own place left as it is.
void clear_around_picture()
{
    const int black = makecol(0, 0, 0);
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
    if (strip) destroy_bitmap(strip);
    strip = nullptr;
    if (shown_scale == 1) return true;
    strip = create_bitmap(placed.w, placed.h);
    return strip != nullptr;
}

// The picture anew at the size placed: the last one shown, sent whole.
void present_again()
{
    if (!make_strip()) {  // no room for the larger picture: it is shown as drawn
        placed = {(area_w - SCREEN_W_PX) / 2, (area_h - SCREEN_H_PX) / 2, SCREEN_W_PX, SCREEN_H_PX};
        shown_scale = 1;
    }
    clear_around_picture();
    if (!shown || !shown_valid) return;  // nothing shown yet: the next page goes whole
    presented_pixels = 0;
    acquire_screen();
    send(shown, SCREEN_AREA);
    release_screen();
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}

}  // namespace

int fitting_scale(int desktop_width, int desktop_height)
{
    for (int k = MAX_SCALE; k > MIN_SCALE; --k)
        if (SCREEN_W_PX * k * 100 <= desktop_width * DESKTOP_SHARE_PERCENT
            && SCREEN_H_PX * k * 100 <= desktop_height * DESKTOP_SHARE_PERCENT)
            return k;
    return MIN_SCALE;
}

int parse_scale(const char* text)
{
    if (text && (strcmp(text, "0") == 0 || strcmp(text, "fill") == 0)) return FILL_SCALE;
    if (!text || text[0] < '0' + MIN_SCALE || text[0] > '0' + MAX_SCALE || text[1] != '\0')
        return NO_SCALE_CHOSEN;
    return text[0] - '0';
}

ScreenRect picture_layout(int area_w, int area_h, bool fill)
{
    const int k = std::min({area_w / SCREEN_W_PX, area_h / SCREEN_H_PX, MAX_SCALE});
    if (!fill && k >= MIN_SCALE)
        return {(area_w - SCREEN_W_PX * k) / 2, (area_h - SCREEN_H_PX * k) / 2, SCREEN_W_PX * k,
                SCREEN_H_PX * k};
    int w = area_w, h = area_w * SCREEN_H_PX / SCREEN_W_PX;
    if (h > area_h) {
        h = area_h;
        w = area_h * SCREEN_W_PX / SCREEN_H_PX;
    }
    w = std::max(w, RESAMPLE_MIN_W);
    h = std::max(h, RESAMPLE_MIN_H);
    return {(area_w - w) / 2, (area_h - h) / 2, w, h};
}

void choose_window_scale(int kept_choice)
{
    read_desktop_size();
    const bool whole = kept_choice >= MIN_SCALE && kept_choice <= MAX_SCALE;
    chosen_scale = (whole || kept_choice == FILL_SCALE) ? kept_choice : NO_SCALE_CHOSEN;
    variable_scale = parse_scale(getenv(SCALE_VARIABLE));
    const int fitting = fitting_scale(desktop_w, desktop_h);
    if (variable_scale >= MIN_SCALE)
        scale_of_window = variable_scale;
    else if (variable_scale == NO_SCALE_CHOSEN && whole && kept_choice <= fitting)
        scale_of_window = kept_choice;
    else
        scale_of_window = fitting;
}

int window_scale()
{
    return scale_of_window;
}

bool window_scale_fits(int k)
{
    read_desktop_size();
    return k >= MIN_SCALE && k <= fitting_scale(desktop_w, desktop_h);
}

void set_window_scale(int k)
{
    scale_of_window = std::clamp(k, MIN_SCALE, MAX_SCALE);
    chosen_scale = scale_of_window;
    variable_scale = NO_SCALE_CHOSEN;
    if (full_screen && resizable) {
        place_picture();
        present_again();
    }
}

void choose_fill()
{
    chosen_scale = FILL_SCALE;
    variable_scale = NO_SCALE_CHOSEN;
    if (resizable) {
        place_picture();
        present_again();
    }
}

int scale_choice()
{
    return effective_choice();
}

int chosen_window_scale()
{
    return chosen_scale;
}

bool picture_fills()
{
    const int choice = effective_choice();
    return choice == FILL_SCALE || (full_screen && choice == NO_SCALE_CHOSEN);
}

// A window at its scale on a canvas of the desktop's size, which it may grow
// to; a canvas of the window's own size where the library refuses that one.
bool open_window()
{
    read_desktop_size();
    int w = 0, h = 0;
    window_size(scale_of_window, w, h);
    canvas_w = std::max(desktop_w, w);
    canvas_h = std::max(desktop_h, h);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, canvas_w, canvas_h) != 0) {
        canvas_w = w;
        canvas_h = h;
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) return false;
    }
    let_shared_picture_go();
    if (full_screen) leave_full_screen(w, h);
    full_screen = false;
    begin_canvas(w, h);
    return true;
}

// A window of the desktop's own size, never a change of the monitor's mode;
// the picture filling it at 4:3, or at the largest whole scale that fits
// when the player chose a scale, centred on black.
bool open_full_screen()
{
    read_desktop_size();
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, desktop_w, desktop_h, 0, 0) != 0)
        return false;
    let_shared_picture_go();
    cover_desktop();
    full_screen = true;
    canvas_w = desktop_w;
    canvas_h = desktop_h;
    begin_canvas(desktop_w, desktop_h);
    return true;
}

void present_unscaled()
{
    let_shared_picture_go();
    full_screen = !is_windowed_mode();
    resizable = false;
    canvas_w = area_w = SCREEN_W;
    canvas_h = area_h = SCREEN_H;
    placed = SCREEN_AREA;
    shown_scale = 1;
}

bool showing_full_screen()
{
    return full_screen;
}

bool start_presenting()
{
    stop_presenting();
    shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (!shown || !make_strip()) return false;
    clear_to_color(screen, makecol(0, 0, 0));
    shown_valid = false;
    return true;
}

void follow_window_size()
{
    if (!resizable || !_xwin.display || !screen || !shown) return;  // no picture on show
    const int64_t now = monotonic_ns();
    if (now < next_size_check_ns) return;
    next_size_check_ns = now + SIZE_CHECK_NS;
    if (full_screen) follow_desktop_size();
    Window root = None;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XLOCK();
    bool known = XGetGeometry(_xwin.display, top_window(), &root, &x, &y, &w, &h, &border, &depth);
    XUNLOCK();
    if (!known) return;
    const int new_w = std::min(static_cast<int>(w), canvas_w);
    const int new_h = std::min(static_cast<int>(h), canvas_h);
    if (new_w == area_w && new_h == area_h) return;
    // The library shows and redraws as much of its canvas as the window
    // is large now; its drawing window takes that size.
    XLOCK();
    _xwin.window_width = _xwin.screen_width = new_w;
    _xwin.window_height = _xwin.screen_height = new_h;
    XResizeWindow(_xwin.display, _xwin.window, static_cast<unsigned>(new_w),
                  static_cast<unsigned>(new_h));
    XUNLOCK();
    area_w = new_w;
    area_h = new_h;
    place_picture();
    present_again();
}

void stop_presenting()
{
    if (shown) destroy_bitmap(shown);
    if (strip) destroy_bitmap(strip);
    shown = strip = nullptr;
    shown_valid = false;
}

void present_whole_pages_next()
{
    whole_pages_due = 2;
}

void present_page(BITMAP* page, const ScreenRect& within)
{
    follow_window_size();
    presented_pixels = 0;
    changed_count = 0;
    ScreenRect area = within;
    const bool whole = within.x == 0 && within.y == 0 && within.w == SCREEN_W_PX
                       && within.h == SCREEN_H_PX;
    if (whole)
        whole_pages_due = 1;  // the other page is compared whole too
    else if (whole_pages_due > 0) {
        area = SCREEN_AREA;
        --whole_pages_due;
    }
    if (!shown_valid) {
        add_changed(SCREEN_AREA);
        shown_valid = true;
    } else {
        for (int band = 0; band < BAND_COUNT; ++band) {
            int from = std::max(BAND_EDGES[band], area.x);
            int to = std::min(BAND_EDGES[band + 1], area.x + area.w);
            if (from < to) find_changes(page, from, to, area.y, area.bottom());
        }
    }
    acquire_screen();
    for (int i = 0; i < changed_count; ++i) send(page, changed[i]);
    release_screen();
    // The frame reaches the X server now, not at the library's next poll.
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}

long last_presented_pixels()
{
    return presented_pixels;
}
