// The monotonic clock and sleeping by it: the pace of flips outside play,
// the menus' frame rest, and the wait of the play loop for its next tick.
// Used by the screen, the play loop, the menus and every timed wait.
#pragma once

#include <atomic>
#include <cstdint>

// The rest between two frames of a menu (the main menu, the options), whose
// pulsing highlight steps once a frame.
constexpr int FRAME_REST_MS = 20;

constexpr int64_t NS_PER_MS = 1000000;

// The monotonic clock, in nanoseconds.
int64_t monotonic_ns();
// Sleeps until the monotonic clock reads `when`; returns at once if it has.
void sleep_until_ns(int64_t when);

// Where the next timer count is expected, learnt from the counts seen.
struct TickPhase {
    int64_t period_ns = 0;
    int64_t next_due_ns = 0;  // 0: not known yet
};

void start_tick_phase(TickPhase& phase, int64_t period_ns);
// Returns once `counter` holds a count that was not there when it was
// called, or at once if it is above 0. It sleeps until just before the count
// is expected, then looks every fraction of a millisecond, so the caller
// wakes within a fraction of a millisecond of the count. Gives up after two
// periods (a stopped timer), so the caller can look at its other reasons to
// stop.
void wait_for_count(TickPhase& phase, const std::atomic<int>& counter);
