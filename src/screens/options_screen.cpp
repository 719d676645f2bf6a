// The options screen, drawn over the menu's item area; leaves with Enter on
// "Back" only.
#include "screens/options_screen.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/pacing.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "platform/key_input.h"
#include "screens/main_menu.h"
#include "sound/audio.h"
#include "store/settings.h"

namespace {

enum OptionItem { OPTION_MUSIC, OPTION_EFFECTS, OPTION_DISPLAY, OPTION_BACK, OPTION_COUNT };
const char* const OPTION_LABELS[OPTION_COUNT] = {"Music :", "Effects:", "Display:", "Back"};

constexpr int BAR_H_PX = 12;

void draw_bar(int volume, int y)
{
    int w = volume / 4;
    if (w > 0)
        stretch_sprite(draw_page, img_redbar, VOLUME_BAR_X, y + 5, w, BAR_H_PX);
}

// Why the last scale key did nothing, shown under the options until this
// clock time (monotonic, in nanoseconds).
char scale_refusal[64] = "";
int64_t scale_refusal_until_ns = 0;
constexpr int SCALE_REFUSAL_MS = 2500;

// The display mode in words, the chosen one framed as well as green.
void draw_display_choice(int y)
{
    bool windowed = !showing_full_screen();
    const struct { const char* word; int x; bool chosen; } choices[] = {
        {"Windowed", DISPLAY_WINDOWED_X, windowed}, {"Fullscreen", DISPLAY_FULL_SCREEN_X, !windowed}};
    for (const auto& c : choices) {
        textout_ex(draw_page, font_primary, c.word, c.x, y, c.chosen ? col_green : col_red, -1);
        if (c.chosen) {
            const int pad = CHOICE_FRAME_PAD_PX;
            rect(draw_page, c.x - pad - 1, y - pad, c.x + text_length(font_primary, c.word) + pad,
                 y + font_primary_h + pad - 1, col_white);
        }
    }
}

// Under the options: the picture as it is shown, at a whole scale or
// filling, and the keys that choose it, or for a moment why a key did
// nothing.
void draw_options_note()
{
    int y = options_row_y(OPTION_COUNT, font_primary_h) + OPTIONS_NOTE_GAP_PX;
    if (scale_refusal[0] && monotonic_ns() < scale_refusal_until_ns) {
        textout_ex(draw_page, font_secondary, scale_refusal, OPTIONS_LABEL_X, y, col_peach, -1);
        return;
    }
    const int shown = shown_picture_scale();
    if (scale_choice() == FILL_SCALE || shown == 0)
        print_text(draw_page, font_secondary, OPTIONS_LABEL_X, y, col_white,
                   "Picture: fill. On Display keys 1-%d scale, 0 fills", MAX_SCALE);
    else
        print_text(draw_page, font_secondary, OPTIONS_LABEL_X, y, col_white,
                   "Picture: %dx. On Display keys 1-%d scale, 0 fills", shown, MAX_SCALE);
}

// Under that, what the player should know of the settings file: a line the
// game did not take, or why the settings of this run are not kept.
void draw_settings_note()
{
    const std::string note = settings_note();
    int y = options_row_y(OPTION_COUNT, font_primary_h) + OPTIONS_NOTE_GAP_PX + font_secondary_h
            + SETTINGS_NOTE_GAP_PX;
    for (size_t start = 0; start < note.size(); y += SETTINGS_NOTE_LINE_PX) {
        size_t end = note.find('\n', start);
        if (end == std::string::npos) end = note.size();
        textout_fitting(draw_page, font, note.substr(start, end - start).c_str(), SETTINGS_NOTE_X, y,
                        col_peach, OPTIONS_AREA.w - 8);
        start = end + 1;
    }
}

void draw_options(int selected, const HighlightPulse& pulse)
{
    const ScreenRect& area = OPTIONS_AREA;
    blit(img_background, draw_page, area.x, area.y, area.x, area.y, area.w, area.h);
    textout_ex(draw_page, font_primary, "Volume:", area.x, area.y, col_peach, -1);
    for (int i = 0; i < OPTION_COUNT; ++i) {
        int y = options_row_y(i, font_primary_h);
        int colour = (i == selected) ? pulse_colour(pulse) : col_peach;
        int x = (i == OPTION_MUSIC || i == OPTION_EFFECTS) ? OPTIONS_VOLUME_LABEL_X : OPTIONS_LABEL_X;
        textout_ex(draw_page, font_primary, OPTION_LABELS[i], x, y, colour, -1);
        if (i == selected)
            draw_pointer(draw_page, x, y, font_primary_h);
        if (i == OPTION_MUSIC) {
            draw_bar(music_volume, y);
        } else if (i == OPTION_EFFECTS) {
            draw_bar(effects_volume, y);
        } else if (i == OPTION_DISPLAY) {
            draw_display_choice(y);
        }
    }
    draw_options_note();
    draw_settings_note();
}

void switch_display_mode()
{
    set_screen_mode(showing_full_screen());
    draw_menu_backdrop();
}

// Keys 1 to 4 give the picture that scale at once, if its window fits the
// desktop: a window of that size, or in full screen the picture at that
// scale centred (and the window to come back to). Key 0 fills instead.
void choose_scale(int k)
{
    if (!window_scale_fits(k)) {
        snprintf(scale_refusal, sizeof scale_refusal, "%dx does not fit this desktop", k);
        scale_refusal_until_ns = monotonic_ns() + SCALE_REFUSAL_MS * NS_PER_MS;
        return;
    }
    scale_refusal[0] = '\0';
    const bool new_window = !showing_full_screen() && !window_has_scale_size(k);
    set_window_scale(k);
    if (new_window) {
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
            selected = (selected + OPTION_COUNT - 1) % OPTION_COUNT;
        } else if (scancode == KEY_DOWN) {
            selected = (selected + 1) % OPTION_COUNT;
        } else if (scancode == KEY_ENTER && selected == OPTION_BACK) {
            return;
        } else if (left || right) {
            if (selected == OPTION_MUSIC)
                left ? music_down() : music_up();
            else if (selected == OPTION_EFFECTS)
                left ? effects_down() : effects_up();
            else if (selected == OPTION_DISPLAY)
                switch_display_mode();
        } else if (selected == OPTION_DISPLAY && scancode >= KEY_1 && scancode <= KEY_4) {
            choose_scale(scancode - KEY_1 + 1);
        } else if (selected == OPTION_DISPLAY && scancode == KEY_0) {
            scale_refusal[0] = '\0';
            choose_fill();
        }
    }
}
