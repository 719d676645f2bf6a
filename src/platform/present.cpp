// Presenting: the window at a whole scale or the full screen, and each page
// sent as the rectangles that changed since the one on screen, through the
// library's own X connection. X is met only in this folder: here, the
// window's identity (desktop_window) and the display watch.
#include "platform/present.h"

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
int chosen_scale = 0;            // the player's choice, 0 while there is none
int shown_scale = 1;             // each picture pixel is a shown_scale block on screen
int origin_x = 0, origin_y = 0;  // where the picture's top left lies on screen
bool full_screen = false;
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

// One rectangle of the picture to the screen, each pixel a k x k block.
void send(BITMAP* page, const ScreenRect& r)
{
    const int k = shown_scale;
    if (k == 1) {
        blit(page, screen, r.x, r.y, origin_x + r.x, origin_y + r.y, r.w, r.h);
    } else {
        stretch_blit(page, strip, r.x, r.y, r.w, r.h, r.x * k, r.y * k, r.w * k, r.h * k);
        blit(strip, screen, r.x * k, r.y * k, origin_x + r.x * k, origin_y + r.y * k, r.w * k,
             r.h * k);
    }
    blit(page, shown, r.x, r.y, r.x, r.y, r.w, r.h);
    presented_pixels += static_cast<long>(r.w) * r.h;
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
    if (!text || text[0] < '0' + MIN_SCALE || text[0] > '0' + MAX_SCALE || text[1] != '\0')
        return 0;
    return text[0] - '0';
}

void choose_window_scale(int kept_scale)
{
    read_desktop_size();
    chosen_scale = (kept_scale >= MIN_SCALE && kept_scale <= MAX_SCALE) ? kept_scale : 0;
    const int fitting = fitting_scale(desktop_w, desktop_h);
    const int variable = parse_scale(getenv(SCALE_VARIABLE));
    scale_of_window = variable ? variable
                      : (chosen_scale && chosen_scale <= fitting) ? chosen_scale : fitting;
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
}

int chosen_window_scale()
{
    return chosen_scale;
}

bool open_window()
{
    const int k = scale_of_window;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_W_PX * k, SCREEN_H_PX * k, 0, 0) != 0)
        return false;
    let_shared_picture_go();
    if (full_screen) leave_full_screen(SCREEN_W_PX * k, SCREEN_H_PX * k);
    full_screen = false;
    shown_scale = k;
    origin_x = origin_y = 0;
    return true;
}

// A window of the desktop's own size, never a change of the monitor's mode;
// the picture at the largest whole scale that fits, centred on black.
bool open_full_screen()
{
    read_desktop_size();
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, desktop_w, desktop_h, 0, 0) != 0)
        return false;
    let_shared_picture_go();
    cover_desktop();
    full_screen = true;
    shown_scale = std::clamp(std::min(desktop_w / SCREEN_W_PX, desktop_h / SCREEN_H_PX),
                             MIN_SCALE, MAX_SCALE);
    origin_x = std::max(0, (desktop_w - SCREEN_W_PX * shown_scale) / 2);
    origin_y = std::max(0, (desktop_h - SCREEN_H_PX * shown_scale) / 2);
    return true;
}

void present_unscaled()
{
    let_shared_picture_go();
    full_screen = !is_windowed_mode();
    shown_scale = 1;
    origin_x = origin_y = 0;
}

bool showing_full_screen()
{
    return full_screen;
}

bool start_presenting()
{
    stop_presenting();
    shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (shown_scale > 1)
        strip = create_bitmap(SCREEN_W_PX * shown_scale, SCREEN_H_PX * shown_scale);
    if (!shown || (shown_scale > 1 && !strip)) return false;
    clear_to_color(screen, makecol(0, 0, 0));
    shown_valid = false;
    return true;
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
