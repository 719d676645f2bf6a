// The level table: quota rows, passwords and captions of the twelve levels,
// and the spawn pool's rule.
#include "rules/level_table.h"

#include <cstdio>

#include "rules/kinds.h"

Level levels[LEVEL_COUNT];

// The whole record is reset first, so rows and pool entries past row_count are zero. The pool
// count assumes set_quota_row will fill every index from 0 to row_count - 1.
void define_level(Level& level, int spawn_interval, float fall_speed, int row_count,
                  const char* password, const char* caption)
{
    level = Level{};
    level.spawn_interval = spawn_interval;
    level.fall_speed = fall_speed;
    level.row_count = row_count;
    level.spawn_pool_count = row_count;
    level.password = password;
    level.caption = caption;
}

// Each pool entry starts out pointing at its own row, so the rows of a level can be set in any
// order. Level 3 sets them as 2, 1, 0 and still ends with the pool {0, 1, 2}.
void set_quota_row(Level& level, int index, int kind, int quota, int left)
{
    level.rows[index].kind = &kinds[kind];
    level.rows[index].quota = quota;
    level.rows[index].left = left;
    level.spawn_pool[index] = index;
}

// The caller must pass j below spawn_pool_count and pick a row whose left is above zero. Example:
// pool {0, 1, 2}, count 3, j = 0 and row 0 has one head left. Left drops to 0, the count to 2,
// entry 0 takes entry 2, and the pool reads {2, 1}. When j is the last entry, only the count
// drops.
QuotaRow* take_from_pool(Level& level, int j)
{
    QuotaRow* row = &level.rows[level.spawn_pool[j]];
    if (--row->left == 0) {
        --level.spawn_pool_count;
        if (j < level.spawn_pool_count)
            level.spawn_pool[j] = level.spawn_pool[level.spawn_pool_count];
        // The freed slot is zeroed so every entry past the count stays 0.
        level.spawn_pool[level.spawn_pool_count] = 0;
    }
    return row;
}

void build_level_table()
{
    Level* l = levels;

    // In each regular row, left is at least quota. Level 0, for instance, spawns 10 Bimboms of
    // which 6 must be destroyed, so up to 4 may be lost and the row can still be met.
    define_level(l[0], 45, 1.4f, 2, "ONSET", "A model beginning");
    set_quota_row(l[0], 0, BIMBOM_KIND, 6, 10);
    set_quota_row(l[0], 1, ZORNA_KIND, 6, 10);

    define_level(l[1], 45, 1.4f, 2, "MOLTERN", "Enter Ulmar");
    set_quota_row(l[1], 0, BIMBOM_KIND, 8, 12);
    set_quota_row(l[1], 1, ULMAR_KIND, 8, 12);

    define_level(l[2], 45, 1.5f, 3, "7RAVN", "Now let's try 3 heads");
    set_quota_row(l[2], 0, BIMBOM_KIND, 6, 10);
    set_quota_row(l[2], 1, ZORNA_KIND, 6, 10);
    set_quota_row(l[2], 2, ULMAR_KIND, 8, 12);

    define_level(l[3], 40, 1.6f, 3, "PLIVEN", "Hello Pelto and Erkot");
    set_quota_row(l[3], 2, ERKOT_KIND, 7, 10);
    set_quota_row(l[3], 1, ZORNA_KIND, 7, 10);
    set_quota_row(l[3], 0, PELTO_KIND, 8, 12);

    define_level(l[4], 40, 1.7f, 3, "QUIBB", "Destroy the Dravis!");
    set_quota_row(l[4], 0, ERKOT_KIND, 8, 10);
    set_quota_row(l[4], 1, PELTO_KIND, 7, 10);
    set_quota_row(l[4], 2, DRAVI_KIND, 10, 15);

    define_level(l[5], 40, 1.8f, 4, "9FOX", "Now how about we make it 4 heads?");
    set_quota_row(l[5], 0, BIMBOM_KIND, 5, 10);
    set_quota_row(l[5], 1, ZORNA_KIND, 5, 10);
    set_quota_row(l[5], 2, ULMAR_KIND, 8, 12);
    set_quota_row(l[5], 3, DRAVI_KIND, 8, 12);

    define_level(l[6], 35, 1.9f, 4, "TORLEK", "Smash Kastrel to oblivion");
    set_quota_row(l[6], 0, DRAVI_KIND, 6, 10);
    set_quota_row(l[6], 1, PELTO_KIND, 7, 10);
    set_quota_row(l[6], 2, KASTREL_KIND, 10, 15);
    set_quota_row(l[6], 3, ERKOT_KIND, 7, 10);

    define_level(l[7], 35, 2.0f, 4, "MARVLEN", "Gotta catch lotsa Mundels!");
    set_quota_row(l[7], 0, MUNDEL_KIND, 15, 20);
    set_quota_row(l[7], 1, ULMAR_KIND, 5, 10);
    set_quota_row(l[7], 2, ZORNA_KIND, 5, 10);
    set_quota_row(l[7], 3, PELTO_KIND, 5, 10);

    define_level(l[8], 35, 2.1f, 5, "SOLBERAN", "Almost there");
    set_quota_row(l[8], 0, ERKOT_KIND, 8, 10);
    set_quota_row(l[8], 1, DRAVI_KIND, 6, 10);
    set_quota_row(l[8], 2, BIMBOM_KIND, 8, 12);
    set_quota_row(l[8], 3, KASTREL_KIND, 6, 12);
    set_quota_row(l[8], 4, MUNDEL_KIND, 8, 12);

    define_level(l[9], 30, 2.2f, 5, "KINDRUP", "Get ready. This is gonna be tough");
    set_quota_row(l[9], 0, BIMBOM_KIND, 9, 12);
    set_quota_row(l[9], 1, ZORNA_KIND, 9, 12);
    set_quota_row(l[9], 2, ERKOT_KIND, 9, 12);
    set_quota_row(l[9], 3, PELTO_KIND, 9, 12);
    set_quota_row(l[9], 4, MUNDEL_KIND, 9, 12);

    // The captions of the bonus levels, built once from their durations.
    static char pimmet_caption[48], skarvel_caption[48];
    snprintf(pimmet_caption, sizeof pimmet_caption, "Pop the Pimmets for %d seconds",
             PIMMET_LEVEL_SECONDS);
    snprintf(skarvel_caption, sizeof skarvel_caption, "Shoot down Skarvels for %d seconds",
             SKARVEL_LEVEL_SECONDS);
    define_level(l[PIMMET_LEVEL], 10, 3.0f, 1, "PLOMBERATZ", pimmet_caption);
    // A quota of 0 makes the row met from the start. With 999 heads to spawn, the pool does not
    // run dry, and the level ends when its time runs out.
    set_quota_row(l[PIMMET_LEVEL], 0, PIMMET_KIND, 0, 999);

    define_level(l[SKARVEL_LEVEL], 15, 3.0f, 1, "WOBBLEGAT", skarvel_caption);
    set_quota_row(l[SKARVEL_LEVEL], 0, SKARVEL_KIND, 0, 999);
}
