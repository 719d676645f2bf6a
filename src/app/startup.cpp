// Start-up in its fixed order, the top-level state loop and shut-down.
// Every fatal start-up failure shows a message box and ends with status -1.
#include "app/startup.h"

#include <allegro.h>
#include <jpgalleg.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/desktop_window.h"
#include "app/display_watch.h"
#include "app/pacing.h"
#include "app/present.h"
#include "app/screen.h"
#include "assets/asset_loader.h"
#include "assets/high_scores.h"
#include "frontend/main_menu.h"
#include "levels/level_table.h"
#include "play/game_loop.h"
#include "play/skewer.h"

int game_state = STATE_MENU;
bool music_enabled = true;
bool effects_enabled = true;
std::atomic<bool> close_requested{false};

const char* const RESOURCE_PASSWORD = "gravolt";
const char* const WINDOW_TITLE = "Dorvanel!";
const char* const SEED_VARIABLE = "DORVANEL_SEED";

namespace {

// Fills a memory bitmap with the background's rectangle at (sx, sy) under a
// 50 % black veil; the translucent drawing mode is already set.
void veil_background(BITMAP* target, int sx, int sy)
{
    blit(img_background, target, sx, sy, 0, 0, target->w, target->h);
    rectfill(target, 0, 0, target->w, target->h, col_black);
}

void frame_panel(BITMAP* panel)
{
    rect(panel, 1, 1, panel->w - 2, panel->h - 2, col_white);
    rect(panel, 0, 0, panel->w - 1, panel->h - 1, col_frame_grey());
}

}  // namespace

// The wait ends at a deadline on the clock, not after a count of slices:
// every slice oversleeps a little, more so on a busy machine.
void rest_unless_closing(int ms)
{
    constexpr int64_t POLL_NS = 5000000;  // the close button is looked at this often
    const int64_t deadline = monotonic_ns() + int64_t{ms} * 1000000;
    for (int64_t now = monotonic_ns(); now < deadline && !close_requested; now = monotonic_ns())
        sleep_until_ns(std::min(deadline, now + POLL_NS));
}

// Runs on the library's thread: it only raises the flag.
void on_close_button()
{
    close_requested = true;
}

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");

// SIGTERM, SIGINT, SIGHUP and SIGQUIT are the close button by other means.
void on_stop_signal(int)
{
    close_requested = true;
}

// The library installs handlers of its own for some of these, which end the
// process at once: ours replace them, after allegro_init.
void install_stop_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaction(signal_number, &action, nullptr);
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

// One line on standard error for each part of the sound that is off.
void report_missing_sound()
{
    if (!digi_driver || digi_driver->id == DIGI_NONE)
        fputs("dorvanel: no sound device was found; the game goes on without sound or music\n",
              stderr);
    else if (!midi_driver || midi_driver->id == MIDI_NONE)
        fputs("dorvanel: no MIDI device and no patches.dat were found; the game goes on "
              "without music\n",
              stderr);
}

// The seed of play's draws: DORVANEL_SEED when it holds one, which replays
// a game, else the clock.
unsigned choose_seed()
{
    unsigned seed = 0;
    if (parse_seed(getenv(SEED_VARIABLE), seed))
        return seed;
    return static_cast<unsigned>(time(nullptr));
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

void start_up()
{
    ignore_broken_pipes();
    srand(choose_seed());
    // Every text of the game is plain ASCII; reading bytes as UTF-8 would let
    // a stray byte in a name walk past its terminator.
    set_uformat(U_ASCII);
    name_window_class();
    if (allegro_init() != 0) {
        // Without a reachable X display the library leaves its reason empty.
        exit_with_message("Unable to initialise the game library\n%s\n",
                          allegro_error[0] ? allegro_error : "No display could be opened; the game needs an X display (see DISPLAY).");
    }
    install_stop_signals();
    end_lock_waits_when(close_requested);

    int depth = desktop_color_depth();
    set_color_depth(depth == 0 ? 16 : depth);

    choose_window_scale();
    if (!open_window() && !open_fallback_mode())
        exit_with_message("Unable to set any graphic mode\n%s\n", allegro_error);
    dress_window();

    install_timer();
    install_refresh_pace();
    install_keyboard();
    install_mouse();
    // The MIDI synthesiser needs digital voices: on a machine with no sound
    // device it cannot start, and the game goes on with what it can have.
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0
        && install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0
        && install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0)
        exit_with_message("Error initialising sound system\n%s\n", allegro_error);
    report_missing_sound();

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

    playfield_backdrop = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
    panel_kinds = create_bitmap(KINDS_PANEL.w, KINDS_PANEL.h);
    panel_top = create_bitmap(SCORE_PANEL.w, SCORE_PANEL.h);
    set_trans_blender(255, 255, 255, 128);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    veil_background(playfield_backdrop, PLAYFIELD_X, PLAYFIELD_Y);
    veil_background(panel_top, PANEL_BACKDROP_X, SCORE_PANEL.y);
    veil_background(panel_kinds, PANEL_BACKDROP_X, KINDS_PANEL.y);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    frame_panel(panel_top);
    frame_panel(panel_kinds);
    panel_kinds_y = KINDS_PANEL.y;

    load_audio();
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
    if (high_scores_loaded())
        save_high_scores();
    exit(-1);
}

// Hands control to the menu or to play until a screen asks to quit.
void run_state_loop()
{
    while (game_state != STATE_QUIT) {
        if (game_state == STATE_MENU)
            run_main_menu();
        if (game_state == STATE_PLAYING)
            run_game_loop();
    }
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
    stop_midi();
    save_high_scores();
}
