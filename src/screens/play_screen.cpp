// Draws the play screen each frame from the world, and the overlays the
// game's flow shows over it (the card, the game over, the won message).
// Drawing changes nothing but the pages.
#include "screens/play_screen.h"

#include <initializer_list>

#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"

#include "screens/asset_loader.h"
#include "rules/kinds.h"
#include "rules/world.h"

// This keeps playfield_buffer, created at PLAYFIELD_W by PLAYFIELD_H, blitting exactly onto
// PLAYFIELD_AREA.
static_assert(PLAYFIELD_AREA.w == PLAYFIELD_W && PLAYFIELD_AREA.h == PLAYFIELD_H,
              "the playfield on screen is the rules' playfield");

// While nonzero, compose_playfield turns the whole field white.
int bomb_flash = 0;
const char* const REPLAY_HINT = "R: play this level again";

namespace {

// The furthest each quarter of a burst moves, both across and down or up.
constexpr int BURST_SPREAD_PX = 30;

// The picture of the skewer in its mode.
BITMAP* skewer_picture()
{
    return world.skewer.mode == SKEWER_GUN ? img_gun : img_skewer;
}

// The drawing order sets what covers what: backdrop, skewer, bursts, falling heads, skewered
// heads, so skewered heads lie over falling ones and a bomb flash covers everything.
void compose_playfield()
{
    BITMAP* field = playfield_buffer;
    blit(playfield_backdrop, field, 0, 0, 0, 0, PLAYFIELD_W, PLAYFIELD_H);
    int sx = static_cast<int>(world.skewer.x);
    int sy = static_cast<int>(world.skewer.y);
    // With gun_cooldown % 4 > 0, three of every four cooldown values show the recoil and flash;
    // counting down from 8, 7, 6 and 5 recoil, then 4 does not.
    if (world.skewer.mode == SKEWER_GUN && world.skewer.gun_cooldown % 4 > 0) {
        draw_sprite(field, skewer_picture(), sx, sy + GUN_RECOIL_PX);
        // The flash is centred on the skewer's middle and sits just above its unrecoiled top.
        draw_sprite(field, img_muzzleflash, sx + world.skewer.w / 2 - MUZZLE_HALF_W_PX,
                    sy - img_muzzleflash->h);
    } else {
        draw_sprite(field, skewer_picture(), sx, sy);
    }
    // Bursts are drawn from the last index down, so a lower index lands on top.
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (burst_active(world.bursts[i]))
            draw_burst(world.bursts[i], field);
    }
    for (const FallingObject& object : world.falling) {
        if (object.active)
            draw_sprite(field, kind_picture(object.kind), static_cast<int>(object.x),
                        static_cast<int>(object.y));
    }
    for (int i = 0; i < world.skewered_count; ++i)
        draw_sprite(field, kind_picture(world.skewered[i].kind, true), static_cast<int>(world.skewered[i].x),
                    static_cast<int>(world.skewered[i].y));
    if (bomb_flash != 0)
        clear_to_color(field, col_white);
}

// Fills a memory bitmap with the background's rectangle at (sx, sy) under a
// 50 % black veil; the translucent drawing mode is already set.
void veil_background(BITMAP* target, int sx, int sy)
{
    // The rectfill runs in the translucent mode that make_play_panels sets, so it darkens the
    // copied background instead of covering it.
    blit(img_background, target, sx, sy, 0, 0, target->w, target->h);
    rectfill(target, 0, 0, target->w, target->h, col_black);
}

// A two-pixel frame: grey on the bitmap's edge, white one pixel inside it.
void frame_panel(BITMAP* panel)
{
    rect(panel, 1, 1, panel->w - 2, panel->h - 2, col_white);
    rect(panel, 0, 0, panel->w - 1, panel->h - 1, col_frame_grey());
}

// "PASSWORD:" in white and the password in green, 3 px apart, the pair
// centred on the span from left, width pixels wide.
void draw_password_line(int left, int width, int y, const char* password)
{
    int l1 = text_length(font_secondary, "PASSWORD:");
    int l2 = text_length(font_secondary, password);
    // The label starts at left + (width − l1 − l2)/2, so the password, at left + 3 + (width + l1 −
    // l2)/2, starts 3 px after the label's end; for example, width 300, l1 80 and l2 60 put the
    // label at left + 80 and the password at left + 163.
    textout_ex(draw_page, font_secondary, "PASSWORD:", left + (width - l1 - l2) / 2, y, col_white,
               -1);
    textprintf_ex(draw_page, font_secondary, left + 3 + (width + l1 - l2) / 2, y, col_green, -1,
                  "%s", password);
}

}  // namespace

