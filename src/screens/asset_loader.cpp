// Loads every asset once, in start-up's order, and releases them at
// shut-down. Missing kind or skewer pictures end the process; missing single
// pictures become an "Image Missing" box.
#include "screens/asset_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpgalleg.h>

#include "platform/screen.h"
#include "platform/lifecycle.h"
#include "store/datafile_seal.h"
#include "store/plain_file.h"
#include "rules/skewer.h"

const char* const RESOURCE_FILE = "dorvaneldata.dat";
const char* const RESOURCE_PASSWORD = "gravolt";
const char* const HEADS_INI_FILE = "heads.ini";
const char* const IMAGE_FILE = "images.dat";
const char* const IMAGE_MISSING_TEXT = "Image Missing";

DATAFILE* datafile = nullptr;
ObjectKind kinds[KIND_COUNT];

BITMAP* img_title = nullptr;
BITMAP* img_win = nullptr;
BITMAP* img_lose = nullptr;
BITMAP* img_redbar = nullptr;
BITMAP* img_muzzleflash = nullptr;
BITMAP* img_background = nullptr;

SAMPLE* snd_bomb = nullptr;
SAMPLE* snd_gun = nullptr;
SAMPLE* snd_kill = nullptr;
SAMPLE* snd_full = nullptr;
SAMPLE* snd_skewer = nullptr;
MIDI* music_bonus = nullptr;
MIDI* music_menu = nullptr;
MIDI* music_credits = nullptr;
MIDI* themes[THEME_COUNT] = {};


namespace {

constexpr int HEADS_INI_LINE_BYTES = 24;

struct KindSource {
    const char* name;
    KindType type;
    const char* path;
    const char* alt_path;
};

constexpr KindSource KIND_SOURCES[KIND_COUNT] = {
    {"Bimbom", KIND_HEAD, "images/head1a.bmp", "images/head1b.bmp"},
    {"Zorna", KIND_HEAD, "images/head2a.bmp", "images/head2b.bmp"},
    {"Ulmar", KIND_HEAD, "images/head3a.bmp", "images/head3b.bmp"},
    {"Erkot", KIND_HEAD, "images/head4a.bmp", "images/head4b.bmp"},
    {"Pelto", KIND_HEAD, "images/head5a.bmp", "images/head5b.bmp"},
    {"Dravi", KIND_HEAD, "images/head6a.bmp", "images/head6b.bmp"},
    {"Kastrel", KIND_HEAD, "images/head7a.bmp", "images/head7b.bmp"},
    {"Mundel", KIND_HEAD, "images/head8a.bmp", "images/head8b.bmp"},
    {"Pimmet", KIND_PIMMET, "images.dat#pimmet", nullptr},
    {"Skarvel", KIND_SKARVEL, "images.dat#skarvel", nullptr},
    {"-Points", KIND_MINUS_POINTS, "images.dat#pdn_points", nullptr},
    {"Speed-Down", KIND_SPEED_DOWN, "images.dat#pdn_speed", nullptr},
    {"Speed-Up", KIND_SPEED_UP, "images.dat#pup_speed", nullptr},
    {"Points", KIND_POINTS, "images.dat#pup_points", nullptr},
    {"Machine Gun", KIND_MACHINE_GUN, "images.dat#pup_gun", nullptr},
    {"Smart Bomb", KIND_SMART_BOMB, "images.dat#pup_sbomb", nullptr},
};
static_assert(KIND_SOURCES[PIMMET_KIND].type == KIND_PIMMET
                  && KIND_SOURCES[SKARVEL_KIND].type == KIND_SKARVEL
                  && KIND_SOURCES[MINUS_POINTS_KIND].type == KIND_MINUS_POINTS
                  && KIND_SOURCES[SPEED_DOWN_KIND].type == KIND_SPEED_DOWN
                  && KIND_SOURCES[SPEED_UP_KIND].type == KIND_SPEED_UP
                  && KIND_SOURCES[POINTS_KIND].type == KIND_POINTS
                  && KIND_SOURCES[MACHINE_GUN_KIND].type == KIND_MACHINE_GUN
                  && KIND_SOURCES[SMART_BOMB_KIND].type == KIND_SMART_BOMB,
              "the table's order is the one KindIndex names");

// The type each resource object must have, by position.
const int RESOURCE_TYPES[DAT_OBJECT_COUNT] = {
    DAT_FONT, DAT_FONT, DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE,
    DAT_SAMPLE, DAT_SAMPLE, DAT_MIDI, DAT_MIDI, DAT_MIDI,
};

bool resource_layout_ok(const DATAFILE* data)
{
    for (int i = 0; i < DAT_OBJECT_COUNT; ++i) {
        if (data[i].type == DAT_END || data[i].type != RESOURCE_TYPES[i] || !data[i].dat)
            return false;
    }
    return true;
}

// Shrinks a picture larger than 45 in either direction to 32x40, after a
// message box naming its file.
void shrink_if_too_big(BITMAP*& picture, const char* path)
{
    if (picture->w <= MAX_KIND_PICTURE_PX && picture->h <= MAX_KIND_PICTURE_PX)
        return;
    allegro_message("Resizing %s", path);
    BITMAP* shrunk = create_bitmap(SHRUNK_W_PX, SHRUNK_H_PX);
    stretch_blit(picture, shrunk, 0, 0, picture->w, picture->h, 0, 0, SHRUNK_W_PX,
                 SHRUNK_H_PX);
    destroy_bitmap(picture);
    picture = shrunk;
}

}  // namespace

