// start_level sets up everything that belongs to one level; advance_level
// decides what follows a level won. The flow calls both; the tick tells it
// when a level is won or lost.
#include "rules/level_flow.h"

#include "rules/draws.h"
#include "rules/kinds.h"
#include "rules/level_table.h"
#include "rules/world.h"

void start_level(int n)
{
    world.level_end_counter = 0;
    // The level is copied by assignment, so spawning from its pool changes only the world's copy
    // and levels[n] stays full for the next time that level starts.
    world.current_level = levels[n];
    for (int i = 0; i < MAX_QUOTA_ROWS; ++i) {
        world.row_dead[i] = 0;
        world.row_state[i] = ROW_OPEN;
    }
    for (FallingObject& object : world.falling)
        object.active = false;
    // Heads left on the skewer are still scored here, but with no bursts, because every burst
    // record is cleared just below.
    if (world.skewered_count > 0)
        cash_in_skewer(false);
    for (Burst& burst : world.bursts)
        burst.remaining = 0;
    world.head_spawn_counter = 0;
    world.powerup_spawn_delay = roll_powerup_delay();
    world.powerup_spawn_counter = 0;
    // Levels 0 to 9 are regular. A bonus level keeps level_index unchanged, so advance_level later
    // goes on from the regular level played before it.
    if (n < PIMMET_LEVEL) {
        world.level_index = n;
        world.powerups_suppressed = false;
        note_event(EVENT_LEVEL_BEGUN, -1, draw_below(THEME_COUNT));
        return;
    }
    world.powerups_suppressed = true;
    note_event(EVENT_LEVEL_BEGUN, -1, BONUS_THEME);
    if (n == PIMMET_LEVEL) {
        world.pimmet_bonus_done = true;
        world.level_timer = PIMMET_LEVEL_TICKS;
    } else {
        world.skarvel_bonus_done = true;
        world.level_timer = SKARVEL_LEVEL_TICKS;
        // set_skewer_mode gives the gun GUN_EFFECT_TICKS; the next line stretches that to the
        // whole level.
        set_skewer_mode(SKEWER_GUN, kinds[MACHINE_GUN_KIND].name);
        world.skewer.effect_timer = SKARVEL_LEVEL_TICKS;  // the gun lasts the whole level
    }
}

bool quotas_met()
{
    const Level& level = world.current_level;
    for (int i = 0; i < level.row_count; ++i) {
        if (world.row_dead[i] < level.rows[i].quota)
            return false;
    }
    return true;
}

// The Pimmet bonus is checked before the Skarvel bonus, and each needs its done flag clear. The
// score test is strict, so a score of exactly 450 brings nothing. For example, a score of 1200
// after level 3 with neither flag set starts level 10. Once that is won, level 11 starts, and only
// then level 4.
bool advance_level()
{
    if (!world.pimmet_bonus_done && world.score > PIMMET_BONUS_SCORE) {
        start_level(PIMMET_LEVEL);
    } else if (!world.skarvel_bonus_done && world.score > SKARVEL_BONUS_SCORE) {
        start_level(SKARVEL_LEVEL);
    } else if (world.level_index == REGULAR_LEVEL_COUNT - 1) {
        return false;
    } else {
        start_level(world.level_index > REGULAR_LEVEL_COUNT - 1 ? 0 : world.level_index + 1);
    }
    return true;
}
