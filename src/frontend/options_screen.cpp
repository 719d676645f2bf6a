// The options screen, drawn over the menu's item area; leaves with Enter on
// "Back" only.
#include "frontend/options_screen.h"

#include <allegro.h>

#include "platform/present.h"
#include "platform/screen.h"
#include "platform/lifecycle.h"
#include "assets/asset_loader.h"
#include "platform/key_input.h"
#include "frontend/main_menu.h"
#include "play/audio.h"

namespace {

enum OptionItem { OPTION_MUSIC, OPTION_EFFECTS, OPTION_DISPLAY, OPTION_BACK, OPTION_COUNT };
// Indexed by OptionItem, so the order must match the enum.
const char* const OPTION_LABELS[OPTION_COUNT] = {"Music :", "Effects:", "Display:", "Back"};

constexpr int FRAME_REST_MS = 20;
constexpr int BAR_H_PX = 12;

void draw_bar(int volume, int y)
{
    // A volume of 0 to 255 becomes a bar of 0 to 63 px: 130 gives 32 px, and anything below 4
    // gives no bar at all.
    int w = volume / 4;
    if (w > 0)
        stretch_sprite(draw_page, img_redbar, VOLUME_BAR_X, y + 5, w, BAR_H_PX);
}

void draw_options(int selected, const HighlightPulse& pulse)
{
    const ScreenRect& area = OPTIONS_AREA;
    // Only the options area is restored from the background. This erases the last frame's bars and
    // highlight while the menu around it stays.
    blit(img_background, draw_page, area.x, area.y, area.x, area.y, area.w, area.h);
    textout_ex(draw_page, font_primary, "Volume:", area.x, area.y, col_peach, -1);
    for (int i = 0; i < OPTION_COUNT; ++i) {
        int y = options_row_y(i, font_primary_h);
        int colour = (i == selected) ? pulse_colour(pulse) : col_peach;
        int x = (i == OPTION_MUSIC || i == OPTION_EFFECTS) ? OPTIONS_VOLUME_LABEL_X : OPTIONS_LABEL_X;
        textout_ex(draw_page, font_primary, OPTION_LABELS[i], x, y, colour, -1);
        if (i == OPTION_MUSIC) {
            draw_bar(music_volume, y);
        } else if (i == OPTION_EFFECTS) {
            draw_bar(effects_volume, y);
        } else if (i == OPTION_DISPLAY) {
            // The mode in use is drawn in green and the other in red.
            bool windowed = !showing_full_screen();
            textout_ex(draw_page, font_primary, "Windowed", DISPLAY_WINDOWED_X, y,
                       windowed ? col_green : col_red, -1);
            textout_ex(draw_page, font_primary, "Fullscreen", DISPLAY_FULL_SCREEN_X, y,
                       windowed ? col_red : col_green, -1);
        }
    }
}

void switch_display_mode()
{
    // Passes the current mode, so each call asks for the other one; the menu backdrop is then
    // drawn again on the new display.
    set_screen_mode(showing_full_screen());
    draw_menu_backdrop();
}

// Keys 1 to 4 give the window that scale at once, if it fits the desktop;
// in full screen they choose the scale of the window to come back to.
void choose_scale(int k)
{
    // A scale the desktop cannot hold, or the one already set, changes nothing and so avoids a
    // needless mode change.
    if (!window_scale_fits(k) || k == window_scale())
        return;
    set_window_scale(k);
    if (!showing_full_screen()) {
        set_screen_mode(true);
        draw_menu_backdrop();
    }
}

}  // namespace

void run_options_screen()
{
    int selected = OPTION_MUSIC;
    HighlightPulse pulse;
    reset_pulse(pulse);
    for (;;) {
        // While no key waits, it redraws about every 20 ms so the highlight keeps pulsing; a close
        // request leaves without a key.
        while (!keypressed()) {
            if (close_requested)
                return;
            if (take_switch_in())
                draw_menu_backdrop();
            advance_pulse(pulse);
            draw_options(selected, pulse);
            flip_page();
            rest(FRAME_REST_MS);
        }
        int scancode = readkey() >> 8;
        bool left = scancode == KEY_LEFT, right = scancode == KEY_RIGHT;
        if (scancode == KEY_UP) {
            // Adding OPTION_COUNT - 1 keeps the remainder non-negative: Up from Music (0) gives 3,
            // which is Back, and Down from Back wraps to Music.
            selected = (selected + OPTION_COUNT - 1) % OPTION_COUNT;
        } else if (scancode == KEY_DOWN) {
            selected = (selected + 1) % OPTION_COUNT;
        } else if (scancode == KEY_ENTER && selected == OPTION_BACK) {
            return;
        } else if (left || right) {
            // Left and Right both toggle the display mode; on Back they are ignored.
            if (selected == OPTION_MUSIC)
                left ? music_down() : music_up();
            else if (selected == OPTION_EFFECTS)
                left ? effects_down() : effects_up();
            else if (selected == OPTION_DISPLAY)
                switch_display_mode();
        } else if (selected == OPTION_DISPLAY && scancode >= KEY_1 && scancode <= KEY_4) {
            // KEY_1 to KEY_4 are consecutive scancodes, so KEY_3 asks for scale 3.
            choose_scale(scancode - KEY_1 + 1);
        }
    }
}
