// The twelve levels (ten regular, two timed bonus levels), built once at
// start-up, and the copy of one in the world that play consumes.
#pragma once

#include <cstdint>

#include "rules/ticks.h"

struct ObjectKind;

constexpr int MAX_QUOTA_ROWS = 5;
constexpr int LEVEL_COUNT = 12;
constexpr int REGULAR_LEVEL_COUNT = 10;
constexpr int PIMMET_LEVEL = 10;
constexpr int SKARVEL_LEVEL = 11;
// How long each bonus level lasts; its caption tells the same number.
constexpr int PIMMET_LEVEL_SECONDS = 60;
constexpr int SKARVEL_LEVEL_SECONDS = 45;
constexpr int PIMMET_LEVEL_TICKS = PIMMET_LEVEL_SECONDS * TICKS_PER_SECOND;
constexpr int SKARVEL_LEVEL_TICKS = SKARVEL_LEVEL_SECONDS * TICKS_PER_SECOND;

struct QuotaRow {
    const ObjectKind* kind = nullptr;
    int32_t quota = 0;  // heads to destroy to win
    int32_t left = 0;   // heads still to spawn
};

// A plain record: a level is copied by assignment.
struct Level {
    float fall_speed = 0.0f;     // pixels per tick
    int32_t spawn_interval = 0;  // ticks between spawn attempts
    int32_t row_count = 0;
    int32_t spawn_pool_count = 0;
    const char* caption = nullptr;
    const char* password = nullptr;
    QuotaRow rows[MAX_QUOTA_ROWS];
    int32_t spawn_pool[MAX_QUOTA_ROWS] = {};  // the rows still to spawn from, by index
};

enum RowState : int16_t {
    ROW_OPEN = 6,
    ROW_MET = 7,
    ROW_LOST = 8,
    ROW_WARNING = 9,
};

extern Level levels[LEVEL_COUNT];

void define_level(Level& level, int spawn_interval, float fall_speed, int row_count,
                  const char* password, const char* caption);
void set_quota_row(Level& level, int index, int kind, int quota, int left);
void build_level_table();
// Takes one head from the pool's entry j; returns its row. A row that runs
// dry leaves the pool, its place taken by the last entry in use.
QuotaRow* take_from_pool(Level& level, int j);
