// One virtual X server (Xvfb) for a whole test program, started on first use
// on a display number it chooses itself and stopped at exit; DISPLAY points
// at it. X errors never end the program: they are kept for the test.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

Display* open_virtual_display();
// Ends the X server with the signal, as a crash or a logout would, under
// every client it has; open_virtual_display starts a new one.
void end_virtual_display(int signal_number);

// The virtual desktop a test asks for: its size, whether a window manager
// (openbox) runs on it, and its depth in bits. While one lives, open_virtual_display gives
// that desktop, starting it anew when the one running differs; afterwards
// the next open gives the plain 640x480 desktop again.
class VirtualDesktop {
public:
    VirtualDesktop(int w, int h, bool window_manager, int depth = 24);
    ~VirtualDesktop();
};
// A desktop whose size changes while the game runs, as when a monitor is
// unplugged: a nested X server (Xephyr, on an Xvfb of its own) of that size
// at first, without a window manager, while one lives.
class ResizableDesktop {
public:
    ResizableDesktop(int w, int h);
    ~ResizableDesktop();
};
// Changes the resizable desktop's size through RandR (xrandr -s); false
// when the root window did not take it.
bool set_desktop_size(int w, int h);

// The X errors made outside any trap since the last call (the harness fails
// the running test with them).
std::vector<std::string> take_x_errors();

// Errors made while one lives are expected (a window that went while it was
// looked at) and only counted.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* d);
    ~XErrorTrap();
    bool caught();

private:
    Display* display_;
    int before_;
};
// Ends a child X server (or window manager) with the signal and reaps it,
// within 5 s whatever the load: the signal is sent again until it goes,
// then SIGKILL.
void end_server(int pid, int signal_number);
// Process id of the virtual X server, -1 before it runs.
int virtual_display_pid();
// The pixels of a window as 0xRRGGBB.
unsigned long window_pixel(Display* display, Window window, int x, int y);
// The first window with this title below the root; 0 if none.
Window find_window(Display* display, const char* title);
void sleep_ms(int ms);
