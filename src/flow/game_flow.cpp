// What comes next, in one place: start-up in its fixed order, the menu and
// the games in turn, each game's cards, play and end, and shut-down. The
// screens return what happened; only this file chooses the next one.
#include "flow/game_flow.h"

#include <allegro.h>
#include <jpgalleg.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "screens/asset_loader.h"
#include "store/high_scores.h"
#include "screens/credits.h"
#include "screens/high_score_entry.h"
#include "screens/main_menu.h"
#include "rules/level_flow.h"
#include "rules/level_table.h"
#include "screens/play_screen.h"
#include "platform/desktop_window.h"
#include "platform/display_watch.h"
#include "platform/key_input.h"
#include "platform/lifecycle.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "sound/audio.h"
#include "rules/falling.h"
#include "screens/game_loop.h"
#include "store/kept_settings.h"
#include "rules/shots.h"
#include "rules/skewer.h"

const char* const SEED_VARIABLE = "DORVANEL_SEED";

void (*credits_screen)() = run_credits;
void (*failed_save_screen)() = show_table_after_failed_save;
HighScoreEntry (*name_entry_screen)(int position) = enter_high_score;

namespace {

// Whether the score of the game under way still has to be offered to the
// table: the main thread at the game's end and a lost display race for it.
enum GameScore { SCORE_NO_GAME, SCORE_OWED, SCORE_OFFERED };
std::atomic<int> game_score{SCORE_NO_GAME};

// The seed of play's draws: DORVANEL_SEED when it holds one, which replays
// a game, else the clock.
unsigned choose_seed()
{
    unsigned seed = 0;
    if (parse_seed(getenv(SEED_VARIABLE), seed))
        return seed;
    return static_cast<unsigned>(time(nullptr));
}

// Before a fatal exit or on a lost display, from any thread: the owed score
// goes into the table, which is saved when it was loaded.
void keep_scores()
{
    keep_owed_game_score();
    if (high_scores_loaded())
        save_high_scores();
}

}  // namespace

void show_table_after_failed_save()
{
    draw_menu_backdrop();
    show_high_score_table();
}

bool parse_seed(const char* text, unsigned& seed)
{
    // strtoul alone would take leading blanks and a minus sign.
    if (!text || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > UINT_MAX)
        return false;
    seed = static_cast<unsigned>(value);
    return true;
}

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

void start_up()
{
    ignore_broken_pipes();
    srand(choose_seed());
    // Every text of the game is plain ASCII; reading bytes as UTF-8 would let
    // a stray byte in a name walk past its terminator.
    set_uformat(U_ASCII);
    name_window_class();
    keep_before_exit = keep_scores;
    if (allegro_init() != 0) {
        // Without a reachable X display the library leaves its reason empty.
        exit_with_message("Unable to initialise the game library\n%s\n",
                          allegro_error[0] ? allegro_error : "No display could be opened; the game needs an X display (see DISPLAY).");
    }
    install_stop_signals();
    end_lock_waits_when(close_requested);
    const GameSettings& kept = load_kept_settings();
    open_first_mode(kept.scale, kept.full_screen);
    hand_play_columns_to_presenting();

    install_timer();
    install_refresh_pace();
    install_keyboard();
    install_mouse();
    install_audio();

    set_window_title(WINDOW_TITLE);
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    set_close_button_callback(on_close_button);
    start_display_watch();

    packfile_password(RESOURCE_PASSWORD);
    load_resource_datafile();
    make_colours();
    font_primary = static_cast<FONT*>(datafile[DAT_FONT_PRIMARY].dat);
    font_secondary = static_cast<FONT*>(datafile[DAT_FONT_SECONDARY].dat);
    font_primary_h = text_height(font_primary);
    font_secondary_h = text_height(font_secondary);

    jpgalleg_init();
    load_pictures();
    load_high_scores();
    load_kinds();
    build_level_table();

    skewer.x = 0.0f;
    skewer.y = static_cast<float>(PLAYFIELD_H - skewer.h);

    create_video_pages();
    make_play_panels();

    load_audio();
    restore_kept_sound();
}

