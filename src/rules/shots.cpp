// Shots, the smart bomb, pick-ups and bursts.
#include "rules/shots.h"

#include "screens/asset_loader.h"
#include "rules/skewer.h"
#include "sound/audio.h"

Burst bursts[BURST_COUNT];
int bomb_flash = 0;

namespace {

// Single destructions take the first idle record from 5 down to 0; with
// all six busy they get no burst.
void burst_for(const FallingObject& object)
{
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (!burst_active(bursts[i])) {
            start_burst(bursts[i], static_cast<int>(object.x), static_cast<int>(object.y),
                        object.kind->image, KILL_BURST_TICKS);
            return;
        }
    }
}

void explode_smart_bomb()
{
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (falling[i].active)
            destroy_object(falling[i], false, false);
    }
    bomb_flash = BOMB_FLASH_FRAMES;
    play_effect(snd_bomb);
}

}  // namespace

void start_burst(Burst& burst, int x, int y, BITMAP* image, int ticks)
{
    burst.x = x;
    burst.y = y;
    burst.remaining = ticks;
    burst.duration = ticks;
    burst.image = image;
}

bool burst_active(const Burst& burst)
{
    return burst.image && burst.remaining > 0;
}

void count_down_bursts()
{
    for (int i = BURST_COUNT - 1; i >= 0; --i) {
        if (burst_active(bursts[i]))
            --bursts[i].remaining;
    }
}

// Shoots the lowest object over the gun whose top is at most one own height
// below the gun's top; objects still entering (y <= 0) are never targets.
void fire_gun()
{
    restart_effect(snd_gun);  // each shot restarts the sound, never layers it
    FallingObject* target = nullptr;
    int best = 0;
    for (int i = FALLING_SLOTS - 1; i >= 0; --i) {
        FallingObject& object = falling[i];
        if (!object.active)
            continue;
        float w = static_cast<float>(object.kind->image->w);
        float h = static_cast<float>(object.kind->image->h);
        bool over = skewer.x < object.x + w && object.x < skewer.x + static_cast<float>(skewer.w);
        if (over && object.y - h <= skewer.y && object.y > static_cast<float>(best)) {
            target = &object;
            best = static_cast<int>(object.y);
        }
    }
    if (target)
        destroy_object(*target, true, false);
}

void destroy_object(FallingObject& object, bool with_sound, bool no_score)
{
    object.active = false;
    count_kill(object);
    if (with_sound)
        play_effect(snd_kill);
    burst_for(object);
    if (!no_score) {
        score += KILL_POINTS;
        ++score_ledger.kills;
        check_level_end();
    }
}

void collect_pickup(FallingObject& object)
{
    play_effect(snd_kill);
    burst_for(object);
    switch (object.kind->type) {
    case KIND_PIMMET:
        score += PIMMET_POINTS;
        ++score_ledger.pimmet;
        break;
    case KIND_SKARVEL:
    case KIND_HEAD:
        break;
    case KIND_MINUS_POINTS:
        score -= PICKUP_POINTS;
        ++score_ledger.points_down;
        break;
    case KIND_POINTS:
        score += PICKUP_POINTS;
        ++score_ledger.points_up;
        break;
    case KIND_SPEED_DOWN:
        set_skewer_mode(SKEWER_SLOW, object.kind->name);
        break;
    case KIND_SPEED_UP:
        set_skewer_mode(SKEWER_FAST, object.kind->name);
        break;
    case KIND_MACHINE_GUN:
        cash_in_skewer(true);
        set_skewer_mode(SKEWER_GUN, object.kind->name);
        break;
    case KIND_SMART_BOMB:
        explode_smart_bomb();
        break;
    }
}
