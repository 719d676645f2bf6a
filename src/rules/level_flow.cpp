// start_level resets everything that belongs to one level and starts its
// tune; advance_level decides what follows a level's end. The game loop
// calls advance_level; the game's flow shows the card or the end it chose.
#include "rules/level_flow.h"

#include <allegro.h>

#include <cstdlib>
#include <initializer_list>

#include "platform/lifecycle.h"
#include "platform/screen.h"
#include "screens/asset_loader.h"
#include "rules/level_table.h"
#include "sound/audio.h"
#include "rules/falling.h"
#include "rules/shots.h"
#include "rules/skewer.h"

int level_index = 0;
bool pimmet_bonus_done = false;
bool skarvel_bonus_done = false;

void start_level(int n)
{
    level_end_counter = 0;
    copy_level(current_level, levels[n]);
    for (int i = 0; i < MAX_QUOTA_ROWS; ++i) {
        row_dead[i] = 0;
        row_colour[i] = col_white;
        row_state[i] = ROW_OPEN;
    }
    for (FallingObject& object : falling)
        object.active = false;
    if (skewered_count > 0)
        cash_in_skewer(false);
    for (Burst& burst : bursts)
        burst.remaining = 0;
    head_spawn_counter = 0;
    powerup_spawn_delay = roll_powerup_delay();
    powerup_spawn_counter = 0;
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
    for (int i = 0; i < current_level.row_count; ++i) {
        if (row_dead[i] < current_level.rows[i].quota) {
            game_state = STATE_GAME_OVER;
            return;
        }
    }
    if (!pimmet_bonus_done && score > PIMMET_BONUS_SCORE) {
        start_level(PIMMET_LEVEL);
    } else if (!skarvel_bonus_done && score > SKARVEL_BONUS_SCORE) {
        start_level(SKARVEL_LEVEL);
    } else if (level_index == REGULAR_LEVEL_COUNT - 1) {
        game_state = STATE_WON;
        return;
    } else {
        level_index = (level_index > REGULAR_LEVEL_COUNT - 1) ? 0 : level_index + 1;
        start_level(level_index);
    }
    game_state = STATE_LEVEL_INTRO;
}
