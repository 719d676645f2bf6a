// A world for the rules' tests: kinds and a skewer of the game's picture
// sizes, the level table, and a level started from a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "rules/commands.h"
#include "rules/events.h"
#include "rules/kinds.h"
#include "rules/level_table.h"
#include "rules/world.h"

constexpr int HEAD_W = 36, HEAD_H = 40, POWERUP_PX = 32;
constexpr int BONUS_W = 40, BONUS_H = 44;
constexpr int SKEWER_W = 40, SKEWER_H = 150, GUN_W = 40, GUN_H = 60;

// Names and sizes the kinds and builds the table, once per test program.
void prepare_play_assets();
// A fresh world at the given level, seeded, its start's events cleared.
void reset_play(int level, unsigned seed = 1);
// Puts an active object of a kind at (x, y) into a falling slot.
FallingObject& place(int slot, int kind, float x, float y, float speed = 0.0f);
// Nothing spawns that the test did not place; supplies stay, so the level goes on.
void hold_spawning();
// How many events of a type the last tick gave.
int count_events(EventType type);
// One tick with these commands.
const TickEvents& tick(const PlayCommands& commands = {});

class PlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepare_play_assets(); }
    void SetUp() override { reset_play(0); }
};
