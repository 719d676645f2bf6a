// The main menu: items, the pulse highlight, the S key, the table view.
// The game's flow calls run_main_menu, which returns the player's choice,
// and runs what the choice leads to.
#include "screens/main_menu.h"

#include <allegro.h>

#include "platform/pacing.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "store/high_scores.h"
#include "screens/high_score_entry.h"
#include "screens/how_to_play.h"
#include "platform/key_input.h"
#include "sound/audio.h"
#include "store/kept_settings.h"

const char* const SAVED_LATER_TEXT = "Scores saved now";

const char* const MENU_ITEMS[MENU_ITEM_COUNT] = {"New Game", "Password", "High Scores",
                                                 "Options", "Exit"};

namespace {

// The light end of the pulse, a pale cream-yellow.
constexpr int PULSE_LIGHT_RED = 255, PULSE_LIGHT_GREEN = 250, PULSE_LIGHT_BLUE = 150;

void restore_background(BITMAP* page, const ScreenRect& area)
{
    blit(img_background, page, area.x, area.y, area.x, area.y, area.w, area.h);
}

int item_y(int item)
{
    return menu_label_y(item, font_primary_h);
}

// The strip of the item area that one item's label is drawn in.
ScreenRect item_line(int item)
{
    return {MENU_ITEMS_AREA.x, item_y(item), MENU_ITEMS_AREA.w, font_primary_h};
}

void draw_item(int item, int colour, bool chosen)
{
    textout_ex(draw_page, font_primary, MENU_ITEMS[item], MENU_LABEL_X, item_y(item), colour, -1);
    if (chosen)
        draw_pointer(draw_page, MENU_LABEL_X, item_y(item), font_primary_h);
}

void draw_items(int selected, const HighlightPulse& pulse)
{
    for (int i = 0; i < MENU_ITEM_COUNT; ++i)
        draw_item(i, (i == selected) ? pulse_colour(pulse) : col_peach, i == selected);
}

}  // namespace

void draw_pointer(BITMAP* target, int label_x, int label_y, int font_h)
{
    const int right = label_x - POINTER_GAP_PX;
    const int left = right - POINTER_W + 1;
    const int top = label_y + (font_h - POINTER_H) / 2;
    const int middle = top + POINTER_H / 2;
    triangle(target, left - 1, top - 2, left - 1, top + POINTER_H + 1, right + 2, middle, col_black);
    triangle(target, left, top, left, top + POINTER_H - 1, right, middle, col_white);
}

void reset_pulse(HighlightPulse& pulse)
{
    pulse = HighlightPulse{};
}

// Towards the light end over the first half of the period, back to peach
// over the second: each channel moves in a straight line between the two.
void advance_pulse(HighlightPulse& pulse)
{
    pulse.frame = (pulse.frame + 1) % pulse.period;
    const int half = pulse.period / 2;
    const int along = (pulse.frame <= half) ? pulse.frame : pulse.period - pulse.frame;
    auto between = [&](int peach, int light) { return peach + (light - peach) * along / half; };
    pulse.red = between(PEACH_RED, PULSE_LIGHT_RED);
    pulse.green = between(PEACH_GREEN, PULSE_LIGHT_GREEN);
    pulse.blue = between(PEACH_BLUE, PULSE_LIGHT_BLUE);
}

int pulse_colour(const HighlightPulse& pulse)
{
    return makecol(pulse.red, pulse.green, pulse.blue);
}

void draw_high_score_header()
{
    textout_ex(draw_page, font_primary, "Name", TABLE_NAME_X, TABLE_HEADER_Y, col_peach, -1);
    textout_ex(draw_page, font_primary, "Score", TABLE_SCORE_HEADER_X, TABLE_HEADER_Y, col_peach, -1);
    int rule_y = TABLE_HEADER_Y + 2 + font_primary_h;
    fastline(draw_page, TABLE_RULE_LEFT, rule_y, TABLE_RULE_RIGHT, rule_y, col_peach);
}

// Scores left waiting for the table's lock were saved meanwhile: the
// player is told on both pages, until the menu is drawn anew.
void tell_later_save()
{
    const ScreenRect& r = SAVED_LATER_LINE;
    for (BITMAP* page : {page_a, page_b}) {
        restore_background(page, r);
        textout_fitting(page, font, SAVED_LATER_TEXT, r.x, r.y, col_green, r.w);
    }
    present_whole_pages_next();
}

