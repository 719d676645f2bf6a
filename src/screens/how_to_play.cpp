// The "How to play" page: drawn once over the whole screen in the style of
// the play screen's panels, shown until any key. The numbers it states come
// from the rules' own constants and the pictures from the kinds table.
#include "screens/how_to_play.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/screen.h"
#include "screens/look.h"
#include "screens/asset_loader.h"
#include "rules/level_flow.h"
#include "rules/level_table.h"
#include "platform/key_input.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"

const char* const HOW_TO_PLAY_HINT = "F1: how to play";

namespace {

// Each column is inset by this from its panel's left and right sides, and by 2 px less from its
// top. For example, a panel at x 10 and 200 px wide gives a column at x 19 that is 182 px wide.
constexpr int PANEL_PAD_PX = 9;
constexpr int KEY_COLUMN_W = 84;     // key names, then what they do
constexpr int PICTURE_COLUMN_W = 40; // power-up pictures, then their text
constexpr int GAP_PX = 7;            // between sections
// This kind's picture stands beside the sample quota text. The column moves down by the picture's
// height, not by that text.
constexpr int QUOTA_HEAD_KIND = BIMBOM_KIND;   // the head shown in the sample quota line

// The power-ups in the order the page lists them, as indexes of kinds.
constexpr int POWERUP_KINDS[] = {POINTS_KIND,    MINUS_POINTS_KIND, SPEED_UP_KIND,
                                  SPEED_DOWN_KIND, MACHINE_GUN_KIND, SMART_BOMB_KIND};

// The key name is drawn in peach at the column's left and is neither wrapped nor cut. Its text is
// wrapped in white starting KEY_COLUMN_W to the right.
struct KeyLine {
    const char* key;
    const char* does;
};

const KeyLine PLAY_KEYS[] = {
    {"Left, Right", "move the skewer"},
    {"Space", "fire the machine gun"},
    {"P", "pause; any key goes on"},
    {"S", "sound and music off or on"},
    {"Esc", "end the game"},
};

const KeyLine MENU_KEYS[] = {
    {"Up, Down", "choose"},
    {"Enter", "take it"},
    {"Left, Right", "volume, display (Options)"},
    {"1 to 4, 0", "scale, fill (on Display)"},
    {"Esc", "quit (from the main menu)"},
    {"F1", "this page"},
};

int column_x(const ScreenRect& p) { return p.x + PANEL_PAD_PX; }
int column_y(const ScreenRect& p) { return p.y + PANEL_PAD_PX - 2; }
int column_w(const ScreenRect& p) { return p.w - 2 * PANEL_PAD_PX; }
// This is the lowest y a column's text may end at, 2 px above the panel's bottom. draw_how_to_play
// compares each column's final y with it.
int column_end(const ScreenRect& p) { return p.y + p.h - 2; }

int line_h()
{
    // Adds one pixel of leading, so every wrapped line moves y by the font's height plus 1.
    return font_secondary_h + 1;
}

// Draws a text word by word in lines no wider than w; returns the y below it.
int draw_wrapped(BITMAP* target, const std::string& text, int x, int y, int w, int colour)
{
    // Words are split at each single space. Two spaces in a row give an empty word, which leaves a
    // double space in the line. An empty text draws nothing and returns y unchanged.
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        std::string longer = line.empty() ? word : line + " " + word;
        // A line is broken only once it already holds a word. A single word wider than w therefore
        // goes on a line of its own, past the width, rather than looping.
        if (!line.empty() && text_length(font_secondary, longer.c_str()) > w) {
            textout_ex(target, font_secondary, line.c_str(), x, y, colour, -1);
            y += line_h();
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty()) {
        textout_ex(target, font_secondary, line.c_str(), x, y, colour, -1);
        y += line_h();
    }
    return y;
}

// The background under a 50 % black veil, framed as the play screen's panels.
void draw_panel(BITMAP* target, const ScreenRect& p)
{
    // The blender's alpha of 128 makes the black fill half covering. Solid mode is restored before
    // the frames, or they would be blended as well.
    set_trans_blender(255, 255, 255, 128);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rectfill(target, p.x, p.y, p.x + p.w - 1, p.y + p.h - 1, col_black);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    // Draws a white frame one pixel inside the grey outer one.
    rect(target, p.x + 1, p.y + 1, p.x + p.w - 2, p.y + p.h - 2, col_white);
    rect(target, p.x, p.y, p.x + p.w - 1, p.y + p.h - 1, col_frame_grey());
}

int draw_heading(BITMAP* target, const char* text, int x, int y)
{
    textout_ex(target, font_primary, text, x, y, col_peach, -1);
    // The next line starts 2 px below the heading's font height.
    return y + font_primary_h + 2;
}

// A key line is as tall as its wrapped text. The key name takes only that text's first line.
int draw_keys(BITMAP* target, const KeyLine* lines, int count, int x, int y, int w)
{
    for (int i = 0; i < count; ++i) {
        textout_ex(target, font_secondary, lines[i].key, x, y, col_peach, -1);
        y = draw_wrapped(target, lines[i].does, x + KEY_COLUMN_W, y, w - KEY_COLUMN_W, col_white);
    }
    return y;
}

// Keys, the skewer and the passwords; returns the y below the last line.
int draw_left_column(BITMAP* target, int x, int y, int w)
{
    // Each call returns the y below what it drew, so the order of the calls is the order on the
    // page. GAP_PX is added after each section but the last.
    y = draw_heading(target, "Keys in play", x, y);
    y = draw_keys(target, PLAY_KEYS, sizeof PLAY_KEYS / sizeof PLAY_KEYS[0], x, y, w);
    y = draw_wrapped(target, "Leaving the window pauses too.", x, y, w, col_white)
        + GAP_PX;
    y = draw_heading(target, "Keys in the menus", x, y);
    y = draw_keys(target, MENU_KEYS, sizeof MENU_KEYS / sizeof MENU_KEYS[0], x, y, w) + GAP_PX;
    y = draw_heading(target, "The skewer", x, y);
    y = draw_wrapped(target,
                     "Heads meeting the tip slide on; the fourth scores the skewer: runs "
                     "of equal heads score 3, 9, 27 or 81 for 1 to 4.",
                     x, y, w, col_white) + GAP_PX;
    y = draw_heading(target, "Passwords", x, y);
    y = draw_wrapped(target,
                     "Each card shows its level's password; type it under \"Password\" to "
                     "start there.",
                     x, y, w, col_white) + GAP_PX;
    y = draw_heading(target, "Bonus levels", x, y);
    char bonus[160];
    // snprintf cuts the text to what fits in the 160-byte buffer rather than overrunning it.
    snprintf(bonus, sizeof bonus,
             "Over %d points as a level is won: a %d s bonus level; over %d: a %d s one.",
             PIMMET_BONUS_SCORE, PIMMET_LEVEL_SECONDS, SKARVEL_BONUS_SCORE, SKARVEL_LEVEL_SECONDS);
    return draw_wrapped(target, bonus, x, y, w, col_white);
}

// A counter line as the quota panel draws it, and what its colour means.
int draw_sample_line(BITMAP* target, const char* counter, int colour, const char* meaning, int x,
                     int y, int w)
{
    textout_ex(target, font_secondary, counter, x, y, colour, -1);
    // The text starts 6 px past the counter's width and wraps in what is left. For example, a
    // counter 60 px wide starts the text at x + 66 with w - 66 to wrap in.
    int indent = text_length(font_secondary, counter) + 6;
    return draw_wrapped(target, meaning, x + indent, y, w - indent, col_white);
}

// The quota panel and the power-ups; returns the y below the last line.
int draw_right_column(BITMAP* target, int x, int y, int w)
{
    y = draw_heading(target, "The quota panel", x, y);
    BITMAP* head = kind_pictures[QUOTA_HEAD_KIND].image;
    draw_sprite(target, head, x, y);
    // The y returned by these two lines is used only to place the second line. The column itself
    // moves down by the picture's height plus 2.
    int beside = draw_wrapped(target, "Dead:02/06 Left:05", x + PICTURE_COLUMN_W, y + 3,
                              w - PICTURE_COLUMN_W, col_white);
    draw_wrapped(target, "One line for each kind of head.", x + PICTURE_COLUMN_W, beside,
                 w - PICTURE_COLUMN_W, col_white);
    y += head->h + 2;
    y = draw_wrapped(target,
                     "Dead: caught or shot, of those needed. Left: yet to come (not those "
                     "falling).",
                     x, y, w, col_white);
    // These counters are drawn in the colours the quota panel uses for each state.
    y = draw_sample_line(target, "Dead:06/06", col_green, "green: enough", x, y, w);
    y = draw_sample_line(target, "Dead:02/06", col_red, "red: too few left, lost", x, y, w);
    y = draw_wrapped(target,
                     "Blinking: one to spare. All green when none is left wins the level.",
                     x, y, w, col_white) + GAP_PX;

    y = draw_heading(target, "Power-ups", x, y);
    // Entry i is the text for POWERUP_KINDS[i]. The seconds come from whole-number division of
    // ticks, so any part of a second is dropped.
    char does[6][128];
    snprintf(does[0], sizeof does[0], "%d points more", PICKUP_POINTS);
    snprintf(does[1], sizeof does[1], "%d points less", PICKUP_POINTS);
    snprintf(does[2], sizeof does[2], "faster for %d s",
             SPEED_EFFECT_TICKS / TICKS_PER_SECOND);
    snprintf(does[3], sizeof does[3], "slower for %d s",
             SPEED_EFFECT_TICKS / TICKS_PER_SECOND);
    snprintf(does[4], sizeof does[4],
             "scores the skewer's heads, then for %d s Space shoots (%d points a "
             "hit); nothing is caught",
             GUN_EFFECT_TICKS / TICKS_PER_SECOND, KILL_POINTS);
    snprintf(does[5], sizeof does[5], "every head in play is destroyed, %d points each",
             KILL_POINTS);
    int text_x = x + PICTURE_COLUMN_W, text_w = w - PICTURE_COLUMN_W;
    // Six is the number of entries in both POWERUP_KINDS and does.
    for (int i = 0; i < 6; ++i) {
        const ObjectKind& kind = kinds[POWERUP_KINDS[i]];
        BITMAP* picture = kind_pictures[POWERUP_KINDS[i]].image;
        draw_sprite(target, picture, x, y);
        // The name leads its text, in peach over the white.
        std::string text = std::string(kind.name) + ": " + does[i];
        int below = draw_wrapped(target, text, text_x, y, text_w, col_white);
        // The same font, text and origin put each peach glyph exactly over its white one. This
        // lets the name wrap as part of the whole text.
        textout_ex(target, font_secondary, kind.name, text_x, y, col_peach, -1);
        // The next row starts below whichever is lower: the wrapped text, or the picture plus 1
        // px.
        y = std::max(below, y + picture->h + 1);
    }
    return draw_wrapped(target, "A new effect ends the one running.", x, y, w, col_white);
}

}  // namespace

