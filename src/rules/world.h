// One game's state: everything play's rules write, in one struct, so that a
// new game is one assignment of a fresh World. The rules write it; the
// screens, the sound and the flow read it and the events of its last tick.
#pragma once

#include <cstdint>

#include "rules/events.h"
#include "rules/falling.h"
#include "rules/level_table.h"
#include "rules/shots.h"
#include "rules/skewer.h"

struct World {
    Skewer skewer;
    FallingObject falling[FALLING_SLOTS];
    FallingObject skewered[SKEWER_CAPACITY];
    int skewered_count = 0;
    int32_t score = 0;
    ScoreLedger score_ledger = {};
    Burst bursts[BURST_COUNT];

    // The level under way: a copy of its entry, what each row has had
    // destroyed and where it stands.
    int level_index = 0;
    Level current_level;
    int32_t row_dead[MAX_QUOTA_ROWS] = {};
    int16_t row_state[MAX_QUOTA_ROWS] = {ROW_OPEN, ROW_OPEN, ROW_OPEN, ROW_OPEN, ROW_OPEN};
    bool pimmet_bonus_done = false;
    bool skarvel_bonus_done = false;

    // The timers of the tick, in ticks.
    int head_spawn_counter = 0;
    int powerup_spawn_counter = 0;
    int powerup_spawn_delay = 0;
    bool powerups_suppressed = false;
    int blink_counter = 0;
    bool blink_phase = false;   // a warning row's colour: white when true, else red
    int level_end_counter = 0;  // ticks since the level ended; 0 while it runs
    int level_timer = 0;        // a bonus level's ticks left; -1 once it ran out

    TickEvents events;  // what the last tick (or level start) did
};

extern World world;

// Notes what happened, for sound, drawing and the flow.
void note_event(EventType type, int kind = -1, int value = 0, int row = 0, int x = 0,
                int y = 0);
