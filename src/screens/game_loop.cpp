// The fixed-rate loop of play. The timer thread only counts due ticks; the
// main thread runs them all, draws once, then sleeps until the next is due,
// so no tick is ever dropped and a key shows on the frame of its tick.
#include "screens/game_loop.h"

#include <allegro.h>

#include "rules/level_flow.h"
#include "screens/play_screen.h"
#include "platform/desktop_window.h"
#include "platform/key_input.h"
#include "platform/lifecycle.h"
#include "platform/pacing.h"
#include "platform/screen.h"
#include "sound/audio.h"
#include "store/kept_settings.h"
#include "rules/falling.h"
#include "screens/play_stats.h"
#include "rules/shots.h"
#include "rules/skewer.h"

static_assert(TICK_NS == BPS_TO_TIMER(TICKS_PER_SECOND) * 1000000000LL / TIMERS_PER_SECOND,
              "the tick's length is the timer's period");

namespace {
constexpr int64_t TIME_AWAY_NS = 1000000000;  // a second
}  // namespace

std::atomic<int> tick_counter{0};
bool paused = false;
bool pause_key_latch = false;
bool esc_key_latch = false;
bool sound_key_latch = false;

namespace {

PlayKeys run_pause();

void move_skewer_heads()
{
    for (int i = 0; i < skewered_count; ++i)
        skewered[i].x = skewer.x;
}

// The world is frozen after a level's end; advance_level decides 44 ticks on.
void run_ended_tick()
{
    if (++level_end_counter == LEVEL_END_TICKS)
        advance_level();
    count_down_bursts();
}

void end_bonus_time()
{
    level_timer = -1;
    stop_music();
    level_end_counter = 1;
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (falling[i].active)
            destroy_object(falling[i], false, true);
    }
}

// Shows "PAUSED" with how to go on, and waits for any key; P or Esc used to resume must be
// released before they act again. Returns the keys held on resuming.
PlayKeys run_pause()
{
    paused = true;
    pause_key_latch = true;
    pause_music();
    // "PAUSED" stands over the frame on screen, the heads where they are.
    BITMAP* shown = (draw_page == page_a) ? page_b : page_a;
    blit(shown, draw_page, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    textout_centre_ex(draw_page, font_secondary, "PAUSED", PLAYFIELD_CENTRE_X,
                      PAUSE_TEXT_Y, col_white, -1);
    textout_centre_ex(draw_page, font_secondary, "Any key goes on", PLAYFIELD_CENTRE_X,
                      PAUSE_HINT_Y, col_white, -1);
    flip_page();
    while (paused) {
        wait_for_key_release(KEY_P);
        clear_keybuf();
        pause_key_latch = false;
        wait_for_keypress_unless_closing();
        if (key[KEY_P])
            pause_key_latch = true;
        else if (key[KEY_ESC])
            esc_key_latch = true;
        clear_keybuf();
        paused = false;
        tick_counter = 0;
        resume_music();
    }
    return read_play_keys();
}

}  // namespace

PlayKeys (*pause_handler)() = run_pause;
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

void run_logic_tick(const PlayKeys& keys)
{
    if (level_end_counter != 0) {
        run_ended_tick();
        return;
    }
    if (keys.esc && !esc_key_latch)
        game_state = STATE_GAME_OVER;
    else if (esc_key_latch && !keys.esc)
        esc_key_latch = false;

    // Losing the focus pauses as P does: the player is in another window.
    bool focus_gone = take_focus_loss();
    // A pause ends inside this tick, which goes on with the keys as held on
    // resuming: an arrow or Space held then acts at once.
    PlayKeys held = keys;
    if ((keys.p && !paused && !pause_key_latch) || focus_gone)
        held = pause_handler();
    else if (pause_key_latch && !paused && !keys.p)
        pause_key_latch = false;

    if (held.s && !sound_key_latch) {
        sound_key_latch = true;
        toggle_sound();
        keep_settings();
    } else if (!held.s && sound_key_latch) {
        sound_key_latch = false;
    }

    // The right edge test is strict: the skewer never touches the right edge.
    if (held.right && static_cast<double>(skewer.w) + skewer.x + skewer.step < PLAYFIELD_W) {
        skewer.x += skewer.step;
        move_skewer_heads();
    }
    if (held.left && skewer.x - skewer.step >= 0) {
        skewer.x -= skewer.step;
        move_skewer_heads();
    }

    if (skewer.mode == SKEWER_GUN) {
        if (skewer.gun_cooldown > 0) {
            --skewer.gun_cooldown;
        } else if (held.space) {
            skewer.gun_cooldown = GUN_COOLDOWN_TICKS;
            fire_gun();
        }
    }

    if (skewer.effect_timer > 0 && --skewer.effect_timer == 0)
        set_skewer_mode(SKEWER_NORMAL, "");

    if (level_timer > 0 && --level_timer == 0)
        end_bonus_time();

    world_tick();
    count_down_bursts();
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

// Ticks run only while the level is played: once one ends it, or the player
// ends the game, the rest of the batch is left and the loop returns.
int run_game_loop()
{
    begin_play_stats();
    // What was counted before this level's play began (its card, the level
    // before) is not played.
    tick_counter = 0;
    TickPhase phase;
    start_tick_phase(phase, TICK_NS);
    // When the loop last looked at the clock outside a tick (a pause within
    // a tick resets it).
    int64_t last_look = monotonic_ns();
    while (game_state == STATE_PLAYING && !close_requested) {
        int batch = 0;
        while ((tick_counter > 0 || batch == 0) && game_state == STATE_PLAYING) {
            // More than a second away: the process was stopped (a suspend,
            // a debugger). The clock tells it at once; the count tells it
            // when the stop fell inside a tick, once the timer has caught
            // up. That time is not played; the pause shows instead.
            int64_t now = monotonic_ns();
            bool away = now - last_look > TIME_AWAY_NS || tick_counter > TICKS_PER_SECOND;
            last_look = now;
            if (away && level_end_counter == 0) {
                note_ticks_dropped(tick_counter.exchange(0));
                pause_handler();
                last_look = monotonic_ns();
                continue;
            }
            if (tick_counter <= 0)
                break;
            PlayKeys keys = play_keys_source();
            run_logic_tick(keys);
            note_tick_run(keys);
            --tick_counter;
            ++batch;
            last_look = monotonic_ns();
        }
        if (close_requested || game_state != STATE_PLAYING)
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
    return game_state;
}
