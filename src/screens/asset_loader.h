// Everything loaded once at start-up and kept until shut-down: the resource
// datafile's fonts, samples and tunes, the single pictures, the sixteen kinds
// of falling object with their names, and the eight level themes.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <cstdio>

#include "rules/kinds.h"
#include "rules/level_flow.h"

constexpr int MAX_KIND_PICTURE_PX = 45;  // larger pictures are shrunk
constexpr int SHRUNK_W_PX = 32;
constexpr int SHRUNK_H_PX = 40;

// A kind's pictures: the one that falls and, for heads, the one on the skewer.
struct KindPictures {
    BITMAP* image = nullptr;
    BITMAP* image_alt = nullptr;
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
extern KindPictures kind_pictures[KIND_COUNT];

extern BITMAP* img_title;
extern BITMAP* img_win;
extern BITMAP* img_lose;
extern BITMAP* img_redbar;
extern BITMAP* img_muzzleflash;
extern BITMAP* img_background;
extern BITMAP* img_skewer;
extern BITMAP* img_gun;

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
// A kind's pictures, its size taken from them.
void load_kind(int kind, const char* path, const char* alt_path);
// The skewer's and the gun's pictures, their sizes taken from them.
void load_skewer_images(const char* path, const char* gun_path);
void load_kinds();
// The picture of a kind as it falls, or as it rests on the skewer.
BITMAP* kind_picture(const ObjectKind* kind, bool skewered = false);
// Renames heads from a "heads.ini" file; a missing file changes nothing.
void apply_head_names(const char* path);
void load_audio();

void release_kind(int kind);
void release_skewer_images();