void draw_intro_card()
{
    int h = font_secondary_h;
    // The kinds panel and its icons go on both pages so the flip shows the same panel; the card's
    // text goes on draw_page only.
    for (BITMAP* page : {page_a, page_b}) {
        blit(panel_kinds, page, 0, 0, PANEL_X, panel_kinds_y, panel_kinds->w, panel_kinds->h);
        for (int i = 0; i < world.current_level.row_count; ++i)
            draw_sprite(page, kind_picture(world.current_level.rows[i].kind), KIND_ICON_X,
                        panel_kinds_y + KIND_ROW_SPACING_PX * i + KIND_ICON_OFFSET_Y);
    }
    draw_counter_lines();
    const int centre = PLAYFIELD_CENTRE_X;
    // A level with power-ups suppressed is titled "BONUS LEVEL" instead of its two-digit number,
    // level_index + 1.
    if (world.powerups_suppressed)
        textout_centre_ex(draw_page, font_secondary, "BONUS LEVEL", centre, INTRO_CARD_TOP, col_peach, -1);
    else
        textprintf_centre_ex(draw_page, font_secondary, centre, INTRO_CARD_TOP, col_peach, -1, "LEVEL %02d",
                             world.level_index + 1);
    textout_centre_ex(draw_page, font_secondary, world.current_level.caption, centre, h + INTRO_CARD_TOP + 2, col_white,
                      -1);
    draw_password_line(PLAYFIELD_X, PLAYFIELD_W, 2 * h + INTRO_CARD_TOP + 4, world.current_level.password);
    for (int i = 0; i < world.current_level.row_count; ++i) {
        const ObjectKind* kind = world.current_level.rows[i].kind;
        // Previews run three to a row; i = 4 gives column 1 and row 1, so x = CARD_PREVIEW_X + 80
        // and y is CARD_PREVIEW_ROW_SPACING_PX lower than the first row.
        int x = CARD_PREVIEW_X + CARD_PREVIEW_SPACING_PX * (i % CARD_PREVIEWS_PER_ROW);
        int y = 2 * h + CARD_PREVIEW_FIRST_Y + CARD_PREVIEW_ROW_SPACING_PX * (i / CARD_PREVIEWS_PER_ROW);
        draw_sprite(draw_page, kind_picture(kind), x, y);
        // A renamed head's name is cut to its slot, clear of its neighbour.
        textout_fitting(draw_page, font, kind->name, x, y + kind_picture(kind)->h + 1, col_white,
                        CARD_PREVIEW_SPACING_PX);
    }
}

void draw_game_over()
{
    int y = GAME_OVER_TOP;
    // Unlike the card, the picture, the password and the hint are centred on the whole screen
    // rather than on the playfield.
    masked_blit(img_lose, draw_page, 0, 0, (SCREEN_W_PX - img_lose->w) / 2, y, img_lose->w,
                img_lose->h);
    y += img_lose->h + 2;
    draw_password_line(0, SCREEN_W_PX, y, world.current_level.password);
    textout_centre_ex(draw_page, font_secondary, REPLAY_HINT, SCREEN_W_PX / 2,
                      y + font_secondary_h + REPLAY_HINT_GAP_PX, col_white, -1);
}

void draw_won_message()
{
    textout_centre_ex(draw_page, font_primary, "Just a second...", PLAYFIELD_CENTRE_X, GAME_OVER_TOP, col_white, -1);
}

void hand_play_columns_to_presenting()
{
    // The outer frame is 304 px wide from x = 228, so the band is 76 and the edges are 228, 304,
    // 380, 456 and 532: five edges bounding four columns.
    constexpr int FIELD_BAND_W = PLAYFIELD_FRAME_OUTER.w / 4;
    constexpr int EDGES[] = {PLAYFIELD_FRAME_OUTER.x,
                             PLAYFIELD_FRAME_OUTER.x + FIELD_BAND_W,
                             PLAYFIELD_FRAME_OUTER.x + 2 * FIELD_BAND_W,
                             PLAYFIELD_FRAME_OUTER.x + 3 * FIELD_BAND_W,
                             PLAYFIELD_FRAME_OUTER.x + PLAYFIELD_FRAME_OUTER.w};
    set_compare_columns(EDGES, static_cast<int>(sizeof EDGES / sizeof EDGES[0]));
}

