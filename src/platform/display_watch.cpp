// Xlib's error handlers and a thread that looks, ten times a second, whether
// the window is still there. A window destroyed from outside is the close
// button; a lost connection to the X server saves the table and ends the
// process at once, from whichever thread Xlib reports it on.
#include "platform/display_watch.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/lifecycle.h"

namespace {

constexpr int LOOK_EVERY_MS = 100;  // the window is looked for this often

std::thread watcher;
std::atomic<bool> watching{false};
std::atomic<bool> leaving{false};

// An X error: the window went while a request of the library or ours was
// under way. Xlib's own handler would end the process through exit(), whose
// handlers wait for the library's lock; here it is only noted once.
int on_x_error(Display*, XErrorEvent* error)
{
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        fprintf(stderr, "dorvanel: X error %d on request %d; the window has gone\n",
                error->error_code, error->request_code);
    return 0;
}

// The connection to the X server is gone. Xlib would call exit(), whose
// handlers wait for the library's lock that another thread may hold, and
// hang. Any thread may get here, while the main thread is anywhere: it may
// be blocked in the library, so it is not waited for. The table is saved
// (with the game's score when one is owed) through keep_before_exit, the
// last line says what became of that score, and the process ends without
// the library's exit handlers.
int on_x_io_error(Display*)
{
    if (leaving.exchange(true)) {
        for (;;)
            pause();  // the first thread to get here ends the process
    }
    close_requested = true;
    // Before any message, which may fail or wait.
    const ScoreKept kept = keep_before_exit ? keep_before_exit() : ScoreKept::NO_ROW;
    const char* score = kept == ScoreKept::SAVED       ? "; the game's score is kept"
                        : kept == ScoreKept::NOT_SAVED ? "; the game's score was not saved"
                                                       : "";
    fprintf(stderr, "dorvanel: the connection to the X display was lost%s and the game ends\n",
            score);
    _exit(DISPLAY_LOST_STATUS);
}

// The window the game draws in, asked for under the library's lock, so that
// a mode change never shows us a window it is destroying.
bool window_exists()
{
    XLOCK();
    XWindowAttributes attributes;
    bool exists = _xwin.window == None
                  || XGetWindowAttributes(_xwin.display, _xwin.window, &attributes) != 0;
    XUNLOCK();
    return exists;
}

void watch()
{
    while (watching) {
        if (!window_exists()) {
            close_requested = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_EVERY_MS));
    }
}

}  // namespace

void start_display_watch()
{
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    watching = true;
    watcher = std::thread(watch);
}

void stop_display_watch()
{
    watching = false;
    if (watcher.joinable())
        watcher.join();
}
