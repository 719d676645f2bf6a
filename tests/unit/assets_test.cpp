// The built data files, read the way the game reads them, and the renaming
// of heads by "heads.ini".
#include <gtest/gtest.h>

#include <allegro.h>
#include <jpgalleg.h>

#include <cstring>
#include <string>

#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "rules/falling.h"
#include "screens/asset_loader.h"
#include "rules/level_table.h"
#include "test_support.h"

namespace {

// Fixture for the packed data files. The library is started once for the suite without a display,
// and the JPEG loader is registered so that load_jpg can read the background. SetUp sets the
// resource password before every test, and TearDown clears it, so the password never carries over
// into the next test.
class DataFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        init_library_without_display();
        jpgalleg_init();
    }
    void SetUp() override { packfile_password(RESOURCE_PASSWORD); }
    void TearDown() override { packfile_password(nullptr); }
    // Joins GAME_DIR and a name. A name such as "images.dat#win" uses Allegro's "file#object" form
    // to pick one object inside a datafile.
    static std::string game(const std::string& name) { return std::string(GAME_DIR) + "/" + name; }
};

TEST_F(DataFiles, ResourceObjectsHaveTheirTypesAndNamesInOrder)
{
    // Each entry is listed in index order, and the loop below compares type and NAME at the same
    // index. Any object added, dropped or moved in the built file therefore fails here.
    struct Expected { int type; const char* name; } expected[DAT_OBJECT_COUNT] = {
        {DAT_FONT, "font_primary"}, {DAT_FONT, "font_secondary"}, {DAT_SAMPLE, "snd_bomb"},
        {DAT_SAMPLE, "snd_gun"},    {DAT_SAMPLE, "snd_kill"},     {DAT_SAMPLE, "snd_full"},
        {DAT_SAMPLE, "snd_skewer"}, {DAT_MIDI, "music_bonus"},    {DAT_MIDI, "music_menu"},
        {DAT_MIDI, "music_credits"},
    };
    DATAFILE* data = load_datafile(game(RESOURCE_FILE).c_str());
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < DAT_OBJECT_COUNT; ++i) {
        EXPECT_EQ(data[i].type, expected[i].type) << i;
        // The NAME property is compared without regard to case.
        EXPECT_STRCASEEQ(get_datafile_property(&data[i], DAT_ID('N', 'A', 'M', 'E')),
                         expected[i].name);
    }
    // The object after the last expected one must be the end marker, so the file holds exactly
    // DAT_OBJECT_COUNT objects.
    EXPECT_EQ(data[DAT_OBJECT_COUNT].type, DAT_END);

    // The fonts fit the fixed layout, cover 32 to 126 and draw in the colour
    // they are given.
    FONT* primary = static_cast<FONT*>(data[DAT_FONT_PRIMARY].dat);
    FONT* secondary = static_cast<FONT*>(data[DAT_FONT_SECONDARY].dat);
    // The height ranges keep each font within the rows the fixed layout gives it: 18 to 20 px for
    // the primary font and 14 to 16 px for the secondary.
    EXPECT_GE(text_height(primary), 18);
    EXPECT_LE(text_height(primary), 20);
    EXPECT_GE(text_height(secondary), 14);
    EXPECT_LE(text_height(secondary), 16);
    for (FONT* f : {primary, secondary}) {
        EXPECT_FALSE(is_color_font(f));
        // Range -1 asks about the whole font, so every printable ASCII code from 32 (space)
        // through 126 must be present.
        EXPECT_EQ(get_font_range_begin(f, -1), 32);
        EXPECT_GE(get_font_range_end(f, -1), 126);
    }
    // Words the screens place at fixed points end before what follows them.
    struct Fit { FONT* f; const char* text; int room; } fits[] = {
        {primary, "Password:", 335 - 250 - 2},  {primary, "Music :", 315 - 240 - 2},
        {primary, "Effects:", 315 - 240 - 2},   {primary, "Display:", 305 - 230 - 2},
        {primary, "Windowed", 400 - 305 - 4},   {primary, "Fullscreen", 640 - 400},
        {primary, "Name", 370 - 215 - 4},       {primary, "Score", 640 - 370},
        {secondary, "Dead:99/99 Left:99", 157}, {secondary, "Time Left: 60", 200 - 7},
        {secondary, "Effect:", 64 - 12 - 2},    {secondary, "Effect: Machine Gun", 200 - 7},
        {secondary, "Rev_avaze_2026", 382 - 215 - 4}, {secondary, "-2147483648", 640 - 382},
        {secondary, "Score: -2147483648", 200 - 7},
    };
    // Each room is written as the x where the next thing starts, minus the x where the text
    // starts, less a small gap. For example, "Password:" gets 335 - 250 - 2 = 83 px. The numeric
    // strings use the widest int, "-2147483648".
    for (const Fit& fit : fits)
        EXPECT_LE(text_length(fit.f, fit.text), fit.room) << fit.text;
    // The intro card centres every level's caption on the playfield.
    build_level_table();
    // The captions read here exist only after build_level_table has filled levels.
    for (const Level& level : levels)
        EXPECT_LE(text_length(secondary, level.caption), PLAYFIELD_W) << level.caption;
    // The credits' "STARRING:" line, under the banner, ends above the strip
    // that the rolling characters wipe (from y 145).
    BITMAP* win = load_bmp(game("images.dat#win").c_str(), nullptr);
    ASSERT_NE(win, nullptr);
    // With a 16 px secondary font, the banner may be at most 145 - 45 - 16 = 84 px tall.
    EXPECT_LE(win->h + 45 + text_height(secondary), 145);
    destroy_bitmap(win);
    // This loop assumes the five samples sit at consecutive indices from DAT_SND_BOMB to
    // DAT_SND_SKEWER, as in the expected table above. Each must be 16-bit, mono and non-empty.
    for (int i = DAT_SND_BOMB; i <= DAT_SND_SKEWER; ++i) {
        SAMPLE* s = static_cast<SAMPLE*>(data[i].dat);
        EXPECT_EQ(s->bits, 16) << i;
        EXPECT_FALSE(s->stereo) << i;
        EXPECT_GT(s->len, 0u) << i;
    }
    unload_datafile(data);
}

