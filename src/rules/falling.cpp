// Spawning, falling, fall-outs and the level-end test. Random draws are
// made in the orders the rules give, so a seeded game replays exactly.
#include "rules/falling.h"

#include "rules/draws.h"
#include "rules/kinds.h"
#include "rules/world.h"

namespace {

// Matches the kind by pointer; -1 when no quota row of the level uses it.
int find_row(const ObjectKind* kind)
{
    const Level& level = world.current_level;
    for (int r = 0; r < level.row_count; ++r) {
        if (level.rows[r].kind == kind)
            return r;
    }
    return -1;
}

void set_row_state(int r, RowState state)
{
    world.row_state[r] = state;
    note_event(EVENT_ROW_CHANGED, -1, state, r);
}

void spawn_powerup()
{
    FallingObject& slot = world.falling[POWERUP_SLOT];
    if (slot.active || world.powerups_suppressed)
        return;
    // The counter advances only while the slot is free and not suppressed. The object spawns on
    // the tick the counter reaches the delay, and a fresh delay is drawn then.
    if (++world.powerup_spawn_counter != world.powerup_spawn_delay)
        return;
    world.powerup_spawn_counter = 0;
    world.powerup_spawn_delay = roll_powerup_delay();
    // The draws come in a fixed order for replays: delay, then kind, then x.
    const ObjectKind* kind = &kinds[FIRST_POWERUP_KIND + draw_below(POWERUP_KIND_COUNT)];
    reset_object(slot, kind);
    slot.active = true;
    // x lies from 0 to PLAYFIELD_W - w - 1, so the object fits the playfield. It starts just above
    // the top, at -h.
    slot.x = static_cast<float>(draw_below(PLAYFIELD_W - kind->w));
    slot.speed = POWERUP_SPEED;
    slot.y = static_cast<float>(-kind->h);
}

void spawn_head()
{
    Level& level = world.current_level;
    if (level.spawn_pool_count <= 0)
        return;
    if (++world.head_spawn_counter != level.spawn_interval)
        return;
    // The counter resets before the slot search, so a full set of slots loses this spawn without
    // making any draw.
    world.head_spawn_counter = 0;
    int free_slot = 0;
    while (free_slot < HEAD_SLOTS && world.falling[free_slot].active)
        ++free_slot;
    if (free_slot == HEAD_SLOTS)
        return;  // the attempt is lost
    FallingObject& slot = world.falling[free_slot];
    int j = draw_below(level.spawn_pool_count);
    const ObjectKind* kind = level.rows[level.spawn_pool[j]].kind;
    reset_object(slot, kind);
    slot.x = static_cast<float>(draw_below(PLAYFIELD_W - kind->w));
    // The draws are pool index, x, then a speed bonus of 0 to 2 added to the level's fall speed.
    slot.speed = static_cast<float>(draw_below(3)) + level.fall_speed;
    slot.y = static_cast<float>(-kind->h);
    slot.active = true;
    take_from_pool(level, j);
}

void fall_and_catch()
{
    int px = 0, py = 0;
    for (int i = 0; i < FALLING_SLOTS; ++i) {
        FallingObject& object = world.falling[i];
        if (!object.active)
            continue;
        // An object below the playfield is switched off without moving. Only head slots count as
        // fall-outs and can end the level.
        if (object.y > PLAYFIELD_H) {
            object.active = false;
            if (i < HEAD_SLOTS) {
                apply_fall_out(object);
                check_level_end();
            }
        } else {
            object.y += object.speed;
        }
        // While the gun is on, the tip catches nothing.
        if (world.skewer.mode != SKEWER_GUN) {
            skewer_tip(px, py);
            if (tip_touches(px, py, object))
                catch_object(object);
        }
    }
}

void blink_warnings()
{
    if (++world.blink_counter == BLINK_TICKS) {
        world.blink_counter = 0;
        world.blink_phase = !world.blink_phase;
    }
}

}  // namespace

void reset_object(FallingObject& object, const ObjectKind* kind)
{
    object.kind = kind;
    object.x = 0.0f;
    object.y = 0.0f;
    object.active = false;
}

int roll_powerup_delay()
{
    return (draw_below(POWERUP_DELAY_STEPS) + POWERUP_DELAY_MIN_SECONDS) * TICKS_PER_SECOND;
}

// A newly spawned object starts at y = -h, and fall_and_catch then moves it by its speed in the
// same tick.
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
    // The fallen object was switched off before this call, so still_falling leaves it out. Take
    // quota 5 and left 2. With row_dead 2 and still_falling 0, t = 4 < 5, so the row is lost. With
    // row_dead 4, t = 6, so it warns.
    int r = find_row(object.kind);
    if (r < 0 || (world.row_state[r] != ROW_OPEN && world.row_state[r] != ROW_WARNING))
        return;
    int still_falling = 0;
    for (int i = 0; i < HEAD_SLOTS; ++i)
        still_falling += world.falling[i].active && world.falling[i].kind == object.kind;
    const QuotaRow& row = world.current_level.rows[r];
    int t = row.left + world.row_dead[r] + still_falling;
    if (row.quota > t)
        set_row_state(r, ROW_LOST);
    else if (t == row.quota + 1 && world.row_state[r] != ROW_WARNING)
        set_row_state(r, ROW_WARNING);
}

void count_kill(const FallingObject& object)
{
    int r = find_row(object.kind);
    if (r < 0)
        return;
    ++world.row_dead[r];
    // ROW_MET and its event are set only the first time the kills reach the quota.
    if (world.row_dead[r] >= world.current_level.rows[r].quota && world.row_state[r] != ROW_MET)
        set_row_state(r, ROW_MET);
}

void check_level_end()
{
    // The level ends only when no head falls and every row has no heads left. Setting
    // level_end_counter freezes the world for the ticks that follow.
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (world.falling[i].active)
            return;
    }
    for (int r = 0; r < world.current_level.row_count; ++r) {
        if (world.current_level.rows[r].left > 0)
            return;
    }
    world.level_end_counter = 1;
    cash_in_skewer(true);
    note_event(EVENT_PLAY_STOPPED);
}
