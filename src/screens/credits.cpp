// The credits screen, paced by the 45 Hz tick counter, which the flow keeps
// counting from a game's start until after its credits.
#include "screens/credits.h"

#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "sound/audio.h"
#include "screens/game_loop.h"

namespace {

constexpr int STRIP_W = 85, STRIP_H = 90, STRIP_MARGIN = 20;
constexpr int NAME_GAP_PX = 10;  // between the picture and its name

// The strip around the rolling picture, restored from the background.
void erase_strip(BITMAP* page, int x, int y)
{
    blit(img_background, page, x - STRIP_MARGIN, y - STRIP_MARGIN, x - STRIP_MARGIN,
         y - STRIP_MARGIN, STRIP_W, STRIP_H);
}

// The band of the name under the picture, as wide as the name and with the
// strip's margin on both sides: a name wider than the strip leaves nothing
// behind when its character rolls on.
void erase_name_band(BITMAP* page, const CreditsRoll& roll)
{
    int w = text_length(font_secondary, kinds[roll.k].name);
    int left = roll.x + roll.picture->w / 2 - w / 2 - STRIP_MARGIN;
    int top = roll.y + roll.picture->h + NAME_GAP_PX;
    blit(img_background, page, left, top, left, top, w + 2 * STRIP_MARGIN, font_secondary_h);
}

// The library's rotate_sprite shifts its position left to make it fixed
// point, which is undefined for the negative positions of a picture coming
// in from the left edge; this is the same call with the values multiplied.
void draw_rotated(BITMAP* target, BITMAP* picture, int x, int y, int angle)
{
    constexpr fixed ONE = 0x10000;
    target->vtable->pivot_scaled_sprite_flip(target, picture, x * ONE + picture->w * ONE / 2,
                                             y * ONE + picture->h * ONE / 2, picture->w * ONE / 2,
                                             picture->h * ONE / 2, angle * ONE, ONE, FALSE);
}

}  // namespace

void draw_credits_backdrop()
{
    const int w = SCREEN_W_PX;
    blit(img_background, page_a, 0, 0, 0, 0, img_background->w, img_background->h);
    masked_blit(img_win, page_a, 0, 0, (w - img_win->w) / 2, CREDITS_BANNER_Y, img_win->w,
                img_win->h);
    const int line = CREDITS_LINE_SPACING_PX;
    int y = CREDITS_BANNER_Y + img_win->h + 5;
    textout_centre_ex(page_a, font_secondary, "Thank you for playing Dorvanel", w / 2, y,
                      col_white, -1);
    textout_centre_ex(page_a, font_secondary, "STARRING:", w / 2, y + line, col_white, -1);
    y = CREDITS_FOOT_Y;
    textout_centre_ex(page_a, font_secondary, "Made by Mordavel (mordavel@dorvanel.example)",
                      w / 2, y, makecol(0, 0, 255), -1);
    textout_centre_ex(page_a, font_secondary, "Graphical Assistance: Felisbrand", w / 2,
                      y + line, col_green, -1);
    textout_centre_ex(page_a, font_secondary, "Quality testing:     Gloomworks", w / 2,
                      y + 2 * line, col_red, -1);
    blit(page_a, page_b, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void draw_credits_frame(const CreditsRoll& roll)
{
    if (roll.gone_x != NO_STRIP)
        erase_strip(draw_page, roll.gone_x, roll.y);
    erase_strip(draw_page, roll.x, roll.y);
    erase_name_band(draw_page, roll);
    draw_rotated(draw_page, roll.picture, roll.x, roll.y, roll.angle);
    if (!roll.moving)
        textout_centre_ex(draw_page, font_secondary, kinds[roll.k].name,
                          roll.x + roll.picture->w / 2, roll.y + roll.picture->h + NAME_GAP_PX,
                          col_white, -1);
    if (roll.goodbye)
        textout_centre_ex(draw_page, font_primary, "GOODBYE!", SCREEN_W_PX / 2, CREDIT_Y, col_red, -1);
    flip_page();
}

void start_credits_roll(CreditsRoll& roll, int screen_w)
{
    roll = CreditsRoll{};
    roll.picture = kind_pictures[BIMBOM_KIND].image;
    roll.x = -roll.picture->w;
    roll.centre_steps = screen_w / 2 / CREDIT_STEP_PX;
}

void advance_credits_roll(CreditsRoll& roll, int screen_w, bool esc_held)
{
    if (roll.step != roll.centre_steps && roll.x < screen_w) {
        roll.moving = true;
        roll.x += CREDIT_STEP_PX;
        roll.step += 1;
        roll.angle = (roll.angle + 4) % 256;
    } else if (roll.step == roll.centre_steps) {
        roll.moving = false;
        if (++roll.hold == CREDIT_HOLD_TICKS) {
            if (kind_pictures[roll.k].image_alt)
                roll.picture = kind_pictures[roll.k].image_alt;
            roll.hold = 0;
            roll.moving = true;
            roll.step += 1;
        }
    } else if (roll.k + 1 < CREDIT_CHARACTERS) {
        roll.k += 1;
        roll.gone_x = roll.x;
        roll.picture = kind_pictures[roll.k].image;
        roll.x = -roll.picture->w;
        roll.angle = CREDIT_START_ANGLE;
        roll.step = 0;
    } else {  // the last one has gone: the goodbye
        roll.goodbye = true;
        if (++roll.hold >= GOODBYE_TICKS)
            roll.done = true;
    }
    if (esc_held)
        roll.done = true;
}

void run_credits()
{
    start_music(music_credits);
    draw_credits_backdrop();
    CreditsRoll roll;
    start_credits_roll(roll, SCREEN_W_PX);
    while (!roll.done && !close_requested) {
        while (tick_counter > 0) {
            advance_credits_roll(roll, SCREEN_W_PX, key[KEY_ESC]);
            --tick_counter;
        }
        draw_credits_frame(roll);
    }
}
