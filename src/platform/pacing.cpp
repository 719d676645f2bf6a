// Sleeping by the monotonic clock, and the wait for a timer's next count
// that lets the play loop sleep between ticks instead of polling.
#include "platform/pacing.h"

#include <time.h>

#include <cerrno>

namespace {

constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t WAKE_EARLY_NS = 500000;  // woken this long before a count is due
constexpr int64_t LOOK_EVERY_NS = 200000;  // then looks this often

timespec to_timespec(int64_t ns)
{
    timespec t;
    t.tv_sec = static_cast<time_t>(ns / NS_PER_S);
    t.tv_nsec = static_cast<long>(ns % NS_PER_S);
    return t;
}

}  // namespace

int64_t monotonic_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * NS_PER_S + t.tv_nsec;
}

void sleep_until_ns(int64_t when)
{
    timespec until = to_timespec(when);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void start_tick_phase(TickPhase& phase, int64_t period_ns)
{
    phase.period_ns = period_ns;
    phase.next_due_ns = 0;
}

// The timer thread wakes a little late and drifts from our clock, so the
// expected time is learnt again from every count seen while looking.
void wait_for_count(TickPhase& phase, const std::atomic<int>& counter)
{
    int seen = counter;
    if (seen > 0)
        return;
    const int64_t period = phase.period_ns;
    int64_t now = monotonic_ns();
    if (phase.next_due_ns != 0 && phase.next_due_ns < now)  // after a hold: whole periods on
        phase.next_due_ns += ((now - phase.next_due_ns) / period + 1) * period;
    int64_t due = phase.next_due_ns != 0 ? phase.next_due_ns : now;
    sleep_until_ns(due - WAKE_EARLY_NS);
    if (counter != seen) {
        // Counted before we looked: expect the next one a little sooner.
        phase.next_due_ns = due - WAKE_EARLY_NS + period;
        return;
    }
    const int64_t give_up = now + 2 * period;
    timespec look = to_timespec(LOOK_EVERY_NS);
    while (counter == seen && (now = monotonic_ns()) < give_up)
        nanosleep(&look, nullptr);
    phase.next_due_ns = counter != seen ? monotonic_ns() + period : 0;
}
