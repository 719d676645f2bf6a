// Spawning, falling, fall-outs and the level-end test. Random draws come
// from rand in the orders the rules give, so a seeded game replays exactly.
#include "rules/falling.h"

#include <allegro.h>

#include <cstdlib>

#include "platform/screen.h"
#include "screens/asset_loader.h"
#include "rules/level_table.h"
#include "rules/skewer.h"
#include "sound/audio.h"

FallingObject falling[FALLING_SLOTS];
int head_spawn_counter = 0;
int powerup_spawn_counter = 0;
int powerup_spawn_delay = 0;
bool powerups_suppressed = false;
int blink_counter = 0;
bool blink_phase = false;
int level_end_counter = 0;
int level_timer = -1;

namespace {


int find_row(const ObjectKind* kind)
{
    for (int r = 0; r < current_level.row_count; ++r) {
        if (current_level.rows[r].kind == kind)
            return r;
    }
    return -1;
}

void spawn_powerup()
{
    FallingObject& slot = falling[POWERUP_SLOT];
    if (slot.active || powerups_suppressed)
        return;
    if (++powerup_spawn_counter != powerup_spawn_delay)
        return;
    powerup_spawn_counter = 0;
    powerup_spawn_delay = roll_powerup_delay();
    ObjectKind* kind = &kinds[FIRST_POWERUP_KIND + rand() % POWERUP_KIND_COUNT];
    reset_object(slot, kind);
    slot.active = true;
    slot.x = static_cast<float>(rand() % (PLAYFIELD_W - kind->image->w));
    slot.speed = POWERUP_SPEED;
    slot.y = static_cast<float>(-kind->image->h);
}

void spawn_head()
{
    if (current_level.spawn_pool_count <= 0)
        return;
    if (++head_spawn_counter != current_level.spawn_interval)
        return;
    head_spawn_counter = 0;
    int free_slot = 0;
    while (free_slot < HEAD_SLOTS && falling[free_slot].active)
        ++free_slot;
    if (free_slot == HEAD_SLOTS)
        return;  // the attempt is lost
    FallingObject& slot = falling[free_slot];
    int j = rand() % current_level.spawn_pool_count;
    ObjectKind* kind = current_level.spawn_pool[j]->kind;
    reset_object(slot, kind);
    slot.x = static_cast<float>(rand() % (PLAYFIELD_W - kind->image->w));
    slot.speed = static_cast<float>(rand() % 3) + current_level.fall_speed;
    slot.y = static_cast<float>(-kind->image->h);
    slot.active = true;
    take_from_pool(current_level, j);
}

void fall_and_catch()
{
    int px = 0, py = 0;
    for (int i = 0; i < FALLING_SLOTS; ++i) {
        FallingObject& object = falling[i];
        if (!object.active)
            continue;
        if (object.y > PLAYFIELD_H) {
            object.active = false;
            if (i < HEAD_SLOTS) {
                apply_fall_out(object);
                check_level_end();
            }
        } else {
            object.y += object.speed;
        }
        if (skewer.mode != SKEWER_GUN) {
            skewer_tip(px, py);
            if (tip_touches(px, py, object))
                catch_object(object);
        }
    }
}

void blink_warnings()
{
    if (++blink_counter == BLINK_TICKS) {
        blink_counter = 0;
        blink_phase = !blink_phase;
    }
    for (int r = 0; r < current_level.row_count; ++r) {
        if (row_state[r] == ROW_WARNING)
            row_colour[r] = makecol(255, 255 * blink_phase, 255 * blink_phase);
    }
}

}  // namespace

void reset_object(FallingObject& object, ObjectKind* kind)
{
    object.kind = kind;
    object.x = 0.0f;
    object.y = 0.0f;
    object.active = false;
}

int roll_powerup_delay()
{
    return (rand() % POWERUP_DELAY_STEPS + POWERUP_DELAY_MIN_SECONDS) * TICKS_PER_SECOND;
}

void world_tick()
{
    spawn_powerup();
    spawn_head();
    fall_and_catch();
    settle_skewered();
    blink_warnings();
}

// t is the most row_dead can still reach: a row that can no longer make its
// quota is lost; one with exactly one head to spare warns.
void apply_fall_out(const FallingObject& object)
{
    int r = find_row(object.kind);
    if (r < 0 || (row_state[r] != ROW_OPEN && row_state[r] != ROW_WARNING))
        return;
    int still_falling = 0;
    for (int i = 0; i < HEAD_SLOTS; ++i)
        still_falling += falling[i].active && falling[i].kind == object.kind;
    int t = current_level.rows[r].left + row_dead[r] + still_falling;
    if (current_level.rows[r].quota > t) {
        row_colour[r] = col_red;
        row_state[r] = ROW_LOST;
    } else if (t == current_level.rows[r].quota + 1) {
        row_state[r] = ROW_WARNING;
    }
}

void count_kill(const FallingObject& object)
{
    int r = find_row(object.kind);
    if (r < 0)
        return;
    ++row_dead[r];
    if (row_dead[r] >= current_level.rows[r].quota && row_state[r] != ROW_MET) {
        row_colour[r] = col_green;
        row_state[r] = ROW_MET;
    }
}

void check_level_end()
{
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (falling[i].active)
            return;
    }
    for (int r = 0; r < current_level.row_count; ++r) {
        if (current_level.rows[r].left > 0)
            return;
    }
    level_end_counter = 1;
    cash_in_skewer(true);
    stop_music();
}
