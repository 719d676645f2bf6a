// One tick of play: the player's commands in, the world moved on by 1/45 s,
// what happened out. The play loop runs it 45 times a second; tests and a
// recorded game run it as fast as they like.
#pragma once

#include "rules/commands.h"
#include "rules/events.h"
#include "rules/ticks.h"

// The counter starts at 1 as the level ends: its result comes 44 ticks later.
constexpr int LEVEL_END_TICKS = TICKS_PER_SECOND;

// Runs one tick; its events stand in world.events until the next.
const TickEvents& run_logic_tick(const PlayCommands& commands);
