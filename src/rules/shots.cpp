// Shots, the smart bomb, pick-ups and bursts.
#include "rules/shots.h"

#include "rules/kinds.h"
#include "rules/skewer.h"
#include "rules/world.h"

namespace {

// Single destructions take the first idle record from 5 down to 0; with
// all six busy they get no burst.
void burst_for(const FallingObject& object)
{
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (!burst_active(world.bursts[i])) {
            start_burst(world.bursts[i], static_cast<int>(object.x), static_cast<int>(object.y),
                        object.kind, false, KILL_BURST_TICKS);
            return;
        }
    }
}

void explode_smart_bomb()
{
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (world.falling[i].active)
            destroy_object(world.falling[i], KILL_BOMB);
    }
    note_event(EVENT_BOMB);
}

void add_points(int points, int kind)
{
    world.score += points;
    note_event(EVENT_SCORED, kind, points);
}

}  // namespace

void start_burst(Burst& burst, int x, int y, const ObjectKind* kind, bool skewered, int ticks)
{
    burst.x = x;
    burst.y = y;
    burst.remaining = ticks;
    burst.duration = ticks;
    burst.kind = kind;
    burst.skewered = skewered;
    note_event(EVENT_BURST, kind_index(kind), 0, 0, x, y);
}

bool burst_active(const Burst& burst)
{
    return burst.kind && burst.remaining > 0;
}

void count_down_bursts()
{
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (burst_active(world.bursts[i]))
            --world.bursts[i].remaining;
    }
}

// Shoots the lowest object over the gun whose top is at most one own height
// below the gun's top; objects still entering (y <= 0) are never targets.
void fire_gun()
{
    note_event(EVENT_SHOT);
    const Skewer& skewer = world.skewer;
    FallingObject* target = nullptr;
    int best = 0;
    for (int i = FALLING_SLOTS - 1; i >= 0; --i) {
        FallingObject& object = world.falling[i];
        if (!object.active)
            continue;
        float w = static_cast<float>(object.kind->w);
        float h = static_cast<float>(object.kind->h);
        bool over = skewer.x < object.x + w && object.x < skewer.x + static_cast<float>(skewer.w);
        if (over && object.y - h <= skewer.y && object.y > static_cast<float>(best)) {
            target = &object;
            best = static_cast<int>(object.y);
        }
    }
    if (target)
        destroy_object(*target, KILL_SHOT);
}

void destroy_object(FallingObject& object, KillCause cause)
{
    object.active = false;
    count_kill(object);
    note_event(EVENT_KILLED, kind_index(object.kind), cause, 0, static_cast<int>(object.x),
               static_cast<int>(object.y));
    burst_for(object);
    if (cause != KILL_TIME_UP) {
        ++world.score_ledger.kills;
        add_points(KILL_POINTS, kind_index(object.kind));
        check_level_end();
    }
}

// Each power-up is one kind; a bonus character scores or does nothing.
void collect_pickup(FallingObject& object)
{
    burst_for(object);
    KindIndex kind = kind_index(object.kind);
    switch (kind) {
    case PIMMET_KIND:
        ++world.score_ledger.pimmet;
        add_points(PIMMET_POINTS, kind);
        break;
    case MINUS_POINTS_KIND:
        ++world.score_ledger.points_down;
        add_points(-PICKUP_POINTS, kind);
        break;
    case POINTS_KIND:
        ++world.score_ledger.points_up;
        add_points(PICKUP_POINTS, kind);
        break;
    case SPEED_DOWN_KIND:
        set_skewer_mode(SKEWER_SLOW, object.kind->name);
        break;
    case SPEED_UP_KIND:
        set_skewer_mode(SKEWER_FAST, object.kind->name);
        break;
    case MACHINE_GUN_KIND:
        cash_in_skewer(true);
        set_skewer_mode(SKEWER_GUN, object.kind->name);
        break;
    case SMART_BOMB_KIND:
        explode_smart_bomb();
        break;
    default:  // a Skarvel caught on the tip, or a head
        break;
    }
}
