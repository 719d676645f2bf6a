// The rules' fixture: sizes as the game's pictures have them, no pictures.
#include "rules_fixture.h"

#include "rules/draws.h"
#include "rules/level_flow.h"
#include "rules/skewer.h"
#include "rules/tick.h"

void prepare_play_assets()
{
    // Kinds below HEAD_COUNT take the head size, those below FIRST_POWERUP_KIND the bonus size,
    // and the rest the square power-up size; the skewer sizes are set before the level table is
    // built.
    name_kinds();
    for (int i = 0; i < KIND_COUNT; ++i) {
        bool head = i < HEAD_COUNT, bonus = i < FIRST_POWERUP_KIND;
        kinds[i].w = head ? HEAD_W : bonus ? BONUS_W : POWERUP_PX;
        kinds[i].h = head ? HEAD_H : bonus ? BONUS_H : POWERUP_PX;
    }
    skewer_sizes = SkewerSizes{SKEWER_W, SKEWER_H, GUN_W, GUN_H};
    build_level_table();
}

void reset_play(int level, unsigned seed)
{
    // Seeded first, so everything start_level draws comes from this seed.
    seed_draws(seed);
    // A value-initialized World, so nothing from an earlier test or case survives.
    world = World{};
    start_level(level);
    world.events = TickEvents{};
}

FallingObject& place(int slot, int kind, float x, float y, float speed)
{
    FallingObject& o = world.falling[slot];
    reset_object(o, &kinds[kind]);
    o.x = x;
    o.y = y;
    o.speed = speed;
    o.active = true;
    return o;
}

void hold_spawning()
{
    // A counter this far below zero keeps heads from spawning for the length of any test, while
    // suppressing power-ups keeps the power-up slot empty.
    world.head_spawn_counter = -1000000;
    world.powerups_suppressed = true;
}

int count_events(EventType type)
{
    int n = 0;
    for (int i = 0; i < world.events.count; ++i)
        n += world.events.list[i].type == type;
    return n;
}

const TickEvents& tick(const PlayCommands& commands)
{
    return run_logic_tick(commands);
}
