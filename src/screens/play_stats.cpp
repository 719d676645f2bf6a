// For measuring: with DORVANEL_STATS naming a file, each game loop appends
// "ticks_run frames_shown seconds ticks_dropped" (seconds from its first
// tick run to its last; ticks dropped after a stop of over a second), then a line "press key_ns tick_ns shown_ns" for each arrow press: when the
// library's input thread took the key from the X server, when the tick that
// read it ran, and when the frame showing that tick was shown (monotonic
// clock, nanoseconds). Fixed storage: nothing is allocated while playing.
#include "screens/play_stats.h"

#include <allegro.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/pacing.h"

namespace {

constexpr int MAX_PRESSES = 512;

struct Press {
    int64_t key_ns, tick_ns, shown_ns;
};

bool measuring = false;
long ticks_run = 0, frames_shown = 0, ticks_dropped = 0;
int64_t first_tick_ns = 0, last_tick_ns = 0;
std::atomic<int64_t> arrow_down_ns{0};  // written by the library's input thread
bool arrow_held = false;
Press presses[MAX_PRESSES];
int press_count = 0;
bool press_waiting_for_frame = false;

// Runs on the library's input thread for every key going down or up.
void watch_arrows(int scancode)
{
    if (scancode == KEY_LEFT || scancode == KEY_RIGHT)
        arrow_down_ns = monotonic_ns();
}
END_OF_FUNCTION(watch_arrows)

}  // namespace

void begin_play_stats()
{
    measuring = getenv("DORVANEL_STATS") != nullptr;
    ticks_run = frames_shown = ticks_dropped = 0;
    first_tick_ns = last_tick_ns = 0;
    press_count = 0;
    arrow_held = press_waiting_for_frame = false;
    if (measuring) {
        LOCK_FUNCTION(watch_arrows);
        keyboard_lowlevel_callback = watch_arrows;
    }
}

void note_tick_run(const PlayKeys& keys)
{
    ++ticks_run;
    if (!measuring)
        return;
    last_tick_ns = monotonic_ns();
    if (first_tick_ns == 0)
        first_tick_ns = last_tick_ns;
    bool held = keys.left || keys.right;
    if (held && !arrow_held && press_count < MAX_PRESSES) {
        presses[press_count] = {arrow_down_ns, last_tick_ns, 0};
        press_waiting_for_frame = true;
    }
    arrow_held = held;
}

void note_ticks_dropped(int count)
{
    ticks_dropped += count;
}

void note_frame_shown()
{
    ++frames_shown;
    if (press_waiting_for_frame) {
        presses[press_count++].shown_ns = monotonic_ns();
        press_waiting_for_frame = false;
    }
}

void end_play_stats()
{
    if (!measuring)
        return;
    keyboard_lowlevel_callback = nullptr;
    FILE* file = fopen(getenv("DORVANEL_STATS"), "a");
    if (!file)
        return;
    fprintf(file, "%ld %ld %.6f %ld\n", ticks_run, frames_shown,
            static_cast<double>(last_tick_ns - first_tick_ns) / 1e9, ticks_dropped);
    for (int i = 0; i < press_count; ++i)
        fprintf(file, "press %lld %lld %lld\n", static_cast<long long>(presses[i].key_ns),
                static_cast<long long>(presses[i].tick_ns),
                static_cast<long long>(presses[i].shown_ns));
    fclose(file);
}
