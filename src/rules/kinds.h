// The sixteen kinds of falling object: what each is, its name and the size
// of its picture (which decides where it spawns and what the tip catches).
// The loader fills the sizes once at start-up, "heads.ini" the heads' names.
#pragma once

#include <cstdint>
#include <cstdio>

enum KindType : uint32_t {
    KIND_PIMMET = 0,
    KIND_HEAD = 1,
    KIND_SKARVEL = 2,
    KIND_POINTS = 3,
    KIND_SPEED_UP = 4,
    KIND_MACHINE_GUN = 5,
    KIND_SMART_BOMB = 6,
    KIND_MINUS_POINTS = 7,
    KIND_SPEED_DOWN = 8,
};

constexpr int KIND_NAME_SIZE = 24;  // bytes, terminator included
constexpr int HEAD_COUNT = 8;
// The kinds table in its order: the eight heads, the two bonus characters,
// then the six power-ups. Code and tests name a kind by these, never by its
// number; the order is that of the draws of play.
enum KindIndex {
    BIMBOM_KIND,
    ZORNA_KIND,
    ULMAR_KIND,
    ERKOT_KIND,
    PELTO_KIND,
    DRAVI_KIND,
    KASTREL_KIND,
    MUNDEL_KIND,
    PIMMET_KIND,
    SKARVEL_KIND,
    MINUS_POINTS_KIND,
    SPEED_DOWN_KIND,
    SPEED_UP_KIND,
    POINTS_KIND,
    MACHINE_GUN_KIND,
    SMART_BOMB_KIND,
    KIND_COUNT,
};
static_assert(PIMMET_KIND == HEAD_COUNT, "the heads come first");
constexpr int FIRST_POWERUP_KIND = MINUS_POINTS_KIND;
constexpr int POWERUP_KIND_COUNT = KIND_COUNT - FIRST_POWERUP_KIND;

struct ObjectKind {
    KindType type = KIND_HEAD;
    char name[KIND_NAME_SIZE] = {};
    int32_t w = 0;  // its picture's size, pixels
    int32_t h = 0;
};

extern ObjectKind kinds[KIND_COUNT];

// Every kind's type and first name, as the game knows them before
// "heads.ini" renames heads.
void name_kinds();
KindIndex kind_index(const ObjectKind* kind);
// Lines "N=name" rename head N (1 to 8). Lines are read 23 characters at a
// time, so a longer line goes on as a further line; later lines win.
void read_head_names(FILE* file);
