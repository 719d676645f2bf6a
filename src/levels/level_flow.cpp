// start_level resets everything that belongs to one level and starts its
// tune; advance_level decides what follows a level's end. The overlays are
// drawn by draw_play_screen according to game_state.
#include "levels/level_flow.h"

#include <allegro.h>

#include <cstdlib>
#include <initializer_list>

#include "app/screen.h"
#include "app/startup.h"
#include "assets/asset_loader.h"
#include "levels/level_table.h"
#include "levels/play_screen.h"
#include "play/audio.h"
#include "play/falling.h"
#include "play/game_loop.h"
#include "play/shots.h"
#include "play/skewer.h"

// The regular level reached. A bonus level leaves it alone, so the regular level after it follows
// the bonus.
int level_index = 0;
// Set by start_level when its bonus begins, so advance_level does not offer that bonus again while
// the flag stays set.
bool pimmet_bonus_done = false;
bool skarvel_bonus_done = false;

namespace {

constexpr int MACHINE_GUN_KIND = 14;
constexpr int PREVIEW_SPACING_PX = 80;

// "PASSWORD:" in white and the password in green, 3 px apart, the pair
// centred on the span from left, width pixels wide.
void draw_password_line(int left, int width, int y, const char* password)
{
    // The label starts at left + (width - l1 - l2) / 2 and the password 3 px after the label's
    // end. With width 400, l1 100 and l2 60, the label is at left + 120 and the password at left +
    // 223.
    int l1 = text_length(font_secondary, "PASSWORD:");
    int l2 = text_length(font_secondary, password);
    textout_ex(draw_page, font_secondary, "PASSWORD:", left + (width - l1 - l2) / 2, y, col_white,
               -1);
    textprintf_ex(draw_page, font_secondary, left + 3 + (width + l1 - l2) / 2, y, col_green, -1,
                  "%s", password);
}

}  // namespace

void start_level(int n)
{
    level_end_counter = 0;
    copy_level(current_level, levels[n]);
    // All MAX_QUOTA_ROWS are cleared, not just this level's rows, so nothing stays from a level
    // with more rows.
    for (int i = 0; i < MAX_QUOTA_ROWS; ++i) {
        row_dead[i] = 0;
        row_colour[i] = col_white;
        row_state[i] = ROW_OPEN;
    }
    for (FallingObject& object : falling)
        object.active = false;
    // Anything still on the skewer is cashed in before the new level begins.
    if (skewered_count > 0)
        cash_in_skewer(false);
    for (Burst& burst : bursts)
        burst.remaining = 0;
    head_spawn_counter = 0;
    powerup_spawn_delay = roll_powerup_delay();
    powerup_spawn_counter = 0;
    // Levels below PIMMET_LEVEL are regular, with power-ups on and a random theme. Any n other
    // than PIMMET_LEVEL above it is played as the Skarvel level with its gun.
    if (n < PIMMET_LEVEL) {
        powerups_suppressed = false;
        start_music(themes[rand() % THEME_COUNT]);
        return;
    }
    powerups_suppressed = true;
    start_music(music_bonus);
    if (n == PIMMET_LEVEL) {
        pimmet_bonus_done = true;
        level_timer = PIMMET_LEVEL_TICKS;
    } else {
        skarvel_bonus_done = true;
        level_timer = SKARVEL_LEVEL_TICKS;
        set_skewer_mode(SKEWER_GUN, kinds[MACHINE_GUN_KIND].name);
        skewer.effect_timer = SKARVEL_LEVEL_TICKS;  // the gun lasts the whole level
    }
}

