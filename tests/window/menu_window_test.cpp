// The real game in a window: start-up, the menu, the table view, quitting,
// the failure paths of start-up and the sound it makes.
#include <gtest/gtest.h>

#include <allegro.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen.h"
#include "screens/look.h"
#include "screens/asset_loader.h"
#include "screens/how_to_play.h"
#include "harness.h"

namespace {

const Rgb WHITE{255, 255, 255}, PEACH{255, 215, 175}, GREEN{0, 255, 0}, BLACK{0, 0, 0};

TEST(MenuWindow, ShowsTitleVersionAndMovesTheSelectionWithWrap)
{
    GameArt& art = GameArt::get();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    Shot menu = game.shot();
    menu.save_png("menu");

    // The title, masked over the background at the top centre.
    BITMAP* title = art.title;
    int tx = (SCREEN_W_PX - title->w) / 2, matching = 0, total = 0;
    for (int y = 0; y < title->h; ++y)
        for (int x = 0; x < title->w; ++x) {
            Rgb p = pixel_of(title, x, y);
            Rgb want = (p == Rgb{255, 0, 255}) ? pixel_of(art.background, tx + x, y) : p;
            ++total;
            matching += menu.at(tx + x, y) == want;
        }
    EXPECT_GT(matching, total * 99 / 100);

    FONT* small = art.secondary;
    // The release's version, as the build names it (1.0.0 today).
    const char* const stamp = "Ver. " RELEASE_VERSION;
    int stamp_x = 630 - text_length(small, stamp);
    EXPECT_GT(ink_match(menu, text_ink(small, stamp, stamp_x, 463), WHITE), 0.99) << stamp;

    EXPECT_TRUE(wait_for_selected(game, 0));
    game.tap("Up");
    EXPECT_TRUE(wait_for_selected(game, 4));
    game.shot().save_png("menu-exit-selected");
    game.tap("Down");
    EXPECT_TRUE(wait_for_selected(game, 0));
    game.tap("Down");
    EXPECT_TRUE(wait_for_selected(game, 1));

    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
    std::string table = read_text(game.dir() + "/high.dat");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10);
    EXPECT_EQ(table.substr(0, table.find('\n')), "1200 Gorbin");
}

TEST(MenuWindow, HighScoreTableShowsTheDefaultsAndLeavesNoRemnant)
{
    GameArt& art = GameArt::get();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    choose(game, 2);
    FONT* f = art.secondary;
    Shot table = game.wait_for_shot(
        [&](const Shot& s) { return ink_match(s, text_ink(f, "300", TABLE_SCORE_X, table_row_y(9)), WHITE) > 0.99; },
        "the table's last row");
    table.save_png("high-scores");
    EXPECT_GT(ink_match(table, text_ink(art.primary, "Name", TABLE_NAME_X, TABLE_HEADER_Y), PEACH), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "Gorbin", TABLE_NAME_X, table_row_y(0)), GREEN), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "1200", TABLE_SCORE_X, table_row_y(0)), GREEN), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "Rev_avaze", TABLE_NAME_X, table_row_y(1)), WHITE), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "300", TABLE_SCORE_X, table_row_y(9)), WHITE), 0.99);

    game.tap("x");
    // Both pages are shown in turn: every picture must show the menu items
    // and the hint below them over a clean background, with no part of the
    // table left.
    std::vector<std::pair<int, int>> labels = text_ink(f, "F1: how to play", MENU_HINT_X, MENU_HINT_BOTTOM - text_height(f));
    for (int i = 0; i < 5; ++i) {
        auto ink = menu_item_ink(i);
        labels.insert(labels.end(), ink.begin(), ink.end());
    }
    ASSERT_TRUE(wait_for_menu(game));
    auto pointer = pointer_box(MENU_LABEL_X, menu_label_y(2, text_height(art.primary)), text_height(art.primary));
    labels.insert(labels.end(), pointer.begin(), pointer.end());
    auto clean = [&](const Shot& s) { return background_match(s, 210, 210, 390, 250, labels) > 0.999; };
    // A frame's rectangles reach the screen one after another, the title's
    // before the items': the first look may catch the table's last frame
    // half replaced. Once one picture is whole, every one after must be.
    game.wait_for_shot(clean, "the menu's items over a clean background").save_png("after-high-scores");
    EXPECT_GE(game.shows_for(clean, 150), 150) << "a remnant of the table";
    EXPECT_TRUE(wait_for_selected(game, 2));
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(MenuWindow, CloseButtonQuitsAndSavesTheTable)
{
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(read_text(game.dir() + "/high.dat").substr(0, 12), "1200 Gorbin\n");
}

