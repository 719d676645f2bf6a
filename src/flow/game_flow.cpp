// What comes next, in one place: start-up in its fixed order, the menu and
// what its choices lead to, each game's cards, play, pause and end, and
// shut-down. The screens and play return what happened; only this file
// chooses the next screen.
#include "flow/game_flow.h"

#include <allegro.h>
#include <jpgalleg.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/desktop_window.h"
#include "platform/display_watch.h"
#include "platform/lifecycle.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "rules/draws.h"
#include "rules/level_flow.h"
#include "rules/level_table.h"
#include "rules/world.h"
#include "screens/asset_loader.h"
#include "screens/cards.h"
#include "screens/credits.h"
#include "screens/event_sounds.h"
#include "screens/game_loop.h"
#include "screens/high_score_entry.h"
#include "screens/how_to_play.h"
#include "screens/main_menu.h"
#include "screens/options_screen.h"
#include "screens/password_entry.h"
#include "screens/pause_screen.h"
#include "screens/play_screen.h"
#include "sound/audio.h"
#include "store/high_scores.h"
#include "store/kept_settings.h"

int game_state = STATE_MENU;

const char* const SEED_VARIABLE = "DORVANEL_SEED";

namespace {

void run_options_and_keep()
{
    run_options_screen();
    keep_settings();
}

void show_help()
{
    show_how_to_play();
    draw_menu_backdrop();
}

}  // namespace

FlowScreens flow_screens = {
    start_tick_timer, stop_tick_timer,
    enter_main_menu, run_main_menu,  enter_password,   show_high_score_table,
    run_options_and_keep, show_help, show_level_card,  run_game_loop,
    run_pause,       show_game_over, show_won_message, run_credits,
    enter_high_score, show_table_after_entry,
};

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
// goes into the table, which is saved when it was loaded; whether the rows
// of games that were waiting for a save reached the file.
ScoreKept keep_scores()
{
    keep_owed_game_score();
    if (!high_scores_loaded())
        return ScoreKept::NO_ROW;
    const bool rows_waiting = high_score_rows_unsaved();
    const bool saved = save_high_scores();
    if (!rows_waiting)
        return ScoreKept::NO_ROW;
    return saved ? ScoreKept::SAVED : ScoreKept::NOT_SAVED;
}

}  // namespace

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
    place_high_score(HighScoreEntry{"", world.score});
    return true;
}

bool take_game_score()
{
    return game_score.exchange(SCORE_OFFERED) != SCORE_OFFERED;
}

void start_up()
{
    open_closed_standard_streams();
    ignore_broken_pipes();
    seed_draws(choose_seed());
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

    create_video_pages();
    make_play_panels();

    load_audio();
    restore_kept_sound();
}

void run_game_flow()
{
    const FlowScreens& screens = flow_screens;
    int selected = MENU_NEW_GAME;
    bool menu_anew = true;
    while (!close_requested) {
        game_state = STATE_MENU;
        if (menu_anew)
            screens.enter_menu();
        menu_anew = false;
        int level = -1;
        switch (screens.menu(selected)) {
        case MENU_QUIT:
            game_state = STATE_QUIT;
            return;
        case MENU_NEW_GAME:
            level = 0;
            break;
        case MENU_PASSWORD:
            level = screens.password();
            break;
        case MENU_HIGH_SCORES:
            screens.table();
            break;
        case MENU_OPTIONS:
            screens.options();
            break;
        case MENU_HELP:
            screens.help();
            break;
        }
        // The game-over screen may ask for the same level again.
        menu_anew = level >= 0;
        while (level >= 0 && !close_requested)
            level = play_game(level);
    }
    game_state = STATE_QUIT;
}

void begin_new_game(int level)
{
    world = World{};
    start_level(level);
    play_event_sounds(world.events);
    owe_game_score();
    game_state = STATE_LEVEL_INTRO;
}

// What follows each return of play.
static void follow_play(PlayEnd end)
{
    switch (end) {
    case PLAY_PAUSED:
        flow_screens.pause();
        break;
    case PLAY_LEVEL_WON:
        if (advance_level()) {
            play_event_sounds(world.events);
            game_state = STATE_LEVEL_INTRO;
        } else {
            game_state = STATE_WON;
        }
        break;
    case PLAY_LEVEL_LOST:
    case PLAY_GAME_ENDED:
        game_state = STATE_GAME_OVER;
        break;
    case PLAY_CLOSED:
        break;
    }
}

int play_game(int level)
{
    const FlowScreens& screens = flow_screens;
    begin_new_game(level);
    screens.start_ticks();
    while (!close_requested && (game_state == STATE_LEVEL_INTRO || game_state == STATE_PLAYING)) {
        if (game_state == STATE_LEVEL_INTRO) {
            screens.card();
            game_state = STATE_PLAYING;
        } else {
            follow_play(screens.play());
        }
    }
    bool again = false;
    if (!close_requested) {
        if (game_state == STATE_GAME_OVER)
            again = screens.game_over();
        else if (game_state == STATE_WON)
            screens.won();
    }
    // A new game at the level lost, as its password gives it.
    int level_lost = world.level_index;
    finish_game();
    return again && !close_requested ? level_lost : -1;
}

void finish_game()
{
    const FlowScreens& screens = flow_screens;
    cash_in_skewer(false);
    if (game_state == STATE_WON && !close_requested)
        screens.credits();
    screens.stop_ticks();
    int slot = find_high_score_slot(world.score);
    if (slot >= 0) {
        if (close_requested) {
            if (take_game_score())
                place_high_score(HighScoreEntry{"", world.score});
        } else {
            // The table changes only now, in one step: a lost display may
            // have entered the score meanwhile.
            HighScoreEntry row = screens.name_entry(slot);
            if (!take_game_score())
                slot = -1;  // entered unnamed already, as the display went
            else
                enter_high_score_row(slot, row);
        }
        // The table as saved, or with the reason it was not; one that found
        // the table locked is saved in the background once it is free.
        save_high_scores_soon();
        if (!close_requested)
            screens.table_after_entry(slot);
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
    release_skewer_images();
    for (int i = KIND_COUNT - 1; i >= 0; --i)
        release_kind(i);
    for (int i = THEME_COUNT - 1; i >= 0; --i) {
        if (themes[i]) destroy_midi(themes[i]);
        themes[i] = nullptr;
    }
    if (page_a) destroy_bitmap(page_a);
    if (page_b) destroy_bitmap(page_b);
    page_a = page_b = draw_page = nullptr;
    stop_presenting();
    stop_music();
    stop_saving_when_lock_frees();
    save_high_scores();
    keep_settings();  // after the table, which matters more
}
