// One virtual X server (Xvfb) for a whole test program, started on first use
// on a free display number and stopped at exit; DISPLAY points at it.
#pragma once

#include <X11/Xlib.h>

#include <string>

Display* open_virtual_display();
// Process id of the virtual X server, -1 before it runs.
int virtual_display_pid();
// The pixels of a window as 0xRRGGBB.
unsigned long window_pixel(Display* display, Window window, int x, int y);
// The first window with this title below the root; 0 if none.
Window find_window(Display* display, const char* title);
void sleep_ms(int ms);
