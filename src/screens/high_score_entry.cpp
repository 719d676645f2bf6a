// The name entry screen: the table with the new score in its row and an
// edit field with a block cursor. Called by the game's flow at its end.
#include "screens/high_score_entry.h"

#include <allegro.h>

#include <cstdio>

#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "store/high_scores.h"
#include "platform/key_input.h"
#include "screens/main_menu.h"
#include "rules/world.h"

namespace {

constexpr int NAME_X = TABLE_NAME_X, SCORE_X = TABLE_SCORE_X;

int row_y(int i)
{
    return table_row_y(i);
}

// The table as it will be: the rows from the position on shown one lower.
void draw_table(int position)
{
    blit(img_background, draw_page, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    textout_ex(draw_page, font_secondary, "You made a highscore! Enter your name:", NAME_PROMPT_X, NAME_PROMPT_Y,
               col_peach, -1);
    draw_high_score_header();
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        if (i == position) {
            textprintf_ex(draw_page, font_secondary, SCORE_X, row_y(i), col_green, -1, "%d", world.score);
            continue;
        }
        const HighScoreEntry& row = high_scores[i < position ? i : i - 1];
        textout_fitting(draw_page, font_secondary, row.name, NAME_X, row_y(i), col_white,
                        NAME_FIELD_W);
        textprintf_ex(draw_page, font_secondary, SCORE_X, row_y(i), col_white, -1, "%d",
                      row.score);
    }
    draw_save_failure();
    BITMAP* other = (draw_page == page_a) ? page_b : page_a;
    blit(draw_page, other, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void draw_field(const char* name, int y)
{
    blit(img_background, draw_page, NAME_X, y, NAME_X, y, NAME_FIELD_W, NAME_FIELD_H);
    textout_ex(draw_page, font_secondary, name, NAME_X, y, col_green, -1);
    int w = text_length(font_secondary, name);
    rectfill(draw_page, NAME_X + w, y + 2, NAME_X + TEXT_CURSOR_W - 1 + w, y + font_secondary_h - 4, col_green);
    flip_page();
}

}  // namespace

void add_name_char(char* name, int& length, int c)
{
    if (length >= ENTRY_NAME_MAX_CHARS || c < 33 || c > 126)
        return;
    name[length] = static_cast<char>(c);
    name[length + 1] = '\0';
    // The name and its cursor stay inside the field that each frame erases.
    if (text_length(font_secondary, name) + TEXT_CURSOR_W > NAME_FIELD_W)
        name[length] = '\0';
    else
        ++length;
}

HighScoreEntry enter_high_score(int position)
{
    wait_for_enter_release();
    char name[ENTRY_NAME_MAX_CHARS + 1] = "";
    int length = 0;
    clear_keybuf();
    draw_table(position);
    for (;;) {
        draw_field(name, row_y(position));
        int scancode = edit_line_key(name, length, add_name_char);
        if (scancode < 0 || scancode == KEY_ENTER)
            break;  // a closing window keeps the name typed so far
    }
    HighScoreEntry row = {"", world.score};
    snprintf(row.name, HIGH_SCORE_NAME_SIZE, "%s", name);
    return row;
}
