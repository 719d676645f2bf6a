// The machine gun's shots, the smart bomb, what catching a power-up or bonus
// character does, and the six Burst records that mark every destruction.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "rules/falling.h"

constexpr int BURST_COUNT = 6;
constexpr int KILL_BURST_TICKS = 10;
constexpr int GUN_COOLDOWN_TICKS = 12;
constexpr int BOMB_FLASH_FRAMES = 4;
constexpr int KILL_POINTS = 3;
constexpr int PICKUP_POINTS = 25;
constexpr int PIMMET_POINTS = 2;

struct Burst {
    BITMAP* image = nullptr;
    int32_t x = 0, y = 0;  // playfield position of the picture's top left
    int32_t remaining = 0;  // ticks
    int32_t duration = 30;  // ticks
};

extern Burst bursts[BURST_COUNT];
extern int bomb_flash;  // white frames still to draw

void start_burst(Burst& burst, int x, int y, BITMAP* image, int ticks);
bool burst_active(const Burst& burst);
// Counts every active burst down by one tick, record 5 first.
void count_down_bursts();
void fire_gun();
void destroy_object(FallingObject& object, bool with_sound, bool no_score);
void collect_pickup(FallingObject& object);
