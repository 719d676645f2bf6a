// Catching on the skewer's tip, the heads resting on it, cashing in runs of
// equal heads as powers of 3, and the skewer's modes.
#include "rules/skewer.h"

#include <cmath>

#include "rules/kinds.h"
#include "rules/shots.h"
#include "rules/world.h"

// Skewer's default members read these sizes when a Skewer is built, so one built before the loader
// fills them gets a size of zero.
SkewerSizes skewer_sizes;

namespace {

// Switches between the skewer's and the gun's picture sizes, keeping the
// bottom edge in place.
void fit_picture(bool gun)
{
    // Example: skewer height 40 and gun height 50 move y up by 10, so the bottom edge stays put.
    // The cooldown is cleared so a new gun can fire on its first tick.
    Skewer& skewer = world.skewer;
    int old_h = skewer.h;
    skewer.w = gun ? skewer_sizes.gun_w : skewer_sizes.w;
    skewer.h = gun ? skewer_sizes.gun_h : skewer_sizes.h;
    skewer.y -= static_cast<float>(skewer.h - old_h);
    skewer.gun_cooldown = 0;
}

}  // namespace

void skewer_tip(int& px, int& py)
{
    const Skewer& skewer = world.skewer;
    // The tip sits at the integer half of the width. For example, x 100 and width 31 give px 115,
    // with py 5 below the top edge.
    px = static_cast<int>(skewer.x + static_cast<float>(skewer.w / 2));
    py = static_cast<int>(skewer.y + TIP_DEPTH_PX);
}

// Catchable from when the object's bottom reaches the tip until the line a
// third down from its top has passed below it; all bounds inclusive.
bool tip_touches(int px, int py, const FallingObject& object)
{
    if (!object.active)
        return false;
    int w = object.kind->w;
    int h = object.kind->h;
    int left = static_cast<int>(object.x);
    int right = left + w;
    // Example: y 100 and height 30 give top 99 + 10 = 109 and bottom 130, so a tip with py from
    // 109 to 130 catches.
    int top = static_cast<int>(object.y - 1.0f) + h / 3;
    int bottom = static_cast<int>(object.y) + h;
    return left <= px && px <= right && top <= py && py <= bottom;
}

// The object is counted in its quota row before anything else. A non-head goes to collect_pickup
// and returns early, so this function's check_level_end runs only for heads.
void catch_object(FallingObject& object)
{
    object.active = false;
    count_kill(object);
    note_event(EVENT_CAUGHT, kind_index(object.kind), 0, 0, static_cast<int>(object.x),
               static_cast<int>(object.y));
    if (object.kind->type != KIND_HEAD) {
        collect_pickup(object);
        return;
    }
    // The kind is written even when the skewer fills, because cash_in_skewer finds heads by kind,
    // not by active. That way the fourth head is counted in its run.
    FallingObject& entry = world.skewered[world.skewered_count];
    reset_object(entry, object.kind);
    if (world.skewered_count == SKEWER_CAPACITY - 1) {
        note_event(EVENT_SKEWER_FILLED);
        // Record 3 is used because cash_in_skewer starts records 0 to 2 for the three resting
        // heads.
        start_burst(world.bursts[3], static_cast<int>(object.x), static_cast<int>(object.y),
                    object.kind, true, CASH_IN_BURST_TICKS);
        cash_in_skewer(true);
    } else {
        entry.active = true;
        entry.x = world.skewer.x;
        entry.settle_ticks = 0;
        entry.y = world.skewer.y + TIP_DEPTH_PX;
        entry.speed = 0.0f;
        ++world.skewered_count;
    }
    check_level_end();
}

// A new head waits 15 ticks at the tip, then slides a pixel per tick down to
// its resting place, one head height above the one below.
void settle_skewered()
{
    const Skewer& skewer = world.skewer;
    for (int i = 0; i < world.skewered_count; ++i) {
        FallingObject& entry = world.skewered[i];
        if (entry.settle_ticks < SETTLE_HOLD_TICKS) {
            ++entry.settle_ticks;
            continue;
        }
        // Example: skewer height 60, y 400 and head height 20 put head 0 at rest at 435 and head 1
        // at 415. Each head moves down 1 px per tick until it reaches that point.
        float rest = static_cast<float>(skewer.h) + skewer.y - TIP_DEPTH_PX
                     - static_cast<float>((i + 1) * entry.kind->h);
        if (entry.y < rest)
            entry.y += 1.0f;
    }
}

// Runs are counted from entry 0 upward among consecutive entries of the same kind, and each run
// scores 3 to the power of its length. Bimbom, Bimbom, Zorna, Bimbom scores 9 + 3 + 3 = 15. The
// later entries of a run are cleared so the outer loop skips them.
void cash_in_skewer(bool with_bursts)
{
    FallingObject* skewered = world.skewered;
    if (with_bursts) {
        // Bursts are started before any kind is cleared, because each burst takes its picture from
        // the kind.
        for (int n = world.skewered_count - 1; n >= 0; --n)
            start_burst(world.bursts[n], static_cast<int>(skewered[n].x),
                        static_cast<int>(skewered[n].y), skewered[n].kind, true,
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
        // Runs of 1 to 4 score 3, 9, 27 and 81, and ledger_total uses the same formula.
        int32_t points = static_cast<int32_t>(std::pow(3.0, run));
        world.score += points;
        ++world.score_ledger.runs[run];
        note_event(EVENT_SCORED, kind_index(skewered[i].kind), points, run);
        skewered[i].kind = nullptr;
    }
    for (int i = 0; i < SKEWER_CAPACITY; ++i)
        skewered[i].active = false;
    world.skewered_count = 0;
}

// The current mode is undone first: the gun gives back the skewer's picture, and a speed mode
// gives back the normal step. Choosing the mode that is already on restarts its timer.
// EVENT_EFFECT_ENDED is noted only when a non-normal mode was active.
void set_skewer_mode(SkewerMode mode, const char* caption)
{
    Skewer& skewer = world.skewer;
    bool had_effect = skewer.mode != SKEWER_NORMAL;
    if (skewer.mode == SKEWER_GUN)
        fit_picture(false);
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
        fit_picture(true);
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
    // Going back to normal leaves the last caption unchanged.
    if (mode != SKEWER_NORMAL)
        skewer.effect_caption = caption;
    skewer.mode = mode;
    if (mode != SKEWER_NORMAL)
        note_event(EVENT_EFFECT_BEGUN, -1, mode);
    else if (had_effect)
        note_event(EVENT_EFFECT_ENDED);
}

int32_t ledger_total()
{
    const ScoreLedger& ledger = world.score_ledger;
    int32_t total = 0;
    // Each term mirrors one award: runs as cash_in_skewer scores them, kills, the two kinds of
    // points pick-up and Pimmets, each at its constant.
    for (int n = 1; n <= SKEWER_CAPACITY; ++n)
        total += ledger.runs[n] * static_cast<int32_t>(std::pow(3.0, n));
    return total + KILL_POINTS * ledger.kills
           + PICKUP_POINTS * (ledger.points_up - ledger.points_down)
           + PIMMET_POINTS * ledger.pimmet;
}