void make_play_panels()
{
    // The bitmaps are made once and kept for every frame after.
    playfield_buffer = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
    playfield_backdrop = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
    panel_kinds = create_bitmap(KINDS_PANEL.w, KINDS_PANEL.h);
    panel_top = create_bitmap(SCORE_PANEL.w, SCORE_PANEL.h);
    // The translucent mode set here lets veil_background blend black at 128 of 255; solid mode is
    // restored before the frames are drawn, or their rects would blend too.
    set_trans_blender(255, 255, 255, 128);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    veil_background(playfield_backdrop, PLAYFIELD_X, PLAYFIELD_Y);
    veil_background(panel_top, PANEL_BACKDROP_X, SCORE_PANEL.y);
    veil_background(panel_kinds, PANEL_BACKDROP_X, KINDS_PANEL.y);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    frame_panel(panel_top);
    frame_panel(panel_kinds);
    // The card and the frame place the kinds panel by this variable, not by KINDS_PANEL directly.
    panel_kinds_y = KINDS_PANEL.y;
}

void draw_play_frame()
{
    present_whole_pages_next();
    // Everything is drawn on page_a and then copied whole to page_b, so both pages carry the
    // static layout that each frame's layers are drawn over.
    blit(img_background, page_a, 0, 0, 0, 0, img_background->w, img_background->h);
    blit(panel_kinds, page_a, 0, 0, PANEL_X, panel_kinds_y, panel_kinds->w, panel_kinds->h);
    for (int i = 0; i < world.current_level.row_count; ++i)
        draw_sprite(page_a, kind_picture(world.current_level.rows[i].kind), KIND_ICON_X,
                    panel_kinds_y + KIND_ICON_OFFSET_Y + KIND_ROW_SPACING_PX * i);
    const ScreenRect& outer = PLAYFIELD_FRAME_OUTER;
    const ScreenRect& inner = PLAYFIELD_FRAME_INNER;
    rect(page_a, outer.x, outer.y, outer.right(), outer.bottom(), col_white);
    rect(page_a, inner.x, inner.y, inner.right(), inner.bottom(), col_frame_grey());
    blit(page_a, page_b, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void draw_score_panel()
{
    blit(panel_top, draw_page, 0, 0, SCORE_PANEL.x, SCORE_PANEL.y, panel_top->w, panel_top->h);
    print_text(draw_page, font_secondary, SCORE_TEXT_X, SCORE_TEXT_Y, col_white, "Score: %d", world.score);
    int y = SCORE_TEXT_Y + font_secondary_h + 3;
    // A running level timer takes the second line in whole seconds, truncated, so a timer one tick
    // short of three seconds shows 2; the early return means the effect line shows only when the
    // timer is 0 or below.
    if (world.level_timer > 0) {
        print_text(draw_page, font_secondary, SCORE_TEXT_X, y, col_white, "Time Left: %d",
                   world.level_timer / TICKS_PER_SECOND);
        return;
    }
    textout_ex(draw_page, font_secondary, "Effect:", SCORE_TEXT_X, y, col_white, -1);
    if (world.skewer.effect_timer > 0 && effect_caption_visible(world.skewer.effect_timer)) {
        // The effect's sign picks the colour: −1 red, 1 green, anything else white.
        int colour = world.skewer.effect_sign == -1 ? col_red
                     : world.skewer.effect_sign == 1 ? col_green
                                               : col_white;
        textout_ex(draw_page, font_secondary, world.skewer.effect_caption, EFFECT_CAPTION_X, y, colour, -1);
    }
}

bool effect_caption_visible(int effect_timer)
{
    // Above CAPTION_STEADY_TICKS the caption stays up; below it, with a 50-tick cycle, it shows
    // while timer % 50 is 0 to 24 and hides for 25 to 49, so 120 ticks left shows and 140 hides.
    return effect_timer > CAPTION_STEADY_TICKS
           || effect_timer % CAPTION_BLINK_TICKS <= CAPTION_BLINK_TICKS / 2 - 1;
}

int row_colour(int row)
{
    // A warning row alternates with world.blink_phase; any state not listed stays white.
    switch (world.row_state[row]) {
    case ROW_MET:
        return col_green;
    case ROW_LOST:
        return col_red;
    case ROW_WARNING:
        return world.blink_phase ? col_white : col_red;
    default:
        return col_white;
    }
}

int quota_mark_x()
{
    // Measuring a fixed, fullest-width text rather than each line's own gives every row's mark the
    // same x.
    return COUNTER_TEXT_X + text_length(font_secondary, "Dead:00/00 Left:00") + QUOTA_MARK_GAP_PX;
}

// A mark that says what the colour of a quota line says, so that it reads
// without telling red from green: a tick when met, a cross when lost, an
// exclamation mark with one head to spare. Drawn two pixels thick over a
// dark outline.
void draw_quota_mark(BITMAP* target, int state, int x, int y)
{
    // With QUOTA_MARK_PX 9, s is 8: the tick runs from (0, 4) to (2, 8) and up to (7, 0), and the
    // warning is a bar at y to y + 5 with a dot at y + 7 to y + 8.
    const int s = QUOTA_MARK_PX - 1;
    auto stroke = [&](int x0, int y0, int x1, int y1, int colour) {
        // Each line is drawn twice, one pixel apart, for a two-pixel stroke.
        for (int dx = 0; dx < 2; ++dx) line(target, x + x0 + dx, y + y0, x + x1 + dx, y + y1, colour);
    };
    switch (state) {
    case ROW_MET:
        stroke(0, s / 2, s / 3, s, col_green);
        stroke(s / 3, s, s - 1, 0, col_green);
        break;
    case ROW_LOST:
        stroke(0, 0, s - 1, s, col_red);
        stroke(s - 1, 0, 0, s, col_red);
        break;
    case ROW_WARNING:
        rectfill(target, x + s / 2 - 1, y, x + s / 2, y + s - 3, col_white);
        rectfill(target, x + s / 2 - 1, y + s - 1, x + s / 2, y + s, col_white);
        break;
    default:
        break;
    }
}

void draw_counter_lines()
{
    const ScreenRect& counters = KINDS_COUNTERS;
    // Only the counters' part of panel_kinds is restored, offset from the panel's origin, so the
    // icon column drawn with the frame is left alone.
    blit(panel_kinds, draw_page, counters.x - KINDS_PANEL.x, counters.y - KINDS_PANEL.y,
         counters.x, counters.y, counters.w, counters.h);
    for (int i = 0; i < world.current_level.row_count; ++i) {
        int y = counter_line_y(i);
        // A bonus level shows only its dead count, with no quota, no count left and no mark.
        if (world.powerups_suppressed) {
            print_text(draw_page, font_secondary, COUNTER_TEXT_X, y, row_colour(i), "Dead:%02d",
                       world.row_dead[i]);
        } else {
            print_text(draw_page, font_secondary, COUNTER_TEXT_X, y, row_colour(i),
                       "Dead:%02d/%02d Left:%02d",
                       world.row_dead[i], world.current_level.rows[i].quota, world.current_level.rows[i].left);
            draw_quota_mark(draw_page, world.row_state[i], quota_mark_x(), y + QUOTA_MARK_OFFSET_Y);
        }
    }
}

void draw_play_layers()
{
    // The playfield is composed off-page and copied in one blit before the panel texts go over the
    // page.
    compose_playfield();
    blit(playfield_buffer, draw_page, 0, 0, PLAYFIELD_X, PLAYFIELD_Y, PLAYFIELD_W, PLAYFIELD_H);
    draw_score_panel();
    draw_counter_lines();
}


// Four quarters of the picture flying apart diagonally as the burst runs down.
void draw_burst(const Burst& burst, BITMAP* target)
{
    if (burst.remaining < 1)
        return;
    // d grows as the burst runs down: with duration 10, remaining 10 gives d 0 and remaining 1
    // gives d 27.
    int d = BURST_SPREAD_PX - (BURST_SPREAD_PX / burst.duration) * burst.remaining;
    BITMAP* picture = kind_picture(burst.kind, burst.skewered);
    int hw = picture->w / 2, hh = picture->h / 2;
    int bx = burst.x, by = burst.y;
    // Each quarter moves d away from the picture's middle: left halves left, right halves right,
    // bottom halves down and top halves up.
    masked_blit(picture, target, 0, hh, bx - d, by + hh + d, hw, hh);
    masked_blit(picture, target, hw, hh, bx + d, by + hh + d, hw, hh);
    masked_blit(picture, target, 0, 0, bx - d, by + hh - d, hw, hh);
    masked_blit(picture, target, hw, 0, bx + d, by + hh - d, hw, hh);
}
