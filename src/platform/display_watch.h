// The game's answer to losing its display: the X server going away (a
// logout, a crash) and the window destroyed from outside. start_up installs
// it once a graphics mode is set; shut_down and the fatal path stop it.
#pragma once

// The exit status of a game whose X display was lost (EX_UNAVAILABLE).
constexpr int DISPLAY_LOST_STATUS = 69;

// Installs Xlib's error handlers and starts looking for the window.
void start_display_watch();
// Stops looking, before the library closes its display.
void stop_display_watch();
