// The fixed-rate loop of play. The timer thread only counts due ticks; the
// main thread runs them all, draws once, then sleeps until the next is due,
// so no tick is ever dropped and a key shows on the frame of its tick.
#include "play/game_loop.h"

#include <allegro.h>

#include "app/desktop_window.h"
#include "app/pacing.h"
#include "app/screen.h"
#include "app/startup.h"
#include "assets/high_scores.h"
#include "frontend/credits.h"
#include "frontend/high_score_entry.h"
#include "levels/level_flow.h"
#include "levels/play_screen.h"
#include "play/audio.h"
#include "play/falling.h"
#include "play/play_stats.h"
#include "play/shots.h"
#include "play/skewer.h"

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
int level_end_counter = 0;
int level_timer = -1;

namespace {

// Whether the score of the game under way still has to be offered to the
// table: the main thread at the game's end and a lost display race for it.
enum GameScore { SCORE_NO_GAME, SCORE_OWED, SCORE_OFFERED };
std::atomic<int> game_score{SCORE_NO_GAME};

}  // namespace

void owe_game_score()
{
    game_score = SCORE_OWED;
}

bool keep_owed_game_score()
{
    int owed = SCORE_OWED;
    if (!game_score.compare_exchange_strong(owed, SCORE_OFFERED))
        return false;
    place_high_score(HighScoreEntry{"", score});
    return true;
}

bool take_game_score()
{
    return game_score.exchange(SCORE_OFFERED) != SCORE_OFFERED;
}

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

// Shows "PAUSED" and waits for any key; P or Esc used to resume must be
// released before they act again. Returns the keys held on resuming.
PlayKeys run_pause()
{
    paused = true;
    pause_key_latch = true;
    if (music_enabled) midi_pause();
    // "PAUSED" stands over the frame on screen, the heads where they are.
    BITMAP* shown = (draw_page == page_a) ? page_b : page_a;
    blit(shown, draw_page, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    textout_centre_ex(draw_page, font_secondary, "PAUSED", PLAYFIELD_X + PLAYFIELD_W / 2,
                      SCREEN_H_PX / 2 - 15, col_white, -1);
    flip_page();
    while (paused) {
        while (key[KEY_P] && !close_requested)
            rest(1);
        clear_keybuf();
        pause_key_latch = false;
        while (!keypressed() && !close_requested)
            rest(5);
        if (key[KEY_P])
            pause_key_latch = true;
        else if (key[KEY_ESC])
            esc_key_latch = true;
        clear_keybuf();
        paused = false;
        tick_counter = 0;
        if (music_enabled) midi_resume();
    }
    return read_play_keys();
}

}  // namespace

PlayKeys (*pause_handler)() = run_pause;
void (*credits_screen)() = run_credits;
void (*name_entry_screen)(int position) = enter_high_score;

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

void run_game_loop()
{
    begin_play_stats();
    tick_counter = 0;
    LOCK_VARIABLE(tick_counter);
    LOCK_FUNCTION(timer_tick);
    install_int_ex(timer_tick, BPS_TO_TIMER(TICKS_PER_SECOND));
    TickPhase phase;
    start_tick_phase(phase, TICK_NS);
    // When the loop last looked at the clock outside a tick. A tick may
    // take long on purpose (the next level's card), the wait never does.
    int64_t last_look = monotonic_ns();
    while (game_state == STATE_PLAYING) {
        int batch = 0;
        while (tick_counter > 0 || batch == 0) {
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
            PlayKeys keys = read_play_keys();
            run_logic_tick(keys);
            note_tick_run(keys);
            --tick_counter;
            ++batch;
            last_look = monotonic_ns();
        }
        if (close_requested)
            break;
        // A frame only after ticks ran: one without would show nothing new.
        if (honour_switch_in() || batch > 0) {
            bool playing = game_state == STATE_PLAYING;
            draw_play_screen();
            if (playing)
                note_frame_shown();
        }
        if (game_state == STATE_PLAYING)
            wait_for_count(phase, tick_counter);
    }
    end_play_stats();
    finish_game();
}

// What follows a game: the skewer is scored, the credits after a won game,
// the name entry when the score enters the table, then the menu. The table
// is saved as soon as it has changed. A closing window skips every screen,
// but a score that enters the table is kept with an empty name, as when
// the player presses Enter at once, and shut-down runs.
void finish_game()
{
    cash_in_skewer(false);
    tick_counter = 0;
    if (game_state == STATE_WON && !close_requested)
        credits_screen();
    remove_int(timer_tick);
    int slot = find_high_score_slot(score);
    if (slot >= 0) {
        if (close_requested) {
            if (take_game_score())
                place_high_score(HighScoreEntry{"", score});
        } else {
            name_entry_screen(slot);
        }
        save_high_scores();
    }
    game_score = SCORE_NO_GAME;
    game_state = close_requested ? STATE_QUIT : STATE_MENU;
}
