// The level table: quota rows, passwords and captions of the twelve levels,
// the deep copy into current_level and the spawn pool's rule.
#include "rules/level_table.h"

#include <cstdio>

#include "screens/asset_loader.h"

Level levels[LEVEL_COUNT];
Level current_level;
int32_t row_dead[MAX_QUOTA_ROWS] = {};
int row_colour[MAX_QUOTA_ROWS] = {};
int16_t row_state[MAX_QUOTA_ROWS] = {};

Level::~Level()
{
    release_level(*this);
}

void release_level(Level& level)
{
    delete[] level.rows;
    delete[] level.spawn_pool;
    level.rows = nullptr;
    level.spawn_pool = nullptr;
}

void define_level(Level& level, int spawn_interval, float fall_speed, int row_count,
                  const char* password, const char* caption)
{
    release_level(level);
    level.spawn_interval = spawn_interval;
    level.fall_speed = fall_speed;
    level.row_count = row_count;
    level.spawn_pool_count = row_count;
    level.password = password;
    level.caption = caption;
    level.rows = new QuotaRow[row_count];
    level.spawn_pool = new QuotaRow*[row_count]();
}

void set_quota_row(Level& level, int index, ObjectKind* kind, int quota, int left)
{
    level.rows[index].kind = kind;
    level.rows[index].quota = quota;
    level.rows[index].left = left;
    level.spawn_pool[index] = &level.rows[index];
}

void copy_level(Level& dest, const Level& src)
{
    define_level(dest, src.spawn_interval, src.fall_speed, src.row_count, src.password,
                 src.caption);
    for (int i = 0; i < src.row_count; ++i)
        set_quota_row(dest, i, src.rows[i].kind, src.rows[i].quota, src.rows[i].left);
}

QuotaRow* take_from_pool(Level& level, int j)
{
    QuotaRow* row = level.spawn_pool[j];
    if (--row->left == 0) {
        --level.spawn_pool_count;
        if (j < level.spawn_pool_count)
            level.spawn_pool[j] = level.spawn_pool[level.spawn_pool_count];
        level.spawn_pool[level.spawn_pool_count] = nullptr;
    }
    return row;
}

void build_level_table()
{
    Level* l = levels;
    ObjectKind* k = kinds;

    define_level(l[0], 45, 1.4f, 2, "ONSET", "A model beginning");
    set_quota_row(l[0], 0, &k[0], 6, 10);
    set_quota_row(l[0], 1, &k[1], 6, 10);

    define_level(l[1], 45, 1.4f, 2, "MOLTERN", "Enter Ulmar");
    set_quota_row(l[1], 0, &k[0], 8, 12);
    set_quota_row(l[1], 1, &k[2], 8, 12);

    define_level(l[2], 45, 1.5f, 3, "7RAVN", "Now let's try 3 heads");
    set_quota_row(l[2], 0, &k[0], 6, 10);
    set_quota_row(l[2], 1, &k[1], 6, 10);
    set_quota_row(l[2], 2, &k[2], 8, 12);

    define_level(l[3], 40, 1.6f, 3, "PLIVEN", "Hello Pelto and Erkot");
    set_quota_row(l[3], 2, &k[3], 7, 10);
    set_quota_row(l[3], 1, &k[1], 7, 10);
    set_quota_row(l[3], 0, &k[4], 8, 12);

    define_level(l[4], 40, 1.7f, 3, "QUIBB", "Destroy the Dravis!");
    set_quota_row(l[4], 0, &k[3], 8, 10);
    set_quota_row(l[4], 1, &k[4], 7, 10);
    set_quota_row(l[4], 2, &k[5], 10, 15);

    define_level(l[5], 40, 1.8f, 4, "9FOX", "Now how about we make it 4 heads?");
    set_quota_row(l[5], 0, &k[0], 5, 10);
    set_quota_row(l[5], 1, &k[1], 5, 10);
    set_quota_row(l[5], 2, &k[2], 8, 12);
    set_quota_row(l[5], 3, &k[5], 8, 12);

    define_level(l[6], 35, 1.9f, 4, "TORLEK", "Smash Kastrel to oblivion");
    set_quota_row(l[6], 0, &k[5], 6, 10);
    set_quota_row(l[6], 1, &k[4], 7, 10);
    set_quota_row(l[6], 2, &k[6], 10, 15);
    set_quota_row(l[6], 3, &k[3], 7, 10);

    define_level(l[7], 35, 2.0f, 4, "MARVLEN", "Gotta catch lotsa Mundels!");
    set_quota_row(l[7], 0, &k[7], 15, 20);
    set_quota_row(l[7], 1, &k[2], 5, 10);
    set_quota_row(l[7], 2, &k[1], 5, 10);
    set_quota_row(l[7], 3, &k[4], 5, 10);

    define_level(l[8], 35, 2.1f, 5, "SOLBERAN", "Almost there");
    set_quota_row(l[8], 0, &k[3], 8, 10);
    set_quota_row(l[8], 1, &k[5], 6, 10);
    set_quota_row(l[8], 2, &k[0], 8, 12);
    set_quota_row(l[8], 3, &k[6], 6, 12);
    set_quota_row(l[8], 4, &k[7], 8, 12);

    define_level(l[9], 30, 2.2f, 5, "KINDRUP", "Get ready. This is gonna be tough");
    set_quota_row(l[9], 0, &k[0], 9, 12);
    set_quota_row(l[9], 1, &k[1], 9, 12);
    set_quota_row(l[9], 2, &k[3], 9, 12);
    set_quota_row(l[9], 3, &k[4], 9, 12);
    set_quota_row(l[9], 4, &k[7], 9, 12);

    // The captions of the bonus levels, built once from their durations.
    static char pimmet_caption[48], skarvel_caption[48];
    snprintf(pimmet_caption, sizeof pimmet_caption, "Pop the Pimmets for %d seconds",
             PIMMET_LEVEL_SECONDS);
    snprintf(skarvel_caption, sizeof skarvel_caption, "Shoot down Skarvels for %d seconds",
             SKARVEL_LEVEL_SECONDS);
    define_level(l[PIMMET_LEVEL], 10, 3.0f, 1, "PLOMBERATZ", pimmet_caption);
    set_quota_row(l[PIMMET_LEVEL], 0, &k[PIMMET_KIND], 0, 999);

    define_level(l[SKARVEL_LEVEL], 15, 3.0f, 1, "WOBBLEGAT", skarvel_caption);
    set_quota_row(l[SKARVEL_LEVEL], 0, &k[SKARVEL_KIND], 0, 999);
}
