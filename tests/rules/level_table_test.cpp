// The level table, the copy of one level into the world, and the spawn pool.
#include <gtest/gtest.h>

#include <string>

#include "rules/world.h"
#include "rules/kinds.h"
#include "rules/level_table.h"

namespace {

// The row as expected: an index into kinds, how many must die for the quota, and how many the row
// may still spawn.
struct RowSpec { int kind, quota, left; };
// Expected contents of one level; rows is a vector so levels can have different row counts.
struct LevelSpec {
    int interval;
    float speed;
    const char* password;
    const char* caption;
    std::vector<RowSpec> rows;
};

// Indexed like levels, so TABLE[n] describes levels[n]; the last two entries spawn only Pimmets or
// Skarvels, each from a single row with quota 0 and 999 left.
const LevelSpec TABLE[LEVEL_COUNT] = {
    {45, 1.4f, "ONSET", "A model beginning", {{BIMBOM_KIND, 6, 10}, {ZORNA_KIND, 6, 10}}},
    {45, 1.4f, "MOLTERN", "Enter Ulmar", {{BIMBOM_KIND, 8, 12}, {ULMAR_KIND, 8, 12}}},
    {45, 1.5f, "7RAVN", "Now let's try 3 heads", {{BIMBOM_KIND, 6, 10}, {ZORNA_KIND, 6, 10}, {ULMAR_KIND, 8, 12}}},
    {40, 1.6f, "PLIVEN", "Hello Pelto and Erkot", {{PELTO_KIND, 8, 12}, {ZORNA_KIND, 7, 10}, {ERKOT_KIND, 7, 10}}},
    {40, 1.7f, "QUIBB", "Destroy the Dravis!", {{ERKOT_KIND, 8, 10}, {PELTO_KIND, 7, 10}, {DRAVI_KIND, 10, 15}}},
    {40, 1.8f, "9FOX", "Now how about we make it 4 heads?",
     {{BIMBOM_KIND, 5, 10}, {ZORNA_KIND, 5, 10}, {ULMAR_KIND, 8, 12}, {DRAVI_KIND, 8, 12}}},
    {35, 1.9f, "TORLEK", "Smash Kastrel to oblivion",
     {{DRAVI_KIND, 6, 10}, {PELTO_KIND, 7, 10}, {KASTREL_KIND, 10, 15}, {ERKOT_KIND, 7, 10}}},
    {35, 2.0f, "MARVLEN", "Gotta catch lotsa Mundels!",
     {{MUNDEL_KIND, 15, 20}, {ULMAR_KIND, 5, 10}, {ZORNA_KIND, 5, 10}, {PELTO_KIND, 5, 10}}},
    {35, 2.1f, "SOLBERAN", "Almost there",
     {{ERKOT_KIND, 8, 10}, {DRAVI_KIND, 6, 10}, {BIMBOM_KIND, 8, 12}, {KASTREL_KIND, 6, 12}, {MUNDEL_KIND, 8, 12}}},
    {30, 2.2f, "KINDRUP", "Get ready. This is gonna be tough",
     {{BIMBOM_KIND, 9, 12}, {ZORNA_KIND, 9, 12}, {ERKOT_KIND, 9, 12}, {PELTO_KIND, 9, 12}, {MUNDEL_KIND, 9, 12}}},
    {10, 3.0f, "PLOMBERATZ", "Pop the Pimmets for 60 seconds", {{PIMMET_KIND, 0, 999}}},
    {15, 3.0f, "WOBBLEGAT", "Shoot down Skarvels for 45 seconds", {{SKARVEL_KIND, 0, 999}}},
};

TEST(LevelTable, HoldsEveryLevelWithItsRowsInDisplayOrder)
{
    // These tests use plain TEST rather than the fixture, so each one builds the global table
    // itself before reading it.
    build_level_table();
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelSpec& want = TABLE[n];
        const Level& level = levels[n];
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(level.spawn_interval, want.interval);
        EXPECT_EQ(level.fall_speed, want.speed);
        EXPECT_STREQ(level.password, want.password);
        EXPECT_STREQ(level.caption, want.caption);
        ASSERT_EQ(level.row_count, static_cast<int>(want.rows.size()));
        // A fresh pool holds every row, and the loop checks that entry i names row i.
        EXPECT_EQ(level.spawn_pool_count, level.row_count);
        for (int i = 0; i < level.row_count; ++i) {
            // A row's kind is a pointer into the global kinds array, so it is compared by address.
            EXPECT_EQ(level.rows[i].kind, &kinds[want.rows[i].kind]) << "row " << i;
            EXPECT_EQ(level.rows[i].quota, want.rows[i].quota) << "row " << i;
            EXPECT_EQ(level.rows[i].left, want.rows[i].left) << "row " << i;
            EXPECT_EQ(level.spawn_pool[i], i) << "row " << i;
        }
    }
}

// A level's start copies its entry whole; what play takes from the copy
// leaves the table as it was.
TEST(LevelTable, PlayTakesFromTheCopyNeverFromTheTable)
{
    build_level_table();
    // Assigning a Level copies the whole struct, rows and pool included, so play can use up the
    // copy while the table entry stays as built.
    world.current_level = levels[3];
    // Row 0 of level 3 has 12 left; twelve takes at pool position 0 empty it, the row leaves the
    // pool and the count drops from 3 to 2.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(take_from_pool(world.current_level, 0), &world.current_level.rows[0]);
    EXPECT_EQ(world.current_level.spawn_pool_count, 2);
    EXPECT_EQ(levels[3].rows[0].left, 12);
    EXPECT_EQ(levels[3].spawn_pool_count, 3);
    // Copying the entry again gives back full supplies and a full pool.
    world.current_level = levels[3];
    EXPECT_EQ(world.current_level.rows[0].left, 12);
    EXPECT_EQ(world.current_level.spawn_pool_count, 3);
}

TEST(LevelTable, PoolEmptiesRowByRowAndTheLastEntryFillsTheGap)
{
    build_level_table();
    world.current_level = levels[0];  // two rows of 10
    // Nine takes leave row 0 with one; the tenth returns row 0 and empties it.
    for (int i = 0; i < 9; ++i) take_from_pool(world.current_level, 0);
    EXPECT_EQ(take_from_pool(world.current_level, 0), &world.current_level.rows[0]);
    // Emptied row 0 was at position 0, so the pool's last entry, row 1, moves into the gap:
    // position 0 now names row 1 and the count falls to 1.
    EXPECT_EQ(world.current_level.spawn_pool_count, 1);
    EXPECT_EQ(world.current_level.spawn_pool[0], 1);
    // Ten more takes at position 0 all draw row 1 until it is removed as well and the pool is
    // empty.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(take_from_pool(world.current_level, 0), &world.current_level.rows[1]);
    EXPECT_EQ(world.current_level.spawn_pool_count, 0);
}

}  // namespace