void draw_how_to_play_hint(BITMAP* target)
{
    // The hint's top is placed one font height above MENU_HINT_BOTTOM, so the text's bottom sits
    // on that line.
    textout_ex(target, font_secondary, HOW_TO_PLAY_HINT, MENU_HINT_X,
               MENU_HINT_BOTTOM - font_secondary_h, col_white, -1);
}

bool draw_how_to_play(BITMAP* target)
{
    // The background is copied at its own size, covering the screen-sized target before the panels
    // veil it.
    blit(img_background, target, 0, 0, 0, 0, img_background->w, img_background->h);
    textout_centre_ex(target, font_primary, "How to play", target->w / 2, HELP_TITLE_Y, col_peach, -1);
    draw_panel(target, HELP_LEFT_PANEL);
    draw_panel(target, HELP_RIGHT_PANEL);
    int left_bottom = draw_left_column(target, column_x(HELP_LEFT_PANEL), column_y(HELP_LEFT_PANEL),
                                       column_w(HELP_LEFT_PANEL));
    int right_bottom = draw_right_column(target, column_x(HELP_RIGHT_PANEL), column_y(HELP_RIGHT_PANEL),
                                         column_w(HELP_RIGHT_PANEL));
    textout_centre_ex(target, font_secondary, "Any key: back to the menu", target->w / 2, HELP_FOOT_Y,
                      col_peach, -1);
    // Text that runs past its panel is still drawn. Only the return value reports it.
    return left_bottom <= column_end(HELP_LEFT_PANEL) && right_bottom <= column_end(HELP_RIGHT_PANEL);
}

void show_how_to_play()
{
    // The page is drawn once onto the hidden page and then shown. Nothing is redrawn while it
    // waits.
    draw_how_to_play(draw_page);
    flip_page();
    // F1 held past its auto-repeat would close the page at once.
    wait_for_key_release(KEY_F1);
    // This drops keys already queued, such as F1's own press and its repeats, so that only a new
    // key closes the page.
    clear_keybuf();
    read_key_unless_closing();
}