void advance_level()
{
    // Any row short of its quota loses the game, before any bonus is looked at.
    for (int i = 0; i < current_level.row_count; ++i) {
        if (row_dead[i] < current_level.rows[i].quota) {
            game_state = STATE_GAME_OVER;
            return;
        }
    }
    // Scores must exceed the bound. A score of 451 after a regular level brings the Pimmet level
    // first; after it, a score over 1000 brings the Skarvel level, otherwise the next regular
    // level follows.
    if (!pimmet_bonus_done && score > PIMMET_BONUS_SCORE) {
        start_level(PIMMET_LEVEL);
    } else if (!skarvel_bonus_done && score > SKARVEL_BONUS_SCORE) {
        start_level(SKARVEL_LEVEL);
    } else if (level_index == REGULAR_LEVEL_COUNT - 1) {
        game_state = STATE_WON;
        return;
    } else {
        // An index beyond the last regular level goes back to 0.
        level_index = (level_index > REGULAR_LEVEL_COUNT - 1) ? 0 : level_index + 1;
        start_level(level_index);
    }
    game_state = STATE_LEVEL_INTRO;
}

void draw_intro_card()
{
    int h = font_secondary_h;
    // The kinds panel and its icons go onto both pages, so they stay whichever page is shown; each
    // frame redraws only the counters part.
    for (BITMAP* page : {page_a, page_b}) {
        blit(panel_kinds, page, 0, 0, PANEL_X, panel_kinds_y, panel_kinds->w, panel_kinds->h);
        for (int i = 0; i < current_level.row_count; ++i)
            draw_sprite(page, current_level.rows[i].kind->image, KIND_ICON_X,
                        panel_kinds_y + KIND_ROW_SPACING_PX * i + 5);
    }
    draw_counter_lines();
    const int centre = PLAYFIELD_X + PLAYFIELD_W / 2;
    if (powerups_suppressed)
        textout_centre_ex(draw_page, font_secondary, "BONUS LEVEL", centre, INTRO_CARD_TOP, col_peach, -1);
    else
        textprintf_centre_ex(draw_page, font_secondary, centre, INTRO_CARD_TOP, col_peach, -1, "LEVEL %02d",
                             level_index + 1);
    textout_centre_ex(draw_page, font_secondary, current_level.caption, centre, h + INTRO_CARD_TOP + 2, col_white,
                      -1);
    draw_password_line(PLAYFIELD_X, PLAYFIELD_W, 2 * h + INTRO_CARD_TOP + 4, current_level.password);
    for (int i = 0; i < current_level.row_count; ++i) {
        const ObjectKind* kind = current_level.rows[i].kind;
        // The first three previews go at x 265, 345 and 425. The rest go 50 px lower from 25 + 80
        // * 3 = 265, so the fourth lines up under the first.
        int x = (i <= 2) ? 265 + PREVIEW_SPACING_PX * i : 25 + PREVIEW_SPACING_PX * i;
        int y = (i <= 2) ? 2 * h + 177 : 2 * h + 227;
        draw_sprite(draw_page, kind->image, x, y);
        // A renamed head's name is cut to its slot, clear of its neighbour.
        textout_fitting(draw_page, font, kind->name, x, y + kind->image->h + 1, col_white,
                        PREVIEW_SPACING_PX);
    }
    flip_page();
    // The card holds for 3.5 s unless the window closes, and then play begins.
    rest_unless_closing(INTRO_CARD_MS);
    game_state = STATE_PLAYING;
    tick_counter = 0;  // the time on the card is not caught up
}

void draw_game_over()
{
    int y = SCREEN_H_PX / 3;
    masked_blit(img_lose, draw_page, 0, 0, (SCREEN_W_PX - img_lose->w) / 2, y, img_lose->w,
                img_lose->h);
    draw_password_line(0, SCREEN_W_PX, y + img_lose->h + 2, current_level.password);
    flip_page();
    // Ends after GAME_OVER_TICKS of tick_counter, on Enter, or on closing. A held Enter is waited
    // out so that the next screen does not take it.
    while (tick_counter < GAME_OVER_TICKS && !close_requested) {
        if (key[KEY_ENTER]) {
            while (key[KEY_ENTER] && !close_requested)
                rest(1);
            break;
        }
        rest(2);
    }
}

void draw_won_message()
{
    textout_centre_ex(draw_page, font_primary, "Just a second...", PLAYFIELD_X + PLAYFIELD_W / 2,
                      SCREEN_H_PX / 3, col_white, -1);
    flip_page();
    // Holds for WON_MESSAGE_MS after the flip, or less if the window closes.
    rest_unless_closing(WON_MESSAGE_MS);
}
