// The player's skewer: position, mode and effect timers, the heads resting
// on it, catching by the tip, settling, cashing in runs and the score.
// Moved by the tick, switched by power-ups.
#pragma once

#include <cstdint>

#include "rules/falling.h"
#include "rules/ticks.h"

enum SkewerMode {
    SKEWER_NORMAL = 0,
    SKEWER_GUN = 1,
    SKEWER_FAST = 2,
    SKEWER_SLOW = 3,
};

constexpr float SKEWER_STEP = 5.0f;       // pixels per tick
constexpr float SKEWER_FAST_STEP = 7.5f;
constexpr float SKEWER_SLOW_STEP = 2.5f;
constexpr int GUN_EFFECT_TICKS = 12 * TICKS_PER_SECOND;
constexpr int SPEED_EFFECT_TICKS = 15 * TICKS_PER_SECOND;
constexpr int SKEWER_CAPACITY = 4;        // the fourth head fills it
constexpr int SETTLE_HOLD_TICKS = 15;     // a new head waits at the tip
constexpr int CASH_IN_BURST_TICKS = 15;
constexpr float TIP_DEPTH_PX = 5.0f;      // the tip lies 5 px below the top edge

// The sizes of the skewer's two pictures, the skewer and the gun, set once
// by the loader.
struct SkewerSizes {
    int32_t w = 0, h = 0;
    int32_t gun_w = 0, gun_h = 0;
};
extern SkewerSizes skewer_sizes;

// A fresh skewer stands at the playfield's left edge, on its bottom.
struct Skewer {
    float x = 0.0f;  // playfield x of the picture's left edge
    float y = static_cast<float>(PLAYFIELD_H - skewer_sizes.h);  // of its top edge
    float step = SKEWER_STEP;  // pixels per tick while an arrow is held
    int32_t w = skewer_sizes.w;
    int32_t h = skewer_sizes.h;
    int32_t mode = SKEWER_NORMAL;
    int32_t gun_cooldown = 0;  // ticks
    int32_t effect_timer = 0;  // ticks
    int16_t effect_sign = 0;   // +1 good, -1 bad, 0 none
    const char* effect_caption = "";
};

// What the rules have awarded in this game, by cause; the score is always
// its sum.
struct ScoreLedger {
    int32_t runs[SKEWER_CAPACITY + 1];  // cashed-in runs by length 1 to 4
    int32_t kills;                       // shot or bombed, 3 points each
    int32_t points_up, points_down;      // "Points" and "-Points" caught
    int32_t pimmet;                       // Pimmets caught, 2 points each
};

void skewer_tip(int& px, int& py);
bool tip_touches(int px, int py, const FallingObject& object);
void catch_object(FallingObject& object);
void settle_skewered();
void cash_in_skewer(bool with_bursts);
void set_skewer_mode(SkewerMode mode, const char* caption);
// The sum of the ledger, as the score must stand.
int32_t ledger_total();