void draw_save_failure()
{
    const std::string failure = high_score_save_failure();
    if (!failure.empty())
        textout_fitting(draw_page, font, failure.c_str(), SAVE_FAILURE_LINE.x, SAVE_FAILURE_LINE.y, col_red,
                        SAVE_FAILURE_LINE.w);
}

// Shows the table until any key, then wipes it from the page it is on.
void show_high_score_table()
{
    restore_background(draw_page, MENU_TABLE_AREA);
    draw_high_score_table();
    flip_page();
    read_key_unless_closing();
    restore_background(draw_page == page_a ? page_b : page_a, MENU_TABLE_AREA);
}

void show_table_after_entry(int marked)
{
    draw_menu_backdrop();
    draw_high_score_table(marked);
    flip_page();
    read_key_unless_closing();
}

void draw_high_score_table(int marked)
{
    draw_high_score_header();
    draw_save_failure();
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        int colour = (i == marked) ? col_peach : (i == 0) ? col_green : col_white;
        int y = table_row_y(i);
        if (i == marked)
            draw_pointer(draw_page, TABLE_NAME_X, y, font_secondary_h);
        textout_fitting(draw_page, font_secondary, high_scores[i].name, TABLE_NAME_X, y, colour,
                        NAME_FIELD_W);
        textprintf_ex(draw_page, font_secondary, TABLE_SCORE_X, y, colour, -1, "%d", high_scores[i].score);
    }
}

void draw_menu_backdrop()
{
    present_whole_pages_next();
    blit(img_background, page_a, 0, 0, 0, 0, img_background->w, img_background->h);
    masked_blit(img_title, page_a, 0, 0, (SCREEN_W_PX - img_title->w) / 2, 0,
                img_title->w, img_title->h);
    textprintf_right_ex(page_a, font_secondary, VERSION_RIGHT_X, VERSION_Y, col_white,
                        -1, "Ver. %s", VERSION_TEXT);
    blit(page_a, page_b, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void enter_main_menu()
{
    start_music(music_menu);
    draw_menu_backdrop();
    clear_keybuf();
}

MenuChoice run_main_menu(int& selected)
{
    HighlightPulse pulse;
    reset_pulse(pulse);

    // The pulse changes only the selected label: once both pages hold the
    // whole menu as it is now, a frame draws and compares that line alone.
    // Any key, or a backdrop drawn anew, has both pages drawn whole again.
    constexpr int PAGES = 2;
    int whole_frames_due = PAGES;
    for (;;) {
        while (!keypressed()) {
            // The close button is the player's "Exit".
            if (close_requested)
                return MENU_QUIT;
            if (take_switch_in()) {
                draw_menu_backdrop();
                whole_frames_due = PAGES;
            }
            if (take_later_save()) {
                tell_later_save();
                whole_frames_due = PAGES;
            }
            advance_pulse(pulse);
            if (whole_frames_due > 0) {
                restore_background(draw_page, MENU_ITEMS_AREA);
                draw_items(selected, pulse);
                draw_how_to_play_hint(draw_page);
                flip_page(MENU_ITEMS_AREA);
                --whole_frames_due;
            } else {
                ScreenRect line = item_line(selected);
                restore_background(draw_page, line);
                draw_item(selected, pulse_colour(pulse), true);
                flip_page(line);
            }
            rest(FRAME_REST_MS);
        }
        whole_frames_due = PAGES;
        switch (readkey() >> 8) {
        case KEY_UP:
            selected = (selected + MENU_ITEM_COUNT - 1) % MENU_ITEM_COUNT;
            break;
        case KEY_DOWN:
            selected = (selected + 1) % MENU_ITEM_COUNT;
            break;
        case KEY_ENTER:
            return static_cast<MenuChoice>(selected);
        case KEY_S:
            switch_sound_and_keep();
            break;
        case KEY_F1:
            return MENU_HELP;
        case KEY_ESC:
            return MENU_QUIT;
        default:
            break;
        }
    }
}
