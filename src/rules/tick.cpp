// One tick of play: the commands, the timers, the world's tick and the
// bursts, in that order; a level that has ended stands still until its
// result comes.
#include "rules/tick.h"

#include "rules/falling.h"
#include "rules/level_flow.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "rules/world.h"

namespace {

void move_skewer_heads()
{
    for (int i = 0; i < world.skewered_count; ++i)
        world.skewered[i].x = world.skewer.x;
}

// The world is frozen after a level's end; its result comes 44 ticks on.
void run_ended_tick()
{
    if (++world.level_end_counter == LEVEL_END_TICKS)
        note_event(quotas_met() ? EVENT_LEVEL_WON : EVENT_LEVEL_LOST);
    count_down_bursts();
}

void end_bonus_time()
{
    world.level_timer = -1;
    note_event(EVENT_PLAY_STOPPED);
    world.level_end_counter = 1;
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        if (world.falling[i].active)
            destroy_object(world.falling[i], KILL_TIME_UP);
    }
}

void move_skewer(const PlayCommands& commands)
{
    Skewer& skewer = world.skewer;
    // The right edge test is strict: the skewer never touches the right edge.
    if (commands.right && static_cast<double>(skewer.w) + skewer.x + skewer.step < PLAYFIELD_W) {
        skewer.x += skewer.step;
        move_skewer_heads();
    }
    if (commands.left && skewer.x - skewer.step >= 0) {
        skewer.x -= skewer.step;
        move_skewer_heads();
    }
}

}  // namespace

// Ending the game lets the tick run on (its events are the last); a pause
// asked for stops it before the world moves, and play resumes with a new tick.
const TickEvents& run_logic_tick(const PlayCommands& commands)
{
    world.events.count = 0;
    if (world.level_end_counter != 0) {
        run_ended_tick();
        return world.events;
    }
    if (commands.end_game)
        note_event(EVENT_GAME_ENDED);
    if (commands.switch_sound)
        note_event(EVENT_SOUND_SWITCHED);
    if (commands.pause && !commands.end_game) {
        note_event(EVENT_PAUSE_ASKED);
        return world.events;
    }
    move_skewer(commands);

    Skewer& skewer = world.skewer;
    if (skewer.mode == SKEWER_GUN) {
        if (skewer.gun_cooldown > 0) {
            --skewer.gun_cooldown;
        } else if (commands.fire) {
            skewer.gun_cooldown = GUN_COOLDOWN_TICKS;
            fire_gun();
        }
    }

    if (skewer.effect_timer > 0 && --skewer.effect_timer == 0)
        set_skewer_mode(SKEWER_NORMAL, "");

    if (world.level_timer > 0 && --world.level_timer == 0)
        end_bonus_time();

    world_tick();
    count_down_bursts();
    return world.events;
}
