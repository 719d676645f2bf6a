// The bottom of the game: the wish to leave (the close button,
// a window destroyed from outside, a stop signal), the waits that such a
// wish cuts short, and the one way out of a fatal failure. Everything above
// reads these; nothing here knows what the screens or the rules are.
#pragma once

#include <atomic>

// Raised by the library's thread when the window's close button is pressed,
// by the window destroyed from outside, and by SIGTERM, SIGINT, SIGHUP and
// SIGQUIT; every screen takes it as the player's wish to leave, and the
// game's score is kept.
extern std::atomic<bool> close_requested;

// What became of the rows of games not saved yet when the process must end.
enum class ScoreKept { NO_ROW, SAVED, NOT_SAVED };
// What must be kept before the process ends on a fatal failure or a lost
// display (the high-score table); set once by the flow at start-up. It may
// run on any thread.
extern ScoreKept (*keep_before_exit)();

// Makes SIGTERM, SIGINT, SIGHUP and SIGQUIT raise close_requested; called
// after the library has put in handlers of its own.
void install_stop_signals();
// Standard input, output or error found closed are opened on /dev/null, so
// that no later file (the X connection above all) takes their number and
// gets the game's messages; the very first thing at start-up.
void open_closed_standard_streams();
// Messages to a pipe whose reader has gone are dropped (SIGPIPE ignored);
// first thing at start-up, before any thread starts.
void ignore_broken_pipes();
// The window's close button callback, registered with every graphics mode.
void on_close_button();
// Waits the given time by the clock; returns early when the window is being
// closed.
void rest_unless_closing(int ms);
// The one way out of a fatal failure: leaves graphics mode, shows the
// message box, keeps what must be kept, exits with -1.
[[noreturn]] void exit_with_message(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
