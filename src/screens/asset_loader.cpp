// Loads every asset once, in start-up's order, and releases them at
// shut-down. Missing kind or skewer pictures end the process; missing single
// pictures become an "Image Missing" box.
#include "screens/asset_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpgalleg.h>

#include "platform/screen.h"
#include "screens/look.h"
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
KindPictures kind_pictures[KIND_COUNT];

BITMAP* img_title = nullptr;
BITMAP* img_win = nullptr;
BITMAP* img_lose = nullptr;
BITMAP* img_redbar = nullptr;
BITMAP* img_muzzleflash = nullptr;
BITMAP* img_background = nullptr;
BITMAP* img_skewer = nullptr;
BITMAP* img_gun = nullptr;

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

// Where each kind's pictures are: the heads as plain files, the rest in
// "images.dat".
struct KindSource {
    const char* path;
    const char* alt_path;
};

constexpr KindSource KIND_SOURCES[KIND_COUNT] = {
    {"images/head1a.bmp", "images/head1b.bmp"},
    {"images/head2a.bmp", "images/head2b.bmp"},
    {"images/head3a.bmp", "images/head3b.bmp"},
    {"images/head4a.bmp", "images/head4b.bmp"},
    {"images/head5a.bmp", "images/head5b.bmp"},
    {"images/head6a.bmp", "images/head6b.bmp"},
    {"images/head7a.bmp", "images/head7b.bmp"},
    {"images/head8a.bmp", "images/head8b.bmp"},
    {"images.dat#pimmet", nullptr},
    {"images.dat#skarvel", nullptr},
    {"images.dat#pdn_points", nullptr},
    {"images.dat#pdn_speed", nullptr},
    {"images.dat#pup_speed", nullptr},
    {"images.dat#pup_points", nullptr},
    {"images.dat#pup_gun", nullptr},
    {"images.dat#pup_sbomb", nullptr},
};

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
    picture = create_bitmap(text_length(font, IMAGE_MISSING_TEXT) + 2 * PLACEHOLDER_MARGIN_PX,
                            PLACEHOLDER_H);
    clear_to_color(picture, col_black);
    textout_ex(picture, font, IMAGE_MISSING_TEXT, PLACEHOLDER_MARGIN_PX, PLACEHOLDER_TEXT_Y, col_white,
               -1);
    return picture;
}

void load_kind(int kind, const char* path, const char* alt_path)
{
    KindPictures& pictures = kind_pictures[kind];
    pictures.image = load_bmp(path, nullptr);
    if (!pictures.image) {
        exit_with_message("couldn't load %s", path);
    }
    if (alt_path) {
        pictures.image_alt = load_bmp(alt_path, nullptr);
        if (!pictures.image_alt) {
            exit_with_message("couldn't load %s", alt_path);
        }
    }
    shrink_if_too_big(pictures.image, path);
    if (pictures.image_alt)
        shrink_if_too_big(pictures.image_alt, alt_path);
    kinds[kind].w = pictures.image->w;
    kinds[kind].h = pictures.image->h;
}

void load_skewer_images(const char* path, const char* gun_path)
{
    img_skewer = load_bmp(path, nullptr);
    if (!img_skewer) {
        exit_with_message("couldn't load shipood %s", path);
    }
    img_gun = load_bmp(gun_path, nullptr);
    if (!img_gun) {
        exit_with_message("Couldn't load shipood machine gun file %s", gun_path);
    }
    skewer_sizes = SkewerSizes{img_skewer->w, img_skewer->h, img_gun->w, img_gun->h};
}

// The bonus characters and power-ups live in "images.dat" and are read with
// the password; the heads are plain files read after it is cleared.
void load_kinds()
{
    name_kinds();
    load_skewer_images("images.dat#shipood", "images.dat#mgun");
    for (int i = HEAD_COUNT; i < KIND_COUNT; ++i)
        load_kind(i, KIND_SOURCES[i].path, nullptr);
    packfile_password(nullptr);
    for (int i = 0; i < HEAD_COUNT; ++i)
        load_kind(i, KIND_SOURCES[i].path, KIND_SOURCES[i].alt_path);
    apply_head_names(HEADS_INI_FILE);
}

BITMAP* kind_picture(const ObjectKind* kind, bool skewered)
{
    const KindPictures& pictures = kind_pictures[kind_index(kind)];
    return skewered && pictures.image_alt ? pictures.image_alt : pictures.image;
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

void release_kind(int kind)
{
    KindPictures& pictures = kind_pictures[kind];
    if (pictures.image) destroy_bitmap(pictures.image);
    if (pictures.image_alt) destroy_bitmap(pictures.image_alt);
    pictures = KindPictures{};
}

void release_skewer_images()
{
    if (img_skewer) destroy_bitmap(img_skewer);
    if (img_gun) destroy_bitmap(img_gun);
    img_skewer = img_gun = nullptr;
}