// Ends start-up with a message naming a datafile that is there but damaged;
// the library's loader may crash on one.
void refuse_damaged(const char* path)
{
    if (exists(path) && !datafile_intact(path)) {
        exit_with_message("The data file %s is damaged\n", path);
    }
}

void load_resource_datafile()
{
    refuse_damaged(RESOURCE_FILE);
    datafile = load_datafile(RESOURCE_FILE);
    if (!datafile || !resource_layout_ok(datafile)) {
        if (datafile) unload_datafile(datafile);
        datafile = nullptr;
        exit_with_message("Unable to load the resource file %s\n", RESOURCE_FILE);
    }
}

void load_pictures()
{
    refuse_damaged(IMAGE_FILE);
    img_title = load_image_or_placeholder("images.dat#title");
    img_win = load_image_or_placeholder("images.dat#win");
    img_lose = load_image_or_placeholder("images.dat#lose");
    img_redbar = load_image_or_placeholder("images.dat#redbar");
    img_muzzleflash = load_image_or_placeholder("images.dat#muzzleflash");
    img_background = load_jpg("images.dat#background", nullptr);
    // Every screen is drawn over the whole background: it must cover the screen.
    if (!img_background || img_background->w < SCREEN_W_PX || img_background->h < SCREEN_H_PX) {
        exit_with_message("Unable to load the background picture images.dat#background\n");
    }
}

BITMAP* load_image_or_placeholder(const char* path)
{
    BITMAP* picture = load_bmp(path, nullptr);
    if (picture)
        return picture;
    picture = create_bitmap(text_length(font, IMAGE_MISSING_TEXT) + 10, 100);
    clear_to_color(picture, col_black);
    textout_ex(picture, font, IMAGE_MISSING_TEXT, 5, 45, col_white, -1);
    return picture;
}

void load_kind(ObjectKind& kind, const char* name, const char* path, const char* alt_path,
               KindType type)
{
    kind.image = load_bmp(path, nullptr);
    if (!kind.image) {
        exit_with_message("couldn't load %s", path);
    }
    if (alt_path) {
        kind.image_alt = load_bmp(alt_path, nullptr);
        if (!kind.image_alt) {
            exit_with_message("couldn't load %s", alt_path);
        }
    }
    kind.type = type;
    snprintf(kind.name, sizeof kind.name, "%s", name);
    shrink_if_too_big(kind.image, path);
    if (kind.image_alt)
        shrink_if_too_big(kind.image_alt, alt_path);
}

