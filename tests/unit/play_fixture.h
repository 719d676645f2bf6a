// A play state without a window: kind pictures of the game's sizes as plain
// memory bitmaps, the level table, and level 1 started with a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "screens/asset_loader.h"
#include "rules/level_table.h"
#include "rules/falling.h"

constexpr int HEAD_W = 36, HEAD_H = 40, POWERUP_PX = 32;
constexpr int SKEWER_W = 40, SKEWER_H = 150, GUN_W = 40, GUN_H = 60;

// Builds the pictures and the table once per test program.
void prepare_play_assets();
// Fresh game state at the given level, seeded.
void reset_play(int level, unsigned seed = 1);
// Puts an active object of a kind at (x, y) into a falling slot.
FallingObject& place(int slot, int kind, float x, float y, float speed = 0.0f);
// Nothing spawns that the test did not place; supplies stay, so the level goes on.
void hold_spawning();

class PlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepare_play_assets(); }
    void SetUp() override { reset_play(0); }
};
