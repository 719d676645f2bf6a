// The game's state, the close and stop requests, the waits a close cuts
// short and the fatal exit. Signals and the library's thread only raise
// close_requested; the main thread looks at it between frames.
#include "platform/lifecycle.h"

#include <allegro.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "platform/display_watch.h"
#include "platform/pacing.h"
#include "platform/present.h"

std::atomic<bool> close_requested{false};
ScoreKept (*keep_before_exit)() = nullptr;

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");

// SIGTERM, SIGINT, SIGHUP and SIGQUIT are the close button by other means.
void on_stop_signal(int)
{
    close_requested = true;
}

}  // namespace

// The library installs handlers of its own for some of these, which end the
// process at once: ours replace them.
void install_stop_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaction(signal_number, &action, nullptr);
}

// A launcher may start the game with `2>&-`: the next file opened would
// then be descriptor 2, and every message written into it.
void open_closed_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is this one: those below are open.
        int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// A message written to a pipe nobody reads any more (a terminal closed
// with `dorvanel 2>&1 | tee log`) is dropped, never the end of the game;
// set before any thread starts, so that it holds in all.
void ignore_broken_pipes()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

// Runs on the library's thread: it only raises the flag.
void on_close_button()
{
    close_requested = true;
}

// The wait ends at a deadline on the clock, not after a count of slices:
// every slice oversleeps a little, more so on a busy machine.
void rest_unless_closing(int ms)
{
    constexpr int64_t POLL_NS = 5000000;  // the close button is looked at this often
    const int64_t deadline = monotonic_ns() + int64_t{ms} * 1000000;
    for (int64_t now = monotonic_ns(); now < deadline && !close_requested; now = monotonic_ns()) {
        follow_window_size();  // a card or a message stays whole while the window is resized
        sleep_until_ns(std::min(deadline, now + POLL_NS));
    }
}

// The message is made before text mode is set, which may change the
// library's error text it quotes. The pages and pictures are left to the
// end of the process, which follows at once.
void exit_with_message(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    stop_display_watch();
    if (gfx_driver)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", text);
    if (keep_before_exit)
        keep_before_exit();
    exit(-1);
}