void load_skewer_images(Skewer& sk, const char* path, const char* gun_path, float step)
{
    sk.image = load_bmp(path, nullptr);
    if (!sk.image) {
        exit_with_message("couldn't load shipood %s", path);
    }
    sk.image_other = load_bmp(gun_path, nullptr);
    if (!sk.image_other) {
        exit_with_message("Couldn't load shipood machine gun file %s", gun_path);
    }
    sk.x = 0.0f;
    sk.y = 0.0f;
    sk.w = sk.image->w;
    sk.h = sk.image->h;
    sk.step = step;
    sk.gun_cooldown = 0;
    sk.effect_timer = 0;
}

// The bonus characters and power-ups live in "images.dat" and are read with
// the password; the heads are plain files read after it is cleared.
void load_kinds()
{
    load_skewer_images(skewer, "images.dat#shipood", "images.dat#mgun", SKEWER_STEP);
    for (int i = HEAD_COUNT; i < KIND_COUNT; ++i) {
        const KindSource& s = KIND_SOURCES[i];
        load_kind(kinds[i], s.name, s.path, nullptr, s.type);
    }
    packfile_password(nullptr);
    for (int i = 0; i < HEAD_COUNT; ++i) {
        const KindSource& s = KIND_SOURCES[i];
        load_kind(kinds[i], s.name, s.path, s.alt_path, KIND_HEAD);
    }
    apply_head_names(HEADS_INI_FILE);
}

// Lines "N=name" rename head N (1 to 8). Lines are read 23 characters at a
// time, so a longer line goes on as a further line; later lines win.
void apply_head_names(const char* path)
{
    int error = 0;
    FILE* file = open_plain_file(path, error);  // a FIFO or a device is no list of names
    if (!file)
        return;
    read_head_names(file);
    fclose(file);
}

// A name ends at its first byte that is not a printable character, so that
// every name draws as written.
void read_head_names(FILE* file)
{
    char line[HEADS_INI_LINE_BYTES];
    while (fgets(line, sizeof line, file)) {
        int number = 0;
        char name[KIND_NAME_SIZE] = "";
        if (sscanf(line, "%d=%23s", &number, name) != 2)
            continue;
        int n = 0;
        while (name[n] >= 33 && name[n] <= 126)
            ++n;
        name[n] = '\0';
        if (n > 0 && number >= 1 && number <= HEAD_COUNT)
            snprintf(kinds[number - 1].name, KIND_NAME_SIZE, "%s", name);
    }
}

void load_audio()
{
    music_bonus = static_cast<MIDI*>(datafile[DAT_MUSIC_BONUS].dat);
    music_credits = static_cast<MIDI*>(datafile[DAT_MUSIC_CREDITS].dat);
    music_menu = static_cast<MIDI*>(datafile[DAT_MUSIC_MENU].dat);
    for (int i = 0; i < THEME_COUNT; ++i) {
        char path[32];
        snprintf(path, sizeof path, "audio/theme%02d.mid", i + 1);
        themes[i] = load_midi(path);
    }
    snd_skewer = static_cast<SAMPLE*>(datafile[DAT_SND_SKEWER].dat);
    snd_kill = static_cast<SAMPLE*>(datafile[DAT_SND_KILL].dat);
    snd_full = static_cast<SAMPLE*>(datafile[DAT_SND_FULL].dat);
    snd_gun = static_cast<SAMPLE*>(datafile[DAT_SND_GUN].dat);
    snd_bomb = static_cast<SAMPLE*>(datafile[DAT_SND_BOMB].dat);
}

void release_kind(ObjectKind& kind)
{
    if (kind.image) destroy_bitmap(kind.image);
    if (kind.image_alt) destroy_bitmap(kind.image_alt);
    kind.image = kind.image_alt = nullptr;
}

void release_skewer_images(Skewer& sk)
{
    if (sk.image) destroy_bitmap(sk.image);
    if (sk.image_other) destroy_bitmap(sk.image_other);
    sk.image = sk.image_other = nullptr;
}
