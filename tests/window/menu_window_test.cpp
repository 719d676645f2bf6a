// The real game in a window: start-up, the menu, the table view, quitting,
// the failure paths of start-up and the sound it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <allegro.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/screen.h"
#include "assets/asset_loader.h"
#include "frontend/how_to_play.h"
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
    int tx = (640 - title->w) / 2, matching = 0, total = 0;
    for (int y = 0; y < title->h; ++y)
        for (int x = 0; x < title->w; ++x) {
            Rgb p = pixel_of(title, x, y);
            Rgb want = (p == Rgb{255, 0, 255}) ? pixel_of(art.background, tx + x, y) : p;
            ++total;
            matching += menu.at(tx + x, y) == want;
        }
    EXPECT_GT(matching, total * 99 / 100);

    FONT* small = art.secondary;
    int stamp_x = 630 - text_length(small, "Ver. 1.0 Beta");
    EXPECT_GT(ink_match(menu, text_ink(small, "Ver. 1.0 Beta", stamp_x, 463), WHITE), 0.99);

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
        [&](const Shot& s) { return ink_match(s, text_ink(f, "300", 382, 238 + 18 * 9), WHITE) > 0.99; },
        "the table's last row");
    table.save_png("high-scores");
    EXPECT_GT(ink_match(table, text_ink(art.primary, "Name", 215, 210), PEACH), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "Gorbin", 215, 238), GREEN), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "1200", 382, 238), GREEN), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "Rev_avaze", 215, 256), WHITE), 0.99);
    EXPECT_GT(ink_match(table, text_ink(f, "300", 382, 238 + 18 * 9), WHITE), 0.99);

    game.tap("x");
    // Both pages are shown in turn: every picture must show the menu items
    // and the hint below them over a clean background, with no part of the
    // table left.
    std::vector<std::pair<int, int>> labels = text_ink(f, "F1: how to play", 250, 454 - text_height(f));
    for (int i = 0; i < 5; ++i) {
        auto ink = menu_item_ink(i);
        labels.insert(labels.end(), ink.begin(), ink.end());
    }
    ASSERT_TRUE(wait_for_menu(game));
    // A frame's rectangles reach the screen one after another, the title's
    // before the items': the first look may catch the table's last frame
    // half replaced. Once one picture is whole, every one after must be.
    game.wait_for_shot(
        [&](const Shot& s) { return background_match(s, 210, 210, 390, 250, labels) > 0.999; },
        "the menu's items over a clean background");
    for (int i = 0; i < 12; ++i) {
        Shot s = game.shot();
        if (i == 0) s.save_png("after-high-scores");
        EXPECT_GT(background_match(s, 210, 210, 390, 250, labels), 0.999) << "picture " << i;
        sleep_ms(13);
    }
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
    ASSERT_EQ(system(("dat -n0 -s1 -c1 -007 gravolt '" + images + "' -d title >/dev/null && " +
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

// The "How to play" page as the game's own drawing makes it, with the
// game's fonts and pictures, drawn here in the test.
Shot expected_how_to_play()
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
    packfile_password("gravolt");
    load_kinds();  // clears the password
    EXPECT_EQ(chdir(here.c_str()), 0);
    BITMAP* page = create_bitmap(640, 480);
    EXPECT_TRUE(draw_how_to_play(page)) << "a text runs past the bottom of its panel";
    Shot s;
    s.w = 640;
    s.h = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) s.pixels.push_back(pixel_of(page, x, y));
    destroy_bitmap(page);
    return s;
}

// Pixels that differ by more than a rounding: the game blends its veils at
// the desktop's depth, the test at 32 bits, which may leave a channel 3 off.
int differing_beyond_rounding(const Shot& a, const Shot& b)
{
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const Rgb &p = a.pixels[i], &q = b.pixels[i];
        n += std::abs(p.r - q.r) > 3 || std::abs(p.g - q.g) > 3 || std::abs(p.b - q.b) > 3;
    }
    return n + static_cast<int>(a.pixels.size() != b.pixels.size());
}

TEST(MenuWindow, F1ShowsHowToPlayAndAnyKeyReturnsToTheMenu)
{
    GameArt& art = GameArt::get();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    FONT* small = art.secondary;
    auto hint = text_ink(small, "F1: how to play", 250, 454 - text_height(small));
    auto hint_shown = [&](const Shot& s) { return ink_match(s, hint, WHITE) > 0.99; };
    game.wait_for_shot(hint_shown, "the menu's hint");

    Shot want = expected_how_to_play();
    want.save_png("how-to-play-expected");
    FONT* big = art.primary;
    EXPECT_GT(ink_match(want, text_ink(big, "How to play", 320 - text_length(big, "How to play") / 2, 4),
                        PEACH), 0.99);
    const char* foot = "Any key: back to the menu";
    EXPECT_GT(ink_match(want, text_ink(small, foot, 320 - text_length(small, foot) / 2, 459), PEACH),
              0.99);
    for (const char* key : {"F1", "Escape", "x"}) {
        game.tap("F1");
        Shot page = game.wait_for_shot(
            [&](const Shot& s) { return differing_beyond_rounding(want, s) == 0; },
            "the \"How to play\" page");
        page.save_png("how-to-play");
        // It stays until a key, whichever.
        for (double until = now_ms() + 300; now_ms() < until;)
            ASSERT_EQ(differing_beyond_rounding(want, game.shot()), 0);
        game.tap(key);
        Shot menu = game.wait_for_shot(
            [&](const Shot& s) { return showing_menu(s) && selected_item(s) >= 0 && hint_shown(s); },
            std::string("the menu after ") + key);
        EXPECT_TRUE(game.running()) << key;
    }
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
