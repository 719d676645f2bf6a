// The fixed regions of the 640x480 picture, named once: the drawing code,
// the columns the screens hand to presenting and the tests all place things
// by them.
#pragma once

#include "platform/picture_rect.h"

// The playfield and its double frame (white outside, grey inside).
constexpr ScreenRect PLAYFIELD_AREA{230, 10, 300, 460};
constexpr ScreenRect PLAYFIELD_FRAME_OUTER{PLAYFIELD_AREA.x - 2, PLAYFIELD_AREA.y - 2,
                                           PLAYFIELD_AREA.w + 4, PLAYFIELD_AREA.h + 4};
constexpr ScreenRect PLAYFIELD_FRAME_INNER{PLAYFIELD_AREA.x - 1, PLAYFIELD_AREA.y - 1,
                                           PLAYFIELD_AREA.w + 2, PLAYFIELD_AREA.h + 2};

// The score panel and the per-kind quota panel below it; their backdrops
// are cut from the background one pixel further right (x 6).
constexpr int PANEL_BACKDROP_X = 6;
constexpr ScreenRect SCORE_PANEL{5, 10, 200, 45};
constexpr ScreenRect KINDS_PANEL{5, SCORE_PANEL.y + SCORE_PANEL.h + 10, 200, 240};
// The part of the kinds panel redrawn each frame: right of the icon column.
constexpr ScreenRect KINDS_COUNTERS{48, KINDS_PANEL.y + 2, 157, 238};
constexpr int KIND_ICON_X = 9;            // the icon column of the kinds panel
constexpr int KIND_ROW_SPACING_PX = 42;   // from one quota row to the next

// The menu's item area, the high-score table's area over it, and the
// options screen's and password prompt's areas, each restored from the
// background before it is drawn.
constexpr ScreenRect MENU_ITEMS_AREA{230, 210, 350, 250};
// The table is as wide as the line that says it could not be saved.
constexpr ScreenRect MENU_TABLE_AREA{10, 210, 620, 250};
constexpr int TABLE_NAME_X = 215;   // the table's name column
constexpr int TABLE_SCORE_X = 382;  // and its score column
constexpr ScreenRect OPTIONS_AREA{230, 220, 350, 240};
constexpr ScreenRect PASSWORD_AREA{230, 220, 300, 240};
constexpr int MENU_LABEL_X = 250;  // left edge of the menu's labels
constexpr int MENU_LABEL_Y = 220;  // top of the first label
constexpr int MENU_LABEL_GAP_PX = 3;  // between one label and the next
// The pointer beside the chosen item, in the menu and the options: a
// triangle this wide and tall, this far left of the item's label.
constexpr int POINTER_W = 9, POINTER_H = 11;
constexpr int POINTER_GAP_PX = 5;
// The top of a menu label, for the primary font's height.
constexpr int menu_label_y(int item, int font_h)
{
    return MENU_LABEL_Y + item * (font_h + MENU_LABEL_GAP_PX);
}

// The high-score table, in the menu's view and in the name entry: the
// header ("Name" at the name column, "Score"), a line under it, ten rows.
constexpr int TABLE_HEADER_Y = 210;
constexpr int TABLE_SCORE_HEADER_X = 370;
constexpr int TABLE_RULE_LEFT = 210, TABLE_RULE_RIGHT = 418;
constexpr int TABLE_FIRST_ROW_Y = 238;
constexpr int TABLE_ROW_SPACING_PX = 18;
constexpr int table_row_y(int row) { return TABLE_FIRST_ROW_Y + TABLE_ROW_SPACING_PX * row; }
// The name entry's prompt over the table.
constexpr int NAME_PROMPT_X = 160, NAME_PROMPT_Y = 180;

// The options: "Volume:" at the area's top, then a line per option.
constexpr int OPTIONS_ROW_SPACING_PX = 20;
constexpr int options_row_y(int row, int font_h)
{
    return OPTIONS_AREA.y + 2 + font_h + OPTIONS_ROW_SPACING_PX * row;
}
constexpr int OPTIONS_LABEL_X = 246;         // "Display:", "Back"
constexpr int OPTIONS_VOLUME_LABEL_X = 256;  // "Music :", "Effects:"
constexpr int VOLUME_BAR_X = 327;
constexpr int DISPLAY_WINDOWED_X = 322, DISPLAY_FULL_SCREEN_X = 430;
// The line under the options: the window's scale and its keys, or why a
// key did nothing; the frame around the display mode chosen.
constexpr int OPTIONS_NOTE_GAP_PX = 8;  // below the last option's row
// Under that line, in the built-in font: what the game could not take of
// the settings file, or why it is not kept; two lines at most.
constexpr int SETTINGS_NOTE_X = OPTIONS_AREA.x + 4;
constexpr int SETTINGS_NOTE_GAP_PX = 8;    // below the line above
constexpr int SETTINGS_NOTE_LINE_PX = 11;  // from one line's top to the next
constexpr int CHOICE_FRAME_PAD_PX = 2;

