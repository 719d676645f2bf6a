// The level table, the deep copy into current_level and the spawn pool.
#include <gtest/gtest.h>

#include <string>

#include "screens/asset_loader.h"
#include "rules/level_table.h"

namespace {

// One expected row: kind is an index into kinds and is compared by address with the row's kind
// pointer; quota and left are the row's starting values.
struct RowSpec { int kind, quota, left; };
struct LevelSpec {
    int interval;
    float speed;
    const char* password;
    const char* caption;
    std::vector<RowSpec> rows;
};

// The expected contents of every level, indexed by level number. Rows are listed in the order the
// level must hold them, which is also the starting order of its spawn pool. The last two levels
// have a single row with quota 0 and a supply of 999.
const LevelSpec TABLE[LEVEL_COUNT] = {
    {45, 1.4f, "ONSET", "A model beginning", {{0, 6, 10}, {1, 6, 10}}},
    {45, 1.4f, "MOLTERN", "Enter Ulmar", {{0, 8, 12}, {2, 8, 12}}},
    {45, 1.5f, "7RAVN", "Now let's try 3 heads", {{0, 6, 10}, {1, 6, 10}, {2, 8, 12}}},
    {40, 1.6f, "PLIVEN", "Hello Pelto and Erkot", {{4, 8, 12}, {1, 7, 10}, {3, 7, 10}}},
    {40, 1.7f, "QUIBB", "Destroy the Dravis!", {{3, 8, 10}, {4, 7, 10}, {5, 10, 15}}},
    {40, 1.8f, "9FOX", "Now how about we make it 4 heads?",
     {{0, 5, 10}, {1, 5, 10}, {2, 8, 12}, {5, 8, 12}}},
    {35, 1.9f, "TORLEK", "Smash Kastrel to oblivion",
     {{5, 6, 10}, {4, 7, 10}, {6, 10, 15}, {3, 7, 10}}},
    {35, 2.0f, "MARVLEN", "Gotta catch lotsa Mundels!",
     {{7, 15, 20}, {2, 5, 10}, {1, 5, 10}, {4, 5, 10}}},
    {35, 2.1f, "SOLBERAN", "Almost there",
     {{3, 8, 10}, {5, 6, 10}, {0, 8, 12}, {6, 6, 12}, {7, 8, 12}}},
    {30, 2.2f, "KINDRUP", "Get ready. This is gonna be tough",
     {{0, 9, 12}, {1, 9, 12}, {3, 9, 12}, {4, 9, 12}, {7, 9, 12}}},
    {10, 3.0f, "PLOMBERATZ", "Pop the Pimmets for 60 seconds", {{8, 0, 999}}},
    {15, 3.0f, "WOBBLEGAT", "Shoot down Skarvels for 45 seconds", {{9, 0, 999}}},
};

TEST(LevelTable, HoldsEveryLevelWithItsRowsInDisplayOrder)
{
    // Builds the table afresh and then checks each level field by field against TABLE.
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
        // A freshly built level has every row in its pool, with entry i pointing at row i.
        EXPECT_EQ(level.spawn_pool_count, level.row_count);
        for (int i = 0; i < level.row_count; ++i) {
            EXPECT_EQ(level.rows[i].kind, &kinds[want.rows[i].kind]) << "row " << i;
            EXPECT_EQ(level.rows[i].quota, want.rows[i].quota) << "row " << i;
            EXPECT_EQ(level.rows[i].left, want.rows[i].left) << "row " << i;
            EXPECT_EQ(level.spawn_pool[i], &level.rows[i]) << "row " << i;
        }
    }
}

TEST(LevelTable, CopyOfAPartlyUsedLevelHasAFullPoolInRowOrder)
{
    build_level_table();
    copy_level(current_level, levels[3]);
    // Run row 0 (12 heads) dry from pool entry 0 and take from the others.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(take_from_pool(current_level, 0), &current_level.rows[0]);
    // Emptying row 0 drops it from the pool, so the count goes from 3 to 2.
    EXPECT_EQ(current_level.spawn_pool_count, 2);
    take_from_pool(current_level, 1);

    Level copy;
    // copy_level rebuilds the pool from the rows rather than copying it. All three rows come back,
    // even the empty one, and each entry points into copy's own rows, not into current_level's.
    copy_level(copy, current_level);
    EXPECT_EQ(copy.spawn_pool_count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy.spawn_pool[i], &copy.rows[i]);
    EXPECT_EQ(copy.rows[0].left, 0);  // the copy takes the supply as it stands

    // A fresh start from the table has the whole supply again.
    copy_level(current_level, levels[3]);
    EXPECT_EQ(current_level.rows[0].left, 12);
    EXPECT_EQ(current_level.spawn_pool_count, 3);
}

TEST(LevelTable, PoolEmptiesRowByRowAndTheLastEntryFillsTheGap)
{
    build_level_table();
    copy_level(current_level, levels[0]);  // two rows of 10
    for (int i = 0; i < 9; ++i) take_from_pool(current_level, 0);
    // The tenth take empties row 0. The last entry, row 1, moves into slot 0, and the slot it left
    // is set to nullptr.
    EXPECT_EQ(take_from_pool(current_level, 0), &current_level.rows[0]);
    EXPECT_EQ(current_level.spawn_pool_count, 1);
    EXPECT_EQ(current_level.spawn_pool[0], &current_level.rows[1]);
    EXPECT_EQ(current_level.spawn_pool[1], nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(take_from_pool(current_level, 0), &current_level.rows[1]);
    // With both rows empty the count is 0 and slot 0 is cleared too.
    EXPECT_EQ(current_level.spawn_pool_count, 0);
    EXPECT_EQ(current_level.spawn_pool[0], nullptr);
}

}  // namespace
