// The real game's screens around play: the password prompt, the options,
// the name entry, and the close button on every screen.
#include <gtest/gtest.h>

#include <allegro.h>

#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

const Rgb WHITE{255, 255, 255}, PEACH{255, 215, 175}, GREEN{0, 255, 0};

int count_lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

double centred_ink(const Shot& s, FONT* f, const char* text, int cx, int y, Rgb colour)
{
    return ink_match(s, text_ink(f, text, cx - text_length(f, text) / 2, y), colour);
}

void open_menu(GameRun& game)
{
    game.start();
    ASSERT_TRUE(game.wait_for_window());
}

TEST(PasswordWindow, LowerCaseIsShownUpperAndStartsItsLevel)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 1);
    game.type_text("moltern");
    Shot prompt = game.shot();
    prompt.save_png("password-prompt");
    EXPECT_GT(ink_match(prompt, text_ink(art.primary, "Password:", 250, 220), PEACH), 0.99);
    EXPECT_GT(ink_match(prompt, text_ink(art.secondary, "MOLTERN", 335, 221), WHITE), 0.99);
    game.tap("Return");
    sleep_ms(600);
    Shot card = game.shot();
    EXPECT_GT(centred_ink(card, art.secondary, "LEVEL 02", 380, 153, PEACH), 0.99);
    EXPECT_GT(centred_ink(card, art.secondary, "Enter Ulmar", 380, text_height(art.secondary) + 155,
                          WHITE),
              0.99);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PasswordWindow, WrongOrEmptyPasswordsAreReportedForTwoSeconds)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    for (const char* word : {"", "wrongword"}) {
        choose(game, selected_item(game) == 1 ? 0 : 1);
        if (*word) game.type_text(word);
        game.tap("Return");
        sleep_ms(300);
        Shot message = game.shot();
        if (*word) message.save_png("incorrect-password");
        EXPECT_GT(ink_match(message, text_ink(art.primary, "Incorrect Password!", 240, 220), PEACH),
                  0.99)
            << word;
        sleep_ms(1300);
        EXPECT_GT(ink_match(game.shot(), text_ink(art.primary, "Incorrect Password!", 240, 220), PEACH),
                  0.99);
        sleep_ms(800);
        EXPECT_EQ(selected_item(game), 1) << word;
    }
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PasswordWindow, EscLeavesAtOnceAndAnEleventhLetterIsIgnored)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 1);
    game.type_text("abcdefghijk");
    EXPECT_GT(ink_match(game.shot(), text_ink(art.secondary, "ABCDEFGHIJ", 335, 221), WHITE), 0.99);
    game.tap("Escape");
    sleep_ms(100);
    EXPECT_EQ(selected_item(game), 1);
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PasswordWindow, FirstBonusPasswordStartsTheBonusLevel)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 1);
    game.type_text("PLOMBERATZ");
    game.tap("Return");
    sleep_ms(600);
    Shot card = game.shot();
    card.save_png("intro-bonus-1");
    EXPECT_GT(centred_ink(card, art.secondary, "BONUS LEVEL", 380, 153, PEACH), 0.99);
    sleep_ms(3500);
    Shot play = game.shot();
    int h = text_height(art.secondary);
    EXPECT_GT(ink_match(play, text_ink(art.secondary, "Time Left: 59", 12, h + 17), WHITE) +
                  ink_match(play, text_ink(art.secondary, "Time Left: 60", 12, h + 17), WHITE) +
                  ink_match(play, text_ink(art.secondary, "Time Left: 58", 12, h + 17), WHITE),
              0.99);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// Rows of the options screen, from the primary font's height.
int option_y(int item)
{
    return 222 + text_height(GameArt::get().primary) + 20 * item;
}

// Width of the red bar of a row: the run of pixels from x 315 that differ
// from the background.
int bar_width(const Shot& s, int item)
{
    BITMAP* bg = GameArt::get().background;
    int y = option_y(item) + 5 + 6;
    int w = 0;
    while (w < 100 && !(s.at(315 + w, y) == pixel_of(bg, 315 + w, y))) ++w;
    return w;
}

