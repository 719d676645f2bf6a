// The machine gun's shots, the smart bomb, what catching a power-up or bonus
// character does, and the six Burst records that mark every destruction.
#pragma once

#include <cstdint>

#include "rules/events.h"
#include "rules/falling.h"

constexpr int BURST_COUNT = 6;
constexpr int KILL_BURST_TICKS = 10;
constexpr int GUN_COOLDOWN_TICKS = 12;
constexpr int KILL_POINTS = 3;
constexpr int PICKUP_POINTS = 25;
constexpr int PIMMET_POINTS = 2;

// A picture of a kind breaking apart: its falling picture, or the one it
// has on the skewer.
struct Burst {
    const ObjectKind* kind = nullptr;
    bool skewered = false;  // the picture of the head on the skewer
    int32_t x = 0, y = 0;   // playfield position of the picture's top left
    int32_t remaining = 0;  // ticks
    int32_t duration = 30;  // ticks
};

void start_burst(Burst& burst, int x, int y, const ObjectKind* kind, bool skewered, int ticks);
bool burst_active(const Burst& burst);
// Counts every active burst down by one tick, record 5 first.
void count_down_bursts();
void fire_gun();
// Destroys an object in play: counted in its row, with a burst, scored
// unless its time ran out.
void destroy_object(FallingObject& object, KillCause cause);
void collect_pickup(FallingObject& object);
