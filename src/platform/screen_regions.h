// The fixed regions of the 640x480 picture, named once: the drawing code,
// the presenting of changed regions and the tests all place things by them.
#pragma once

// A rectangle of the picture, in picture pixels: left, top, width, height.
struct ScreenRect {
    int x, y, w, h;
    constexpr int right() const { return x + w - 1; }   // last column, inclusive
    constexpr int bottom() const { return y + h - 1; }  // last row, inclusive
    constexpr bool contains(int px, int py) const
    {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// The picture the game draws, whatever the scale it is shown at.
constexpr int SCREEN_W_PX = 640;
constexpr int SCREEN_H_PX = 480;
constexpr ScreenRect SCREEN_AREA{0, 0, SCREEN_W_PX, SCREEN_H_PX};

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
// The menu's hint, "F1: how to play": in the item area below the items,
// where nothing else is drawn, so the menu's frames redraw it with them.
constexpr int MENU_HINT_X = 250;
constexpr int MENU_HINT_BOTTOM = 454;  // the hint's lowest pixel row + 1
static_assert(MENU_HINT_BOTTOM <= MENU_ITEMS_AREA.y + MENU_ITEMS_AREA.h, "inside the item area");

// The level intro card: its lines stand over the playfield from this row.
constexpr int INTRO_CARD_TOP = 153;