TEST_F(DataFiles, ResourceFileNeedsThePassword)
{
    // This overrides the password that SetUp set, so the encrypted resource file must fail to load
    // and give nullptr.
    packfile_password(nullptr);
    EXPECT_EQ(load_datafile(game(RESOURCE_FILE).c_str()), nullptr);
}

TEST_F(DataFiles, PicturesLoadWithTheirSizes)
{
    // The widths and heights are upper limits only; a smaller picture passes.
    struct Picture { const char* name; int max_w, max_h; } pictures[] = {
        {"title", 640, 200},  {"win", 640, 200},     {"lose", 640, 200},
        {"redbar", 64, 20},   {"muzzleflash", 40, 40}, {"shipood", 45, 480},
        {"mgun", 45, 480},    {"pimmet", 45, 45},    {"skarvel", 45, 45},
        {"pdn_points", 45, 45}, {"pdn_speed", 45, 45}, {"pup_speed", 45, 45},
        {"pup_points", 45, 45}, {"pup_gun", 45, 45},   {"pup_sbomb", 45, 45},
    };
    for (const Picture& p : pictures) {
        std::string path = game("images.dat#") + p.name;
        BITMAP* bmp = load_bmp(path.c_str(), nullptr);
        ASSERT_NE(bmp, nullptr) << p.name;
        EXPECT_LE(bmp->w, p.max_w) << p.name;
        EXPECT_LE(bmp->h, p.max_h) << p.name;
        destroy_bitmap(bmp);
    }
    // The background is stored as a JPEG and must be exactly one full screen, 640 x 480.
    BITMAP* background = load_jpg(game("images.dat#background").c_str(), nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->w, 640);
    EXPECT_EQ(background->h, 480);
    destroy_bitmap(background);

    // Three settled heads must rest on the skewer above its grip.
    BITMAP* skewer_picture = load_bmp(game("images.dat#shipood").c_str(), nullptr);
    ASSERT_NE(skewer_picture, nullptr);
    // This is room for three heads of 40 px plus a 15 px grip: 3 * 40 + 15 = 135 px.
    EXPECT_GE(skewer_picture->h, 3 * 40 + 15);
    destroy_bitmap(skewer_picture);
}

TEST_F(DataFiles, HeadPicturesArePlainFilesWithinTheSizeLimit)
{
    // Head pictures and theme tunes are loose files outside the packed data, so they are read with
    // no password.
    packfile_password(nullptr);
    for (int n = 1; n <= HEAD_COUNT; ++n) {
        for (char variant : {'a', 'b'}) {
            std::string path = game("images/head") + std::to_string(n) + variant + ".bmp";
            BITMAP* bmp = load_bmp(path.c_str(), nullptr);
            ASSERT_NE(bmp, nullptr) << path;
            EXPECT_LE(bmp->w, MAX_KIND_PICTURE_PX) << path;
            EXPECT_LE(bmp->h, MAX_KIND_PICTURE_PX) << path;
            destroy_bitmap(bmp);
        }
    }
    for (int n = 1; n <= THEME_COUNT; ++n) {
        // Tune numbers are padded to two digits: n = 3 gives "theme03.mid" and n = 12 gives
        // "theme12.mid".
        std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        std::string path = std::string(GAME_DIR) + "/audio/theme" + number + ".mid";
        MIDI* tune = load_midi(path.c_str());
        ASSERT_NE(tune, nullptr) << path;
        // A tune whose header gives no beat resolution counts as broken.
        EXPECT_GT(tune->divisions, 0) << path;
        destroy_midi(tune);
    }
}