// The password prompt: its label where the menu's first label stands, the
// typed text after it, and the word for a wrong password.
constexpr int PASSWORD_LABEL_X = MENU_LABEL_X, PASSWORD_LABEL_Y = MENU_LABEL_Y;
constexpr int PASSWORD_TEXT_X = 335, PASSWORD_TEXT_Y = 221;
constexpr int PASSWORD_WRONG_X = 240;

// The score panel's two lines and the quota counters beside the icons.
constexpr int SCORE_TEXT_X = 12, SCORE_TEXT_Y = 14;
constexpr int EFFECT_CAPTION_X = 64;  // after "Effect:"
constexpr int COUNTER_TEXT_X = KINDS_COUNTERS.x;
constexpr int COUNTER_ROW_OFFSET_Y = 20;  // below the row's top
// The mark after a quota line (met, lost, one to spare): a square this big,
// this far after the line's longest text, its top this far below the line's.
constexpr int QUOTA_MARK_PX = 9;
constexpr int QUOTA_MARK_GAP_PX = 4;
constexpr int QUOTA_MARK_OFFSET_Y = 4;
constexpr int KIND_ICON_OFFSET_Y = 5;
// The top of quota row `row`'s counter line.
constexpr int counter_line_y(int row)
{
    return KINDS_PANEL.y + KIND_ROW_SPACING_PX * row + COUNTER_ROW_OFFSET_Y;
}
// The menu's hint, "F1: how to play": in the item area below the items,
// where nothing else is drawn, so the menu's frames redraw it with them.
constexpr int MENU_HINT_X = 250;
constexpr int MENU_HINT_BOTTOM = 454;  // the hint's lowest pixel row + 1
static_assert(MENU_HINT_BOTTOM <= MENU_ITEMS_AREA.y + MENU_ITEMS_AREA.h, "inside the item area");

// The middle of the playfield, where its overlays are centred.
constexpr int PLAYFIELD_CENTRE_X = PLAYFIELD_AREA.x + PLAYFIELD_AREA.w / 2;
// The top of the game-over picture (its password line under it) and of the
// won message.
constexpr int GAME_OVER_TOP = SCREEN_H_PX / 3;
// The game-over screen's offer to play again, this far under the password.
constexpr int REPLAY_HINT_GAP_PX = 6;
// "PAUSED", centred over the playfield at this row, how to go on under it.
constexpr int PAUSE_TEXT_Y = SCREEN_H_PX / 2 - 15;
constexpr int PAUSE_HINT_Y = PAUSE_TEXT_Y + 20;

// The level intro card: its lines stand over the playfield from this row;
// under them the level's heads, three to a row, the rows this far apart
// below the card's three lines.
constexpr int INTRO_CARD_TOP = 153;
constexpr int CARD_PREVIEW_X = 265;
constexpr int CARD_PREVIEW_SPACING_PX = 80;
constexpr int CARD_PREVIEWS_PER_ROW = 3;
constexpr int CARD_PREVIEW_FIRST_Y = 177;  // plus two lines of the card's font
constexpr int CARD_PREVIEW_ROW_SPACING_PX = 50;

// The block cursor after a text being typed (the password, a name).
constexpr int TEXT_CURSOR_W = 6;
// The name entry's field: as wide as the table's names, one line high.
constexpr int NAME_FIELD_W = 150;
constexpr int NAME_FIELD_H = 17;
// The table's line saying why it was not saved, under its rows, in the
// built-in font.
constexpr ScreenRect SAVE_FAILURE_LINE{20, 440, 600, 8};
// The menu's line saying that scores left waiting for the table's lock have
// been saved, bottom left, in the built-in font.
constexpr ScreenRect SAVED_LATER_LINE{20, 466, 200, 8};
// The version, right-aligned at the menu's foot.
constexpr int VERSION_RIGHT_X = SCREEN_W_PX - 10;
constexpr int VERSION_Y = SCREEN_H_PX - 17;

// The how-to-play page: two framed panels side by side under its title, a
// line at its foot.
constexpr ScreenRect HELP_LEFT_PANEL{5, 28, 313, 426};
constexpr ScreenRect HELP_RIGHT_PANEL{322, 28, 313, 426};
constexpr int HELP_TITLE_Y = 4;
constexpr int HELP_FOOT_Y = 459;

// Play's gun: it recoils this far as it fires, its muzzle flash centred
// over it (the flash is twice this wide).
constexpr int GUN_RECOIL_PX = 2;
constexpr int MUZZLE_HALF_W_PX = 5;

// The box that stands in for a missing picture: its text this far in.
constexpr int PLACEHOLDER_MARGIN_PX = 5;
constexpr int PLACEHOLDER_TEXT_Y = 45;
constexpr int PLACEHOLDER_H = 100;

// The credits' characters roll along this row.
constexpr int CREDIT_Y = 165;
// The credits: the banner at the top, two lines under it, three at the foot.
constexpr int CREDITS_BANNER_Y = 25;
constexpr int CREDITS_LINE_SPACING_PX = 15;
constexpr int CREDITS_FOOT_Y = 405;