TEST(OptionsWindow, MusicAndEffectsBarsFollowTheirVolumes)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 3);
    Shot options = game.shot();
    options.save_png("options");
    EXPECT_GT(ink_match(options, text_ink(art.primary, "Volume:", 230, 220), PEACH), 0.99);
    EXPECT_EQ(bar_width(options, 0), 48);
    EXPECT_EQ(bar_width(options, 1), 63);

    sleep_ms(1000);
    for (int i = 0; i < 39; ++i) game.tap("Left");
    Shot silent = game.shot();
    EXPECT_EQ(bar_width(silent, 0), 0);
    sleep_ms(500);  // what was mixed before has drained
    size_t quiet_from = game.captured_bytes();
    sleep_ms(1500);
    size_t quiet_to = game.captured_bytes();
    ASSERT_GT(quiet_to, quiet_from + 4000);
    EXPECT_EQ(game.captured_rms(quiet_from, quiet_to), 0.0);
    game.tap("Right");  // resumes the tune, at volume 5 too quiet to measure
    EXPECT_EQ(bar_width(game.shot(), 0), 1);
    for (int i = 0; i < 20; ++i) game.tap("Right");  // only louder: none resumes it
    EXPECT_EQ(bar_width(game.shot(), 0), 26);
    quiet_to = game.captured_bytes();
    sleep_ms(1500);
    size_t loud_to = game.captured_bytes();
    EXPECT_GT(game.captured_rms(quiet_to + (loud_to - quiet_to) / 2, loud_to), 0.0);

    game.tap("Down");
    game.tap("Right");  // at 255 already
    EXPECT_EQ(bar_width(game.shot(), 1), 63);
    game.tap("Left");
    EXPECT_EQ(bar_width(game.shot(), 1), 62);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(OptionsWindow, DisplayTogglesTheModeAndBackLeavesWithOptionsSelected)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 3);
    game.tap("Down");
    game.tap("Down");
    int y = option_y(2);
    EXPECT_GT(ink_match(game.shot(), text_ink(art.primary, "Windowed", 305, y), GREEN), 0.99);
    game.tap("Left");
    ASSERT_TRUE(game.find_window_again());
    Shot full = game.shot();
    full.save_png("options-fullscreen");
    EXPECT_TRUE(showing_menu(full));
    EXPECT_GT(ink_match(full, text_ink(art.primary, "Fullscreen", 400, y), GREEN), 0.99);
    game.tap("Right");
    ASSERT_TRUE(game.find_window_again());
    Shot windowed = game.shot();
    EXPECT_TRUE(showing_menu(windowed));
    EXPECT_GT(ink_match(windowed, text_ink(art.primary, "Windowed", 305, y), GREEN), 0.99);

    game.tap("Escape");  // does nothing here
    game.tap("Return");  // nor does Enter on "Display:"
    EXPECT_GT(ink_match(game.shot(), text_ink(art.primary, "Volume:", 230, 220), PEACH), 0.99);
    game.tap("Down");
    game.tap("Return");
    EXPECT_EQ(selected_item(game), 3);
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

// A table whose ten scores are all negative: any finished game enters it.
void write_negative_table(GameRun& game)
{
    std::ofstream out(game.dir() + "/high.dat");
    for (int i = 0; i < 10; ++i) out << -(i + 1) << " Low" << i << "\n";
}

// New Game, then Esc as soon as play begins: a game over with score 0.
void lose_at_once(GameRun& game)
{
    choose(game, 0);
    sleep_ms(3600);
    game.hold("Escape", 100);
}

TEST(NameEntryWindow, ZeroEntersAtTheTopAndTheNameIsSaved)
{
    GameArt& art = GameArt::get();
    GameRun game;
    write_negative_table(game);
    open_menu(game);
    lose_at_once(game);
    sleep_ms(300);
    // Enter held from the game-over screen ends it, but types nothing.
    game.hold("Return", 600);
    sleep_ms(300);
    Shot entry = game.shot();
    EXPECT_GT(ink_match(entry, text_ink(art.secondary, "You made a highscore! Enter your name:", 160,
                                        180),
                        PEACH),
              0.99);
    EXPECT_GT(ink_match(entry, text_ink(art.secondary, "0", 382, 238), GREEN), 0.99);
    EXPECT_GT(ink_match(entry, text_ink(art.secondary, "Low0", 215, 256), WHITE), 0.99);
    game.type_text("Ab cdefghijklmnopq");
    Shot typed = game.shot();
    typed.save_png("name-entry");
    EXPECT_GT(ink_match(typed, text_ink(art.secondary, "Abcdefghijklmn", 215, 238), GREEN), 0.99);
    game.tap("BackSpace");
    game.type_text("Z");
    EXPECT_GT(ink_match(game.shot(), text_ink(art.secondary, "AbcdefghijklmZ", 215, 238), GREEN),
              0.99);
    game.tap("Return");
    sleep_ms(300);
    EXPECT_TRUE(showing_menu(game.shot()));
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
    std::string table = read_text(game.dir() + "/high.dat");
    EXPECT_EQ(table.substr(0, table.find('\n')), "0 AbcdefghijklmZ");
    EXPECT_EQ(count_lines(table), 10);
}

TEST(CloseButtonWindow, EndsTheGameFromEveryScreenWithTheTableSaved)
{
    enum Where { PLAY, INTRO, OPTIONS, NAME_ENTRY };
    for (Where where : {PLAY, INTRO, OPTIONS, NAME_ENTRY}) {
        GameRun game;
        write_negative_table(game);
        open_menu(game);
        switch (where) {
        case PLAY: choose(game, 0); sleep_ms(4500); break;
        case INTRO: choose(game, 0); sleep_ms(500); break;
        case OPTIONS: choose(game, 3); break;
        case NAME_ENTRY: lose_at_once(game); game.hold("Return", 80); sleep_ms(300); break;
        }
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(2000), 0) << where;
        std::string table = read_text(game.dir() + "/high.dat");
        EXPECT_EQ(count_lines(table), 10) << where;
        EXPECT_EQ(table.find(".new"), std::string::npos);
    }
}

}  // namespace
