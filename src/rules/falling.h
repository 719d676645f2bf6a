// The falling objects: spawning heads and power-ups, falling, the fall-out
// rule with its blinking warning, and the test for a level's end. The game
// loop calls world_tick once per tick while a level is in play.
#pragma once

#include <cstdint>

#include "rules/ticks.h"

struct ObjectKind;

constexpr int FALLING_SLOTS = 11;
constexpr int HEAD_SLOTS = 10;  // slots 0 to 9: heads and bonus characters
constexpr int POWERUP_SLOT = 10;
constexpr float POWERUP_SPEED = 3.0f;  // pixels per tick
constexpr int BLINK_TICKS = 25;
constexpr int POWERUP_DELAY_MIN_SECONDS = 6;
constexpr int POWERUP_DELAY_STEPS = 10;  // whole seconds above the least

struct FallingObject {
    ObjectKind* kind = nullptr;
    int32_t settle_ticks = 0;  // skewer entries only
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;  // pixels per tick
    bool active = false;
};

extern FallingObject falling[FALLING_SLOTS];
extern int head_spawn_counter;
extern int powerup_spawn_counter;
extern int powerup_spawn_delay;
extern bool powerups_suppressed;
extern int blink_counter;
extern bool blink_phase;
// Ticks since the level ended (0 while it runs); set by check_level_end and
// by a bonus level's time running out, counted on by the game loop.
extern int level_end_counter;
// Ticks left of a bonus level's time; -1 or 0 on a regular level.
extern int level_timer;

void reset_object(FallingObject& object, ObjectKind* kind);
// Ticks to the next power-up: 6 to 15 s in whole seconds.
int roll_powerup_delay();
void world_tick();
void check_level_end();
// Updates the quota row of a head or bonus character that fell out.
void apply_fall_out(const FallingObject& object);
// Counts a destroyed or caught object in its quota row.
void count_kill(const FallingObject& object);
