// Catching on the skewer's tip, the heads resting on it, cashing in runs of
// equal heads as powers of 3, and the skewer's modes.
#include "rules/skewer.h"

#include <cmath>

#include "screens/asset_loader.h"
#include "rules/level_table.h"
#include "rules/shots.h"
#include "sound/audio.h"

Skewer skewer;
FallingObject skewered[SKEWER_CAPACITY];
int skewered_count = 0;
int32_t score = 0;
ScoreLedger score_ledger = {};

namespace {

// Swaps the skewer and gun pictures, keeping the bottom edge in place.
void swap_pictures()
{
    int old_h = skewer.h;
    BITMAP* shown = skewer.image;
    skewer.image = skewer.image_other;
    skewer.image_other = shown;
    skewer.w = skewer.image->w;
    skewer.h = skewer.image->h;
    skewer.y -= static_cast<float>(skewer.h - old_h);
    skewer.gun_cooldown = 0;
}

}  // namespace

void skewer_tip(int& px, int& py)
{
    px = static_cast<int>(skewer.x + static_cast<float>(skewer.w / 2));
    py = static_cast<int>(skewer.y + TIP_DEPTH_PX);
}

// Catchable from when the object's bottom reaches the tip until the line a
// third down from its top has passed below it; all bounds inclusive.
bool tip_touches(int px, int py, const FallingObject& object)
{
    if (!object.active)
        return false;
    int w = object.kind->image->w;
    int h = object.kind->image->h;
    int left = static_cast<int>(object.x);
    int right = left + w;
    int top = static_cast<int>(object.y - 1.0f) + h / 3;
    int bottom = static_cast<int>(object.y) + h;
    return left <= px && px <= right && top <= py && py <= bottom;
}

void catch_object(FallingObject& object)
{
    object.active = false;
    count_kill(object);
    if (object.kind->type != KIND_HEAD) {
        collect_pickup(object);
        return;
    }
    play_effect(snd_skewer);
    FallingObject& entry = skewered[skewered_count];
    reset_object(entry, object.kind);
    if (skewered_count == SKEWER_CAPACITY - 1) {
        play_effect(snd_full);
        start_burst(bursts[3], static_cast<int>(object.x), static_cast<int>(object.y),
                    object.kind->image_alt, CASH_IN_BURST_TICKS);
        cash_in_skewer(true);
    } else {
        entry.active = true;
        entry.x = skewer.x;
        entry.settle_ticks = 0;
        entry.y = skewer.y + TIP_DEPTH_PX;
        entry.speed = 0.0f;
        ++skewered_count;
    }
    check_level_end();
}

// A new head waits 15 ticks at the tip, then slides a pixel per tick down to
// its resting place, one head height above the one below.
void settle_skewered()
{
    for (int i = 0; i < skewered_count; ++i) {
        FallingObject& entry = skewered[i];
        if (entry.settle_ticks < SETTLE_HOLD_TICKS) {
            ++entry.settle_ticks;
            continue;
        }
        float rest = static_cast<float>(skewer.h) + skewer.y - TIP_DEPTH_PX
                     - static_cast<float>((i + 1) * entry.kind->image->h);
        if (entry.y < rest)
            entry.y += 1.0f;
    }
}

void cash_in_skewer(bool with_bursts)
{
    if (with_bursts) {
        for (int n = skewered_count - 1; n >= 0; --n)
            start_burst(bursts[n], static_cast<int>(skewered[n].x),
                        static_cast<int>(skewered[n].y), skewered[n].kind->image_alt,
                        CASH_IN_BURST_TICKS);
    }
    for (int i = 0; i < SKEWER_CAPACITY; ++i) {
        if (!skewered[i].kind)
            continue;
        int run = 1;
        for (int j = i + 1; j < SKEWER_CAPACITY && skewered[j].kind == skewered[i].kind; ++j) {
            skewered[j].kind = nullptr;
            ++run;
        }
        score += static_cast<int32_t>(std::pow(3.0, run));
        ++score_ledger.runs[run];
        skewered[i].kind = nullptr;
    }
    for (FallingObject& entry : skewered)
        entry.active = false;
    skewered_count = 0;
}

void set_skewer_mode(SkewerMode mode, const char* caption)
{
    if (skewer.mode == SKEWER_GUN)
        swap_pictures();
    else if (skewer.mode == SKEWER_FAST || skewer.mode == SKEWER_SLOW)
        skewer.step = SKEWER_STEP;

    switch (mode) {
    case SKEWER_NORMAL:
        skewer.effect_timer = 0;
        skewer.effect_sign = 0;
        break;
    case SKEWER_GUN:
        skewer.effect_timer = GUN_EFFECT_TICKS;
        skewer.effect_sign = 1;
        swap_pictures();
        break;
    case SKEWER_FAST:
        skewer.effect_timer = SPEED_EFFECT_TICKS;
        skewer.step = SKEWER_FAST_STEP;
        skewer.effect_sign = 1;
        break;
    case SKEWER_SLOW:
        skewer.effect_timer = SPEED_EFFECT_TICKS;
        skewer.step = SKEWER_SLOW_STEP;
        skewer.effect_sign = -1;
        break;
    }
    if (mode != SKEWER_NORMAL)
        skewer.effect_caption = caption;
    skewer.mode = mode;
}

void reset_score()
{
    score = 0;
    score_ledger = ScoreLedger{};
}

int32_t ledger_total()
{
    int32_t total = 0;
    for (int n = 1; n <= SKEWER_CAPACITY; ++n)
        total += score_ledger.runs[n] * static_cast<int32_t>(std::pow(3.0, n));
    return total + 3 * score_ledger.kills + 25 * (score_ledger.points_up - score_ledger.points_down)
           + 2 * score_ledger.pimmet;
}
