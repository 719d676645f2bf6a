// The falling objects: spawning heads and power-ups, falling, the fall-out
// rule with its blinking warning, and the test for a level's end. The tick
// calls world_tick once per tick while a level is in play.
#pragma once

#include <cstdint>

#include "rules/ticks.h"

struct ObjectKind;

// The playfield, in its own pixels: objects spawn across its width and fall
// out past its height.
constexpr int PLAYFIELD_W = 300;
constexpr int PLAYFIELD_H = 460;

constexpr int FALLING_SLOTS = 11;
constexpr int HEAD_SLOTS = 10;  // slots 0 to 9: heads and bonus characters
constexpr int POWERUP_SLOT = 10;
constexpr float POWERUP_SPEED = 3.0f;  // pixels per tick
constexpr int BLINK_TICKS = 25;        // a warning row's colour holds this long
constexpr int POWERUP_DELAY_MIN_SECONDS = 6;
constexpr int POWERUP_DELAY_STEPS = 10;  // whole seconds above the least

struct FallingObject {
    const ObjectKind* kind = nullptr;
    int32_t settle_ticks = 0;  // skewer entries only
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;  // pixels per tick
    bool active = false;
};

void reset_object(FallingObject& object, const ObjectKind* kind);
// Ticks to the next power-up: 6 to 15 s in whole seconds.
int roll_powerup_delay();
void world_tick();
void check_level_end();
// Updates the quota row of a head or bonus character that fell out.
void apply_fall_out(const FallingObject& object);
// Counts a destroyed or caught object in its quota row.
void count_kill(const FallingObject& object);
