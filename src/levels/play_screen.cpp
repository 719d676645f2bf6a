// Draws the play screen each frame from the state of play; it changes only
// bomb_flash, the page, and (through the intro card) game_state.
#include "levels/play_screen.h"

#include "app/pacing.h"
#include "app/screen.h"
#include "app/startup.h"
#include "assets/asset_loader.h"
#include "levels/level_flow.h"
#include "levels/level_table.h"
#include "play/falling.h"
#include "play/game_loop.h"
#include "play/shots.h"
#include "play/skewer.h"

namespace {

// How far each quarter of a burst has moved at the burst's end.
constexpr int BURST_SPREAD_PX = 30;
// A white frame of the bomb flash stays up at least this long, so that its
// four frames show for 80 ms even when a frame comes late.
constexpr int64_t FLASH_FRAME_MIN_NS = 20000000;

// Set to the time of the flip that showed a white frame.
int64_t white_frame_shown_ns = 0;  // 0: the frame on screen is not white
bool drawing_white_frame = false;

void compose_playfield()
{
    BITMAP* field = playfield_buffer;
    // The backdrop is copied over the whole field first, so nothing of the last frame stays.
    blit(playfield_backdrop, field, 0, 0, 0, 0, PLAYFIELD_W, PLAYFIELD_H);
    int sx = static_cast<int>(skewer.x);
    int sy = static_cast<int>(skewer.y);
    // The recoil shows on three of every four cooldown values (6 draws it, 8 does not). The flash
    // is centred above the skewer, 5 px left of its middle.
    if (skewer.mode == SKEWER_GUN && skewer.gun_cooldown % 4 > 0) {
        draw_sprite(field, skewer.image, sx, sy + 2);  // the gun recoils
        draw_sprite(field, img_muzzleflash, sx + skewer.w / 2 - 5, sy - img_muzzleflash->h);
    } else {
        draw_sprite(field, skewer.image, sx, sy);
    }
    // Lower-indexed bursts are drawn last, over the higher ones.
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (burst_active(bursts[i]))
            draw_burst(bursts[i], field);
    }
    for (const FallingObject& object : falling) {
        if (object.active)
            draw_sprite(field, object.kind->image, static_cast<int>(object.x),
                        static_cast<int>(object.y));
    }
    // Skewered objects use their alternate image and are drawn over the falling ones.
    for (int i = 0; i < skewered_count; ++i)
        draw_sprite(field, skewered[i].kind->image_alt, static_cast<int>(skewered[i].x),
                    static_cast<int>(skewered[i].y));
    // One white frame is drawn per composed frame while bomb_flash counts down; it covers the
    // whole field, skewer and objects included.
    drawing_white_frame = bomb_flash != 0;
    if (bomb_flash != 0) {
        --bomb_flash;
        clear_to_color(field, col_white);
    }
}

void show_play_frame()
{
    // Holds the next flip until the white frame has been up for 20 ms, however fast this frame
    // came.
    if (white_frame_shown_ns != 0)
        sleep_until_ns(white_frame_shown_ns + FLASH_FRAME_MIN_NS);
    flip_page_on_tick();
    white_frame_shown_ns = drawing_white_frame ? monotonic_ns() : 0;
}

}  // namespace

void draw_score_panel()
{
    blit(panel_top, draw_page, 0, 0, SCORE_PANEL.x, SCORE_PANEL.y, panel_top->w, panel_top->h);
    print_text(draw_page, font_secondary, 12, 14, col_white, "Score: %d", score);
    int y = font_secondary_h + 17;
    // Timed levels show whole seconds, truncated: at 45 ticks a second, 2700 shows 60 and 44 shows
    // 0.
    if (level_timer > 0) {
        print_text(draw_page, font_secondary, 12, y, col_white, "Time Left: %d",
                   level_timer / TICKS_PER_SECOND);
        return;
    }
    textout_ex(draw_page, font_secondary, "Effect:", 12, y, col_white, -1);
    // The caption's colour follows effect_sign: -1 is red, 1 is green, and anything else is white.
    if (skewer.effect_timer > 0 && effect_caption_visible(skewer.effect_timer)) {
        int colour = skewer.effect_sign == -1 ? col_red
                     : skewer.effect_sign == 1 ? col_green
                                               : col_white;
        textout_ex(draw_page, font_secondary, skewer.effect_caption, 64, y, colour, -1);
    }
}

bool effect_caption_visible(int effect_timer)
{
    // Steady above 135 ticks; below that, shown while timer % 50 is 0 to 24. So 120 shows (20),
    // 130 hides (30) and 135 hides (35).
    return effect_timer > CAPTION_STEADY_TICKS
           || effect_timer % CAPTION_BLINK_TICKS <= CAPTION_BLINK_TICKS / 2 - 1;
}

void draw_counter_lines()
{
    const ScreenRect& counters = KINDS_COUNTERS;
    // Only the counters part of the panel is restored, offset by the panel's origin, which erases
    // the last frame's numbers.
    blit(panel_kinds, draw_page, counters.x - KINDS_PANEL.x, counters.y - KINDS_PANEL.y,
         counters.x, counters.y, counters.w, counters.h);
    for (int i = 0; i < current_level.row_count; ++i) {
        int y = panel_kinds_y + KIND_ROW_SPACING_PX * i + 20;
        // Bonus levels show only the dead count, without the quota or what is left.
        if (powerups_suppressed)
            print_text(draw_page, font_secondary, 48, y, row_colour[i], "Dead:%02d", row_dead[i]);
        else
            print_text(draw_page, font_secondary, 48, y, row_colour[i], "Dead:%02d/%02d Left:%02d",
                       row_dead[i], current_level.rows[i].quota, current_level.rows[i].left);
    }
}

void draw_play_screen()
{
    compose_playfield();
    blit(playfield_buffer, draw_page, 0, 0, PLAYFIELD_X, PLAYFIELD_Y, PLAYFIELD_W, PLAYFIELD_H);
    draw_score_panel();
    draw_counter_lines();
    // The overlays flip the page themselves. The intro card also switches the state to playing, so
    // it shows only once.
    switch (game_state) {
    case STATE_LEVEL_INTRO:
        draw_intro_card();
        break;
    case STATE_GAME_OVER:
        draw_game_over();
        break;
    case STATE_WON:
        draw_won_message();
        break;
    default:
        show_play_frame();
        break;
    }
}

// Four quarters of the picture flying apart diagonally as the burst runs down.
void draw_burst(const Burst& burst, BITMAP* target)
{
    if (burst.remaining < 1)
        return;
    // d grows toward 30 as remaining falls. With duration 10 the step is 3, so remaining 10 gives
    // 0 and remaining 1 gives 27; a duration over 30 makes the step 0 and d stays 30.
    int d = BURST_SPREAD_PX - (BURST_SPREAD_PX / burst.duration) * burst.remaining;
    int hw = burst.image->w / 2, hh = burst.image->h / 2;
    int bx = burst.x, by = burst.y;
    // Bottom quarters move down by d and top ones move up, while left quarters move left and right
    // ones move right.
    masked_blit(burst.image, target, 0, hh, bx - d, by + hh + d, hw, hh);
    masked_blit(burst.image, target, hw, hh, bx + d, by + hh + d, hw, hh);
    masked_blit(burst.image, target, 0, 0, bx - d, by + hh - d, hw, hh);
    masked_blit(burst.image, target, hw, 0, bx + d, by + hh - d, hw, hh);
}