TEST(MenuWindow, MenuMusicIsAudible)
{
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    // Two seconds of the tune mixed.
    EXPECT_TRUE(wait_until([&] { return game.captured_bytes() >= 8 * QUARTER_SECOND_BYTES; }))
        << game.captured_bytes() << " bytes captured";
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_GT(game.captured_rms(), 0.005);
}

TEST(StartUpWindow, NoSoundDeviceStillGivesAGame)
{
    GameRun game;
    game.without_sound_device();
    game.start();
    ASSERT_TRUE(game.wait_for_window()) << game.messages();
    EXPECT_TRUE(showing_menu(game.shot()));
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

// A launcher may start the game with a standard descriptor closed
// (`dorvanel 2>&-`): the X connection must not take its number, or the
// game's messages are written into it. The menu comes and SIGTERM ends the
// game at once.
TEST(StartUpWindow, AClosedStandardDescriptorStillGivesTheMenuAndAQuickEnd)
{
    for (int fd : {2, 0, 1}) {
        SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
        GameRun game;
        game.close_at_start(fd);
        game.start();
        if (!game.wait_for_window()) {
            ADD_FAILURE() << "no window came " << game.messages();
            continue;
        }
        EXPECT_TRUE(wait_for_menu(game));
        kill(game.pid(), SIGTERM);
        GameRun::Ending end = game.time_exit();
        EXPECT_EQ(end.status, 0);
        EXPECT_LT(end.ms - end.on_disk_ms, 2000) << "SIGTERM took " << end.ms << " ms";
    }
}

TEST(StartUpWindow, MissingHeadPictureEndsWithItsName)
{
    GameRun game;
    unlink((game.own_images() + "/head5b.bmp").c_str());
    game.start();
    EXPECT_EQ(game.wait_exit(), 255);
    EXPECT_NE(game.messages().find("couldn't load images/head5b.bmp"), std::string::npos)
        << game.messages();
}

TEST(StartUpWindow, MissingTitleShowsTheImageMissingBox)
{
    GameArt::get();  // the library's own font, for the box's text
    GameRun game;
    std::string images = game.own_file("images.dat");
    ASSERT_EQ(system(("dat -n0 -s1 -c1 -007 " + std::string(RESOURCE_PASSWORD) + " '" + images + "' -d title >/dev/null && " +
                      TOOLS_DIR "/seal_datafile '" + images + "'").c_str()),
              0);
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    Shot s = game.shot();
    s.save_png("title-missing");
    int w = text_length(font, "Image Missing") + 10;
    int x = (640 - w) / 2;
    EXPECT_EQ(s.at(x + 1, 1), BLACK);
    EXPECT_EQ(s.at(x + w - 2, 98), BLACK);
    EXPECT_GT(ink_match(s, text_ink(font, "Image Missing", x + 5, 45), WHITE), 0.99);
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(StartUpWindow, OversizedHeadIsResizedAfterAMessage)
{
    GameArt::get();
    GameRun game;
    std::string head = game.own_images() + "/head3a.bmp";
    unlink(head.c_str());
    BITMAP* wide = create_bitmap(46, 20);
    clear_to_color(wide, makecol(200, 40, 40));
    save_bmp(head.c_str(), wide, nullptr);
    destroy_bitmap(wide);
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    EXPECT_NE(game.messages().find("Resizing images/head3a.bmp"), std::string::npos)
        << game.messages();
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

// The "How to play" page drawn here with the game's fonts and pictures,
// only to learn whether every text stays inside its panel.
bool how_to_play_fits_its_panels()
{
    GameArt& art = GameArt::get();
    make_colours();
    font_primary = art.primary;
    font_secondary = art.secondary;
    font_primary_h = text_height(font_primary);
    font_secondary_h = text_height(font_secondary);
    img_background = art.background;
    const std::filesystem::path here = std::filesystem::current_path();
    EXPECT_EQ(chdir(GAME_DIR), 0);
    packfile_password(RESOURCE_PASSWORD);
    load_kinds();  // clears the password
    EXPECT_EQ(chdir(here.c_str()), 0);
    BITMAP* page = create_bitmap(640, 480);
    bool fits = draw_how_to_play(page);
    destroy_bitmap(page);
    return fits;
}

// What the page must say, written here as a player reads it: headings and
// names in peach, what they mean in white, each on one line of the page.
const char* const HOW_TO_PLAY_HEADINGS[] = {
    "How to play", "Keys in play", "Keys in the menus", "The skewer", "Passwords",
    "The quota panel", "Power-ups", "Bonus levels",
};
const char* const HOW_TO_PLAY_PEACH[] = {
    "Points", "-Points", "Speed-Up", "Speed-Down", "Machine Gun", "Smart Bomb",
    "Any key: back to the menu",
};
const char* const HOW_TO_PLAY_WHITE[] = {
    "move the skewer", "fire the machine gun", "pause; any key goes on", "end the game",
    "Leaving the window pauses too.", "25 points more", "25 points less", "faster for 15 s",
    "slower for 15 s", "green: enough", "red: too few left, lost", "scale, fill (on Display)",
    "Left: yet to come (not those falling).", "bonus level; over 1000: a 45 s one.",
    "scores the skewer's", "A new effect ends the one running.",
};

// The first of those texts the picture does not show; "" when it shows all.
std::string missing_how_to_play_text(const Shot& s)
{
    GameArt& art = GameArt::get();
    for (const char* text : HOW_TO_PLAY_HEADINGS)
        if (!shows_text_anywhere(s, art.primary, text, PEACH)) return text;
    for (const char* text : HOW_TO_PLAY_PEACH)
        if (!shows_text_anywhere(s, art.secondary, text, PEACH)) return text;
    for (const char* text : HOW_TO_PLAY_WHITE)
        if (!shows_text_anywhere(s, art.secondary, text, WHITE)) return text;
    return "";
}

bool showing_how_to_play(const Shot& s)
{
    return missing_how_to_play_text(s).empty();
}

TEST(MenuWindow, F1ShowsHowToPlayAndAnyKeyReturnsToTheMenu)
{
    EXPECT_TRUE(how_to_play_fits_its_panels()) << "a text runs past the bottom of its panel";
    GameArt& art = GameArt::get();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    FONT* small = art.secondary;
    auto hint = text_ink(small, "F1: how to play", MENU_HINT_X, MENU_HINT_BOTTOM - text_height(small));
    auto hint_shown = [&](const Shot& s) { return ink_match(s, hint, WHITE) > 0.99; };
    game.wait_for_shot(hint_shown, "the menu's hint");

    for (const char* key : {"F1", "Escape", "x"}) {
        game.tap("F1");
        Shot page = game.wait_for_shot(showing_how_to_play, "the \"How to play\" page");
        page.save_png("how-to-play");
        ASSERT_EQ(missing_how_to_play_text(page), "") << "is not on the page";
        // It stays until a key, whichever.
        EXPECT_GE(game.shows_for(showing_how_to_play, 300), 300);
        game.tap(key);
        game.wait_for_shot(
            [&](const Shot& s) { return showing_menu(s) && selected_item(s) >= 0 && hint_shown(s); },
            std::string("the menu after ") + key);
        EXPECT_TRUE(game.running()) << key;
    }
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace

namespace {

// Over a whole period of the pulse (80 frames), every picture shows the
// pointer beside the chosen item and beside no other: the choice reads at
// the pulse's darkest too.
void expect_pointer_only_at(GameRun& game, int chosen, int count, int (*label_x)(int),
                            int (*label_y)(int, int))
{
    const int h = text_height(GameArt::get().primary);
    int pictures = 0;
    const double until = now_ms() + 1800;
    while (now_ms() < until) {
        Shot s = game.shot();
        ++pictures;
        for (int i = 0; i < count; ++i) {
            if (shows_pointer(s, label_x(i), label_y(i, h), h) == (i == chosen)) continue;
            s.save_png("pointer-missing");
            FAIL() << "item " << i << ", chosen " << chosen << ", picture " << pictures;
        }
    }
    EXPECT_GT(pictures, 10);
}

// The relative luminance of a colour as a reader's eye weighs it, from 0
// (black) to 1 (white).
double luminance(Rgb c)
{
    auto linear = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between a label's letters, as the picture shows them, and
// the backdrop picture behind them, at its worst pixel; 0 when no one
// colour covers the label's ink (the label is not drawn whole there).
double label_contrast(const Shot& s, const std::string& label, int x, int y)
{
    GameArt& art = GameArt::get();
    const auto ink = text_ink(art.primary, label, x, y);
    std::map<int, int> seen;
    for (const auto& [px, py] : ink) {
        Rgb c = s.at(px, py);
        ++seen[(c.r << 16) | (c.g << 8) | c.b];
    }
    auto most = std::max_element(seen.begin(), seen.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == seen.end() || most->second * 100 < static_cast<int>(ink.size()) * 95) return 0;
    const Rgb letters{most->first >> 16, (most->first >> 8) & 255, most->first & 255};
    double worst = 21;
    for (const auto& [px, py] : ink) worst = std::min(worst, contrast(letters, pixel_of(art.background, px, py)));
    return worst;
}

// Over a whole period of the pulse and more, every picture shows the chosen
// label at a contrast of 4.5:1 or more against the backdrop behind it.
void expect_readable_over_a_pulse(GameRun& game, const std::string& label, int x, int y)
{
    int pictures = 0;
    double worst = 21;
    const double until = now_ms() + 1800;
    while (now_ms() < until) {
        Shot s = game.shot();
        ++pictures;
        const double c = label_contrast(s, label, x, y);
        worst = std::min(worst, c);
        if (c >= 4.5) continue;
        s.save_png("chosen-unreadable");
        FAIL() << "\"" << label << "\" at " << c << ":1 in picture " << pictures;
    }
    EXPECT_GT(pictures, 10);
    std::printf("\"%s\": %d pictures, contrast at least %.1f:1\n", label.c_str(), pictures, worst);
}

TEST(MenuWindow, TheChosenItemReadsAtEveryPhaseOfThePulse)
{
    GameRun game;
    game.start();
    ASSERT_TRUE(wait_for_menu(game));
    ASSERT_TRUE(wait_for_selected(game, 0));
    const int h = text_height(GameArt::get().primary);
    expect_readable_over_a_pulse(game, "New Game", 250, 220);
    game.tap("Up");  // wraps round to "Exit"
    ASSERT_TRUE(wait_for_selected(game, 4));
    expect_readable_over_a_pulse(game, "Exit", 250, menu_label_y(4, h));

    game.tap("Down");
    ASSERT_TRUE(wait_for_selected(game, 0));
    choose(game, 3);  // the options, "Music :" chosen
    game.wait_for_shot([&](const Shot& s) { return shows_pointer(s, 256, options_row_y(0, h), h); },
                       "the options, \"Music :\" chosen");
    expect_readable_over_a_pulse(game, "Music :", 256, options_row_y(0, h));
    game.tap("Up");  // wraps round to "Back"
    game.wait_for_shot([&](const Shot& s) { return shows_pointer(s, 246, options_row_y(3, h), h); },
                       "the pointer at \"Back\"");
    expect_readable_over_a_pulse(game, "Back", 246, options_row_y(3, h));
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

int menu_x(int) { return MENU_LABEL_X; }
int options_x(int row) { return row < 2 ? OPTIONS_VOLUME_LABEL_X : OPTIONS_LABEL_X; }

TEST(MenuWindow, APointerStandsBesideTheChosenItemAtEveryPhaseOfThePulse)
{
    GameRun game;
    game.start();
    ASSERT_TRUE(wait_for_menu(game));
    ASSERT_TRUE(wait_for_selected(game, 0));
    expect_pointer_only_at(game, 0, 5, menu_x, menu_label_y);
    game.tap("Up");  // wraps round to "Exit"
    ASSERT_TRUE(wait_for_selected(game, 4));
    expect_pointer_only_at(game, 4, 5, menu_x, menu_label_y);

    game.tap("Down");  // round to the first item again
    ASSERT_TRUE(wait_for_selected(game, 0));
    choose(game, 3);  // the options, "Music :" chosen
    FONT* f = GameArt::get().primary;
    game.wait_for_shot([&](const Shot& s) { return ink_match(s, text_ink(f, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y), PEACH) > 0.99; },
                       "the options");
    expect_pointer_only_at(game, 0, 4, options_x, options_row_y);
    game.tap("Down");
    game.tap("Down");
    game.wait_for_shot([&](const Shot& s) { return shows_pointer(s, OPTIONS_LABEL_X, options_row_y(2, text_height(f)), text_height(f)); },
                       "the pointer at \"Display:\"");
    expect_pointer_only_at(game, 2, 4, options_x, options_row_y);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
