// The window manager's side of full screen: whether one runs, and the
// request that adds or removes the full-screen state of the game's window.
#include "platform/full_screen_request.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/Xatom.h>

namespace {

// What an X error caught while asking a window manager that may be gone.
struct RequestState {
    bool x_error_seen = false;
};
RequestState request;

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

int note_x_error(Display*, XErrorEvent*)
{
    request.x_error_seen = true;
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
    request.x_error_seen = false;
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    bool named = window_property(d, wm, check, self);
    XSync(d, False);
    XSetErrorHandler(previous);
    return named && !request.x_error_seen && self == wm;
}

// Asks the window manager to show the window full screen or no longer.
void ask_full_screen_state(Display* d, bool on)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = game_top_window();
    event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // add or remove the state
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

}  // namespace

Window game_top_window()
{
    return _xwin.wm_window ? _xwin.wm_window : _xwin.window;
}

void request_full_screen()
{
    XLOCK();
    Display* d = _xwin.display;
    if (window_manager_running(d))
        ask_full_screen_state(d, true);
    else
        XMoveWindow(d, game_top_window(), 0, 0);
    XFlush(d);
    XUNLOCK();
}

// The library keeps its window across modes: back from full screen, it
// takes the window's size again.
void request_window(int w, int h)
{
    XLOCK();
    Display* d = _xwin.display;
    if (window_manager_running(d))
        ask_full_screen_state(d, false);
    XResizeWindow(d, game_top_window(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(d);
    XUNLOCK();
}