void run_game_flow()
{
    while (!close_requested) {
        game_state = STATE_MENU;
        int level = run_main_menu();
        if (level == MENU_QUIT)
            break;
        play_game(level);
    }
    game_state = STATE_QUIT;
}

void begin_new_game(int level)
{
    reset_score();
    owe_game_score();
    skewered_count = 0;
    for (FallingObject& entry : skewered)
        entry = FallingObject{};
    set_skewer_mode(SKEWER_NORMAL, "");
    skewer.gun_cooldown = 0;
    bomb_flash = 0;
    paused = pause_key_latch = esc_key_latch = sound_key_latch = false;
    level_timer = 0;
    pimmet_bonus_done = false;
    skarvel_bonus_done = false;
    level_index = level;
    start_level(level);
    game_state = STATE_LEVEL_INTRO;
}

void show_level_card()
{
    draw_play_frame();
    draw_play_layers();
    draw_intro_card();
    flip_page();
    rest_unless_closing(INTRO_CARD_MS);
}

void show_game_over()
{
    draw_play_layers();
    draw_game_over();
    flip_page();
    wait_for_key_unless_closing(KEY_ENTER, GAME_OVER_MS);
}

void show_won_message()
{
    draw_play_layers();
    draw_won_message();
    flip_page();
    rest_unless_closing(WON_MESSAGE_MS);
}

void play_game(int level)
{
    begin_new_game(level);
    start_tick_timer();
    while (game_state == STATE_LEVEL_INTRO && !close_requested) {
        show_level_card();
        if (close_requested)
            break;
        game_state = STATE_PLAYING;
        run_game_loop();
    }
    if (!close_requested) {
        if (game_state == STATE_GAME_OVER)
            show_game_over();
        else if (game_state == STATE_WON)
            show_won_message();
    }
    finish_game();
}

void finish_game()
{
    cash_in_skewer(false);
    if (game_state == STATE_WON && !close_requested)
        credits_screen();
    stop_tick_timer();
    int slot = find_high_score_slot(score);
    if (slot >= 0) {
        if (close_requested) {
            if (take_game_score())
                place_high_score(HighScoreEntry{"", score});
        } else {
            // The table changes only now, in one step: a lost display may
            // have entered the score meanwhile.
            HighScoreEntry row = name_entry_screen(slot);
            if (take_game_score())
                enter_high_score_row(slot, row);
        }
        // A save that failed is told at once: the table with its reason.
        if (!save_high_scores() && !close_requested)
            failed_save_screen();
    }
    game_score = SCORE_NO_GAME;
    game_state = close_requested ? STATE_QUIT : STATE_MENU;
}

void shut_down()
{
    stop_display_watch();
    clear_keybuf();
    if (datafile) {
        unload_datafile(datafile);
        datafile = nullptr;
    }
    BITMAP** pictures[] = {&img_title, &img_background, &img_win, &img_lose,
                           &playfield_backdrop, &playfield_buffer, &panel_kinds,
                           &panel_top, &img_redbar, &img_muzzleflash};
    for (BITMAP** picture : pictures) {
        if (*picture) destroy_bitmap(*picture);
        *picture = nullptr;
    }
    release_skewer_images(skewer);
    for (int i = KIND_COUNT - 1; i >= 0; --i)
        release_kind(kinds[i]);
    for (int i = LEVEL_COUNT - 1; i >= 0; --i)
        release_level(levels[i]);
    for (int i = THEME_COUNT - 1; i >= 0; --i) {
        if (themes[i]) destroy_midi(themes[i]);
        themes[i] = nullptr;
    }
    release_level(current_level);
    if (page_a) destroy_bitmap(page_a);
    if (page_b) destroy_bitmap(page_b);
    page_a = page_b = draw_page = nullptr;
    stop_presenting();
    stop_music();
    save_high_scores();
    keep_settings();  // after the table, which matters more
}
