// Start-up in its fixed order, the top-level state loop and shut-down.
// Every fatal start-up failure shows a message box and ends with status -1.
#include "app/startup.h"

#include <allegro.h>
#include <jpgalleg.h>

#include <cstdlib>
#include <ctime>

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

void rest_unless_closing(int ms)
{
    constexpr int POLL_MS = 5;
    for (int waited = 0; waited < ms && !close_requested; waited += POLL_MS)
        rest(POLL_MS);
}

// Runs on the library's thread: it only raises the flag.
void on_close_button()
{
    close_requested = true;
}

void start_up()
{
    srand(static_cast<unsigned>(time(nullptr)));
    // Every text of the game is plain ASCII; reading bytes as UTF-8 would let
    // a stray byte in a name walk past its terminator.
    set_uformat(U_ASCII);
    if (allegro_init() != 0) {
        allegro_message("Unable to initialise the game library\n%s\n", allegro_error);
        exit(-1);
    }

    int depth = desktop_color_depth();
    set_color_depth(depth == 0 ? 16 : depth);

    if (!try_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480)
        && !try_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480)
        && !try_gfx_mode(GFX_SAFE, 320, 200)) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        exit(-1);
    }

    install_timer();
    install_refresh_pace();
    install_keyboard();
    install_mouse();
    // The MIDI synthesiser needs digital voices: on a machine with no sound
    // device it cannot start, and the game goes on with what it can have.
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0
        && install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0
        && install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0) {
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
        exit(-1);
    }

    set_window_title(WINDOW_TITLE);
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    set_close_button_callback(on_close_button);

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
    panel_kinds = create_bitmap(200, 240);
    panel_top = create_bitmap(200, 45);
    set_trans_blender(255, 255, 255, 128);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    veil_background(playfield_backdrop, PLAYFIELD_X, PLAYFIELD_Y);
    veil_background(panel_top, 6, 10);
    veil_background(panel_kinds, 6, panel_top->h + 20);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    frame_panel(panel_top);
    frame_panel(panel_kinds);
    panel_kinds_y = panel_top->h + 20;

    load_audio();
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
    stop_midi();
    save_high_scores();
}
