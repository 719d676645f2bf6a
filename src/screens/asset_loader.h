// Everything loaded once at start-up and kept until shut-down: the resource
// datafile's fonts, samples and tunes, the single pictures, the sixteen kinds
// of falling object with their names, and the eight level themes.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <cstdio>

struct Skewer;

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
// Where each kind stands in the kinds table: the eight heads (0 to 7), the
// two bonus characters, then the six power-ups. Code and tests name a kind
// by these, never by its number.
enum KindIndex {
    PIMMET_KIND = HEAD_COUNT,
    SKARVEL_KIND,
    MINUS_POINTS_KIND,
    SPEED_DOWN_KIND,
    SPEED_UP_KIND,
    POINTS_KIND,
    MACHINE_GUN_KIND,
    SMART_BOMB_KIND,
    KIND_TABLE_SIZE,
};
constexpr int KIND_COUNT = KIND_TABLE_SIZE;
constexpr int FIRST_POWERUP_KIND = MINUS_POINTS_KIND;
constexpr int POWERUP_KIND_COUNT = KIND_COUNT - FIRST_POWERUP_KIND;
constexpr int THEME_COUNT = 8;
constexpr int MAX_KIND_PICTURE_PX = 45;  // larger pictures are shrunk
constexpr int SHRUNK_W_PX = 32;
constexpr int SHRUNK_H_PX = 40;

struct ObjectKind {
    BITMAP* image = nullptr;
    BITMAP* image_alt = nullptr;  // heads only: the head on the skewer
    KindType type = KIND_HEAD;
    char name[KIND_NAME_SIZE] = {};
};

// Positions of the resource datafile's objects.
enum ResourceObject {
    DAT_FONT_PRIMARY = 0,
    DAT_FONT_SECONDARY = 1,
    DAT_SND_BOMB = 2,
    DAT_SND_GUN = 3,
    DAT_SND_KILL = 4,
    DAT_SND_FULL = 5,
    DAT_SND_SKEWER = 6,
    DAT_MUSIC_BONUS = 7,
    DAT_MUSIC_MENU = 8,
    DAT_MUSIC_CREDITS = 9,
    DAT_OBJECT_COUNT = 10,
};

extern const char* const RESOURCE_FILE;
// The password the datafiles are sealed with.
extern const char* const RESOURCE_PASSWORD;
extern const char* const HEADS_INI_FILE;
extern const char* const IMAGE_FILE;
extern const char* const IMAGE_MISSING_TEXT;

extern DATAFILE* datafile;
extern ObjectKind kinds[KIND_COUNT];

extern BITMAP* img_title;
extern BITMAP* img_win;
extern BITMAP* img_lose;
extern BITMAP* img_redbar;
extern BITMAP* img_muzzleflash;
extern BITMAP* img_background;

extern SAMPLE* snd_bomb;
extern SAMPLE* snd_gun;
extern SAMPLE* snd_kill;
extern SAMPLE* snd_full;
extern SAMPLE* snd_skewer;
extern MIDI* music_bonus;
extern MIDI* music_menu;
extern MIDI* music_credits;
extern MIDI* themes[THEME_COUNT];


// Loads "dorvaneldata.dat" with the password in force; ends the process with
// a message naming the file when it is missing, damaged or does not hold
// our objects.
void load_resource_datafile();
// Ends start-up with a message naming a datafile that is there but whose
// seal does not match.
void refuse_damaged(const char* path);
// The five single pictures and the background.
void load_pictures();
BITMAP* load_image_or_placeholder(const char* path);
void load_kind(ObjectKind& kind, const char* name, const char* path, const char* alt_path,
               KindType type);
void load_skewer_images(Skewer& sk, const char* path, const char* gun_path, float step);
void load_kinds();
// Renames heads from a "heads.ini" file; a missing file changes nothing.
void apply_head_names(const char* path);
// The same from an open file.
void read_head_names(FILE* file);
void load_audio();

void release_kind(ObjectKind& kind);
void release_skewer_images(Skewer& sk);
