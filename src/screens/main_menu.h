// The main menu, its pulsing highlight (shared with the options screen) and
// the high-score table view.
#pragma once

#include "platform/pacing.h"
#include "platform/screen.h"

#include "screens/look.h"

constexpr int PULSE_PERIOD_MS = 1600;  // one peach-to-cream-and-back cycle of the highlight

// The chosen item's letters: peach, brightening to a light cream over half
// the period and back. Both ends, and all between, are at least as light as
// the peach of the other items, so the choice reads as well as they do.
struct HighlightPulse {
    int red = PEACH_RED, green = PEACH_GREEN, blue = PEACH_BLUE;
    int frame = 0;
    int period = PULSE_PERIOD_MS / FRAME_REST_MS;  // frames per cycle
};

constexpr int MENU_ITEM_COUNT = 5;
extern const char* const MENU_ITEMS[MENU_ITEM_COUNT];

// The pointer beside the chosen item: a white triangle outlined in black,
// at full contrast whatever the pulse's phase, left of a label at (label_x,
// label_y) of a line font_h high.
void draw_pointer(BITMAP* target, int label_x, int label_y, int font_h);

void reset_pulse(HighlightPulse& pulse);
void advance_pulse(HighlightPulse& pulse);
int pulse_colour(const HighlightPulse& pulse);

// What the player took in the menu: an item (in the menu's order), the
// how-to-play page (F1), or leaving (Exit, Esc, the close button).
enum MenuChoice {
    MENU_NEW_GAME,
    MENU_PASSWORD,
    MENU_HIGH_SCORES,
    MENU_OPTIONS,
    MENU_EXIT,
    MENU_HELP,
    MENU_QUIT = MENU_EXIT,
};
// The menu as a game ends or the game starts: its tune from the start, its
// backdrop on both pages, no key waiting.
void enter_main_menu();
// Runs the menu until the player takes a choice; `selected` is the item
// chosen, kept by the caller between runs.
MenuChoice run_main_menu(int& selected);
// The title over the background, on both pages; the menu's items are drawn
// over it frame by frame.
void draw_menu_backdrop();
// The table's header and the line under it on draw_page; the name entry
// shares this layout.
void draw_high_score_header();
// One line under the table, only while the last save failed: why.
void draw_save_failure();
// Shows the table over the menu's backdrop until any key, with the line
// saying why it was not saved when the last save failed; then wipes it.
void show_high_score_table();
// After a name was entered: the table over the menu's backdrop, the new row
// marked, until any key.
void show_table_after_entry(int marked);
// Draws the table header, line and rows on draw_page (row 0 green, the
// marked row peach with the pointer beside it; -1 marks none).
void draw_high_score_table(int marked = -1);