TEST_F(DataFiles, MissingPictureGivesThePlaceholderBox)
{
    make_colours();
    BITMAP* box = load_image_or_placeholder(game("images.dat#nosuchpicture").c_str());
    ASSERT_NE(box, nullptr);
    // The box is the missing-image text's width plus 5 px on each side, and 100 px tall. Its
    // corner stays black.
    EXPECT_EQ(box->w, text_length(font, IMAGE_MISSING_TEXT) + 10);
    EXPECT_EQ(box->h, 100);
    EXPECT_EQ(getpixel(box, 0, 0), makecol(0, 0, 0));
    int white = 0;
    // The text row begins at y 45. More than 20 white pixels in that strip, inside the 5 px
    // margins, shows the text was actually drawn.
    for (int y = 45; y < 45 + text_height(font); ++y)
        for (int x = 5; x < box->w - 5; ++x)
            white += getpixel(box, x, y) == makecol(255, 255, 255);
    EXPECT_GT(white, 20);
    destroy_bitmap(box);
}

// Fixture for heads.ini. Every kind's name is replaced with "kind<i>", so a test can tell exactly
// which entries the file changed. TearDown copies the saved names back.
class HeadNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_scratch_dir();
        for (int i = 0; i < KIND_COUNT; ++i) {
            // The whole KIND_NAME_SIZE buffer is saved, not just the string, so restoring it gives
            // the exact bytes back.
            memcpy(saved[i], kinds[i].name, KIND_NAME_SIZE);
            snprintf(kinds[i].name, KIND_NAME_SIZE, "kind%d", i);
        }
    }
    // The kinds are the game's own: other tests find their names as they were.
    void TearDown() override
    {
        // Names are restored before the scratch folder is removed.
        for (int i = 0; i < KIND_COUNT; ++i) memcpy(kinds[i].name, saved[i], KIND_NAME_SIZE);
        remove_scratch_dir(dir);
    }
    void apply(const std::string& content)
    {
        // Each call writes the text as heads.ini in the scratch folder and runs the parser on it.
        // A second call overwrites the file.
        std::string path = dir + "/heads.ini";
        write_file(path, content);
        apply_head_names(path.c_str());
    }
    std::string dir;
    char saved[KIND_COUNT][KIND_NAME_SIZE];
};

TEST_F(HeadNames, LaterLinesWinAndOtherNumbersAreIgnored)
{
    // Numbers count from 1, so "2=" names kinds[1]. Of the two "2=" lines, the second wins. "3 ="
    // has a blank before "=" and is ignored, while " 4=" with a leading blank is accepted. 0, 12
    // and -1 change nothing.
    apply("2=First\n2=Second\n12=Twelve\n0=Zero\n9=Nine\n3 =Blank\n-1=Neg\n 4=Lead\n");
    EXPECT_STREQ(kinds[ZORNA_KIND].name, "Second");
    EXPECT_STREQ(kinds[ULMAR_KIND].name, "kind2");
    EXPECT_STREQ(kinds[ERKOT_KIND].name, "Lead");
    // Every kind from HEAD_COUNT onward keeps its name whatever the file says.
    for (int i = HEAD_COUNT; i < KIND_COUNT; ++i)
        EXPECT_STREQ(kinds[i].name, ("kind" + std::to_string(i)).c_str());
}

TEST_F(HeadNames, CrLfLinesGiveTheSameNames)
{
    // With CRLF endings, "\r" never reaches a name. A name also stops at its first blank, so
    // "Omega two" gives "Omega".
    apply("1=Alpha\r\n8=Omega two\r\n");
    EXPECT_STREQ(kinds[BIMBOM_KIND].name, "Alpha");
    EXPECT_STREQ(kinds[MUNDEL_KIND].name, "Omega");
}

TEST_F(HeadNames, LongLineIsReadInPiecesOf23)
{
    // A piece of 23 characters is "5=" plus 21 L's, so the name gets 21 L's. The remaining 9 L's
    // have no "n=" and are ignored, and the "6=" line after them is still read.
    apply("5=" + std::string(30, 'L') + "\n6=" + "Six\n");
    EXPECT_STREQ(kinds[PELTO_KIND].name, std::string(21, 'L').c_str());
    EXPECT_STREQ(kinds[DRAVI_KIND].name, "Six");
}

TEST_F(HeadNames, NamesEndAtTheirFirstUnprintableByte)
{
    // "\x02" cuts the first name to "Ok". The second name is empty because "\x7f" is its first
    // byte, and an empty name leaves kinds[1] as it was.
    apply(std::string("1=Ok\x02rest\n2=\x7f\n"));
    EXPECT_STREQ(kinds[BIMBOM_KIND].name, "Ok");
    EXPECT_STREQ(kinds[ZORNA_KIND].name, "kind1");
}

TEST_F(HeadNames, MissingFileChangesNothing)
{
    // A file that cannot be opened leaves every name untouched and does not fail.
    apply_head_names((dir + "/absent.ini").c_str());
    EXPECT_STREQ(kinds[BIMBOM_KIND].name, "kind0");
}

}  // namespace
