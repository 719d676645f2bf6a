// The fixed-rate loop of play. The timer thread only counts due ticks; the
// main thread runs them all, draws once, then sleeps until the next is due,
// so no tick is ever dropped and a key shows on the frame of its tick.
#include "screens/game_loop.h"

#include <allegro.h>

#include "platform/desktop_window.h"
#include "platform/lifecycle.h"
#include "platform/pacing.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "rules/tick.h"
#include "rules/world.h"
#include "screens/event_sounds.h"
#include "screens/play_screen.h"
#include "screens/play_stats.h"

static_assert(TICK_NS == BPS_TO_TIMER(TICKS_PER_SECOND) * 1000000000LL / TIMERS_PER_SECOND,
              "the tick's length is the timer's period");

namespace {
constexpr int64_t TIME_AWAY_NS = 1000000000;  // a second
// A white frame of the bomb flash stays up at least this long, so that its
// four frames show for 80 ms even when a frame comes late.
constexpr int64_t FLASH_FRAME_MIN_NS = 20000000;
int64_t white_frame_shown_ns = 0;  // 0: the frame on screen is not white
}  // namespace

std::atomic<int> tick_counter{0};
PlayKeys (*play_keys_source)() = read_play_keys;

void timer_tick()
{
    tick_counter++;
}
END_OF_FUNCTION(timer_tick)

PlayKeys read_play_keys()
{
    return {key[KEY_ESC] != 0, key[KEY_P] != 0,    key[KEY_S] != 0,
            key[KEY_RIGHT] != 0, key[KEY_LEFT] != 0, key[KEY_SPACE] != 0};
}

void start_tick_timer()
{
    tick_counter = 0;
    LOCK_VARIABLE(tick_counter);
    LOCK_FUNCTION(timer_tick);
    install_int_ex(timer_tick, BPS_TO_TIMER(TICKS_PER_SECOND));
}

void stop_tick_timer()
{
    remove_int(timer_tick);
    tick_counter = 0;
}

void draw_play_screen()
{
    draw_play_layers();
    if (white_frame_shown_ns != 0)
        sleep_until_ns(white_frame_shown_ns + FLASH_FRAME_MIN_NS);
    flip_page_on_tick();
    white_frame_shown_ns = bomb_flash != 0 ? monotonic_ns() : 0;
    if (bomb_flash != 0)
        --bomb_flash;
}

int play_end_of(const TickEvents& events)
{
    if (has_event(events, EVENT_GAME_ENDED))
        return PLAY_GAME_ENDED;
    if (has_event(events, EVENT_LEVEL_WON))
        return PLAY_LEVEL_WON;
    if (has_event(events, EVENT_LEVEL_LOST))
        return PLAY_LEVEL_LOST;
    if (has_event(events, EVENT_PAUSE_ASKED))
        return PLAY_PAUSED;
    return -1;
}

// Ticks run only while the level is played: once one ends it, pauses it, or
// the player ends the game, the rest of the batch is left and the loop
// returns. A key held as play starts or resumes does not act again.
PlayEnd run_game_loop()
{
    begin_play_stats();
    // What was counted before this level's play began (its card, the level
    // before, the pause) is not played.
    tick_counter = 0;
    KeyLatches latches = latch_held(play_keys_source());
    TickPhase phase;
    start_tick_phase(phase, TICK_NS);
    // When the loop last looked at the clock outside a tick.
    int64_t last_look = monotonic_ns();
    int end = -1;
    while (end < 0 && !close_requested) {
        int batch = 0;
        while ((tick_counter > 0 || batch == 0) && end < 0) {
            // More than a second away: the process was stopped (a suspend,
            // a debugger). The clock tells it at once; the count tells it
            // when the stop fell inside a tick, once the timer has caught
            // up. That time is not played; the pause shows instead.
            int64_t now = monotonic_ns();
            bool away = now - last_look > TIME_AWAY_NS || tick_counter > TICKS_PER_SECOND;
            last_look = now;
            if (away && world.level_end_counter == 0) {
                note_ticks_dropped(tick_counter.exchange(0));
                end = PLAY_PAUSED;
                break;
            }
            if (tick_counter <= 0)
                break;
            PlayKeys keys = play_keys_source();
            PlayCommands commands = commands_from_keys(keys, latches);
            // Losing the focus pauses as P does: the player is in another window.
            commands.pause = commands.pause || take_focus_loss();
            const TickEvents& events = run_logic_tick(commands);
            play_event_sounds(events);
            if (has_event(events, EVENT_BOMB))
                bomb_flash = BOMB_FLASH_FRAMES;
            end = play_end_of(events);
            note_tick_run(keys);
            --tick_counter;
            ++batch;
            last_look = monotonic_ns();
        }
        if (close_requested || end >= 0)
            break;
        bool redraw = take_switch_in();
        if (redraw)
            draw_play_frame();
        // A frame only after ticks ran, or to redraw a regained display: one
        // without would show nothing new. Only frames of play are counted.
        if (redraw || batch > 0)
            draw_play_screen();
        if (batch > 0)
            note_frame_shown();
        wait_for_count(phase, tick_counter);
    }
    end_play_stats();
    // White frames not shown when play ends are not owed to the next screen.
    if (end != PLAY_PAUSED)
        bomb_flash = 0;
    return close_requested ? PLAY_CLOSED : static_cast<PlayEnd>(end);
}
