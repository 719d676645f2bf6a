// The real game's screens around play: the password prompt, the options,
// the name entry, and the close button on every screen.
#include <gtest/gtest.h>

#include <allegro.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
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

// Waits until a text shows in its colour; returns the picture.
Shot wait_for_text(GameRun& game, FONT* f, const char* text, int x, int y, Rgb colour)
{
    return game.wait_for_shot(
        [&](const Shot& s) { return ink_match(s, text_ink(f, text, x, y), colour) > 0.99; },
        std::string("\"") + text + "\"");
}

Shot wait_for_centred(GameRun& game, FONT* f, const char* text, int cx, int y, Rgb colour)
{
    return wait_for_text(game, f, text, cx - text_length(f, text) / 2, y, colour);
}

// The prompt shows exactly this text: its ink, the cursor right after it and
// nothing beyond.
bool prompt_ends_with(const Shot& s, const char* text)
{
    GameArt& art = GameArt::get();
    FONT* f = art.secondary;
    if (ink_match(s, text_ink(f, text, PASSWORD_TEXT_X, PASSWORD_TEXT_Y), WHITE) < 0.99) return false;
    int cursor = 335 + text_length(f, text);
    for (int y = 223; y < 219 + text_height(f); ++y) {
        for (int x = cursor; x <= cursor + 5; ++x)  // the cursor is 6 pixels wide
            if (!(s.at(x, y) == WHITE)) return false;
        for (int x = cursor + 6; x < cursor + 38; ++x)
            if (!(s.at(x, y) == pixel_of(art.background, x, y))) return false;
    }
    return true;
}

// The password prompt is up, with what has been typed.
void wait_for_prompt(GameRun& game, const char* typed = "")
{
    GameArt& art = GameArt::get();
    wait_for_text(game, art.primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y, PEACH);
    if (*typed) wait_for_text(game, art.secondary, typed, PASSWORD_TEXT_X, PASSWORD_TEXT_Y, WHITE);
}

TEST(PasswordWindow, LowerCaseIsShownUpperAndStartsItsLevel)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 1);
    wait_for_prompt(game);
    game.type_text("moltern");
    wait_for_prompt(game, "MOLTERN");
    Shot prompt = game.shot();
    prompt.save_png("password-prompt");
    EXPECT_GT(ink_match(prompt, text_ink(art.primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y), PEACH), 0.99);
    EXPECT_GT(ink_match(prompt, text_ink(art.secondary, "MOLTERN", PASSWORD_TEXT_X, PASSWORD_TEXT_Y), WHITE), 0.99);
    game.tap("Return");
    Shot card = wait_for_centred(game, art.secondary, "LEVEL 02", PLAYFIELD_CENTRE_X, INTRO_CARD_TOP, PEACH);
    EXPECT_GT(centred_ink(card, art.secondary, "LEVEL 02", PLAYFIELD_CENTRE_X, INTRO_CARD_TOP, PEACH), 0.99);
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
        if (*word) {  // the menu has come back with the prompt's item selected
            game.tap("Return");
        } else {
            choose(game, 1);
        }
        wait_for_prompt(game);
        if (*word) game.type_text(word);
        if (*word) wait_for_prompt(game, "WRONGWORD");
        game.tap("Return");
        auto shown = [&](const Shot& s) {
            return ink_match(s, text_ink(art.primary, "Incorrect Password!", PASSWORD_WRONG_X, PASSWORD_LABEL_Y), PEACH) > 0.99;
        };
        Shot message = game.wait_for_shot(shown, "\"Incorrect Password!\"");
        double from = now_ms();
        if (*word) message.save_png("incorrect-password");
        // Two seconds: there without a break for 1.6 s, the menu back within
        // 2.4 s.
        game.shows_for(shown, 2400);
        EXPECT_GE(now_ms() - from, 1600) << word << ": the message went early";
        EXPECT_TRUE(wait_for_selected(game, 1)) << word;
        EXPECT_LT(now_ms() - from, 2400) << word;
    }
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PasswordWindow, EscLeavesAtOnceAndAnEleventhLetterIsIgnored)
{
    GameRun game;
    open_menu(game);
    choose(game, 1);
    wait_for_prompt(game);
    // An eleventh letter ignored: the Backspace after it takes the tenth,
    // and the Z stands in its place as the last letter.
    game.type_text("abcdefghijk");
    game.tap("BackSpace");
    game.type_text("z");
    Shot s = game.wait_for_shot([](const Shot& s) { return prompt_ends_with(s, "ABCDEFGHIZ"); },
                                "\"ABCDEFGHIZ\" as the whole password");
    s.save_png("password-ten-letters");
    EXPECT_TRUE(prompt_ends_with(s, "ABCDEFGHIZ"));
    double from = now_ms();
    game.tap("Escape");
    EXPECT_TRUE(wait_for_selected(game, 1));
    EXPECT_LT(now_ms() - from, 600) << "the menu came back late";
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

// Share of a picture's opaque pixels that show unchanged at (x, y).
double picture_match(const Shot& s, BITMAP* picture, int x, int y)
{
    int hits = 0, total = 0;
    for (int py = 0; py < picture->h; ++py)
        for (int px = 0; px < picture->w; ++px) {
            Rgb p = pixel_of(picture, px, py);
            if (p == Rgb{255, 0, 255}) continue;
            ++total;
            hits += s.at(x + px, y + py) == p;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}

// Each bonus password starts its level: the card's caption names the level's
// character, whose picture stands in the preview with its name under it, and
// the panel shows the level's time.
TEST(PasswordWindow, BonusPasswordsStartTheirBonusLevels)
{
    struct Case {
        const char* password;
        const char* caption;
        const char* name;
        const char* picture;
        int seconds;
    } cases[] = {
        {"PLOMBERATZ", "Pop the Pimmets for 60 seconds", "Pimmet", "images.dat#pimmet", 60},
        {"WOBBLEGAT", "Shoot down Skarvels for 45 seconds", "Skarvel", "images.dat#skarvel", 45},
    };
    GameArt& art = GameArt::get();
    FONT* f = art.secondary;
    int h = text_height(f);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        packfile_password(RESOURCE_PASSWORD);
        BITMAP* picture = load_bmp((std::string(GAME_DIR "/") + c.picture).c_str(), nullptr);
        packfile_password(nullptr);
        ASSERT_NE(picture, nullptr) << c.picture;
        GameRun game;
        open_menu(game);
        choose(game, 1);
        wait_for_prompt(game);
        game.type_text(c.password);
        wait_for_prompt(game, c.password);
        game.tap("Return");
        Shot card = wait_for_centred(game, f, "BONUS LEVEL", PLAYFIELD_CENTRE_X, INTRO_CARD_TOP, PEACH);
        card.save_png("intro-bonus-" + std::to_string(++n));
        EXPECT_GT(centred_ink(card, f, "BONUS LEVEL", PLAYFIELD_CENTRE_X, INTRO_CARD_TOP, PEACH), 0.99);
        EXPECT_GT(centred_ink(card, f, c.caption, 380, h + 155, WHITE), 0.99);
        int py = 2 * h + 177;
        EXPECT_GT(picture_match(card, picture, 265, py), 0.99);
        EXPECT_GT(ink_match(card, text_ink(font, c.name, 265, py + picture->h + 1), WHITE), 0.99);
        destroy_bitmap(picture);
        // The level's whole time, or a second less once the clock runs.
        auto time_left = [&](const Shot& s) {
            double shown = 0;
            for (int t : {c.seconds, c.seconds - 1}) {
                std::string text = "Time Left: " + std::to_string(t);
                shown += ink_match(s, text_ink(f, text, 12, h + 17), WHITE);
            }
            return shown;
        };
        Shot play = game.wait_for_shot([&](const Shot& s) { return time_left(s) > 0.99; },
                                       "the level's time in the panel");
        EXPECT_GT(time_left(play), 0.99);
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// Rows of the options screen, from the primary font's height.
int option_y(int item)
{
    return options_row_y(item, text_height(GameArt::get().primary));
}

// Width of the red bar of a row: the run of pixels from VOLUME_BAR_X that differ
// from the background.
int bar_width(const Shot& s, int item)
{
    BITMAP* bg = GameArt::get().background;
    int y = option_y(item) + 5 + 6;
    int w = 0;
    while (w < 100 && !(s.at(VOLUME_BAR_X + w, y) == pixel_of(bg, VOLUME_BAR_X + w, y))) ++w;
    return w;
}

TEST(OptionsWindow, MusicAndEffectsBarsFollowTheirVolumes)
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    choose(game, 3);
    Shot options = wait_for_text(game, art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y, PEACH);
    options.save_png("options");
    EXPECT_EQ(bar_width(options, 0), 48);
    EXPECT_EQ(bar_width(options, 1), 63);

    auto bar_becomes = [&](int item, int width) {
        int seen = -1;
        bool ok = wait_until([&] { return (seen = bar_width(game.shot(), item)) == width; });
        EXPECT_TRUE(ok) << "bar " << item << " is " << seen << " wide, not " << width;
    };
    for (int i = 0; i < 39; ++i) game.tap("Left");
    bar_becomes(0, 0);
    // What was mixed before has drained once a second more has been
    // captured; then the capture stays silent.
    auto capture_grows = [&](size_t bytes) {
        size_t from = game.captured_bytes();
        EXPECT_TRUE(wait_until([&] { return game.captured_bytes() >= from + bytes; }))
            << "the capture stopped at " << game.captured_bytes();
        return game.captured_bytes();
    };
    size_t quiet_from = capture_grows(4 * QUARTER_SECOND_BYTES);
    size_t quiet_to = capture_grows(6 * QUARTER_SECOND_BYTES);
    EXPECT_EQ(game.captured_rms(quiet_from, quiet_to), 0.0);
    game.tap("Right");  // resumes the tune, at volume 5 too quiet to measure
    bar_becomes(0, 1);
    for (int i = 0; i < 20; ++i) game.tap("Right");  // only louder: none resumes it
    bar_becomes(0, 26);
    quiet_to = game.captured_bytes();
    size_t loud_to = capture_grows(6 * QUARTER_SECOND_BYTES);
    EXPECT_GT(game.captured_rms(quiet_to + (loud_to - quiet_to) / 2, loud_to), 0.0);

    game.tap("Down");
    game.tap("Right");  // at 255 already: a Right past it would leave 63 below
    game.tap("Left");
    bar_becomes(1, 62);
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
    wait_for_text(game, art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y, PEACH);
    game.tap("Down");
    game.tap("Down");
    int y = option_y(2);
    EXPECT_GT(ink_match(game.shot(), text_ink(art.primary, "Windowed", DISPLAY_WINDOWED_X, y), GREEN), 0.99);
    game.tap("Left");
    ASSERT_TRUE(game.find_window_again());
    Shot full = wait_for_text(game, art.primary, "Fullscreen", DISPLAY_FULL_SCREEN_X, y, GREEN);
    full.save_png("options-fullscreen");
    EXPECT_TRUE(showing_menu(full));
    EXPECT_GT(ink_match(full, text_ink(art.primary, "Fullscreen", DISPLAY_FULL_SCREEN_X, y), GREEN), 0.99);
    game.tap("Right");
    ASSERT_TRUE(game.find_window_again());
    Shot windowed = wait_for_text(game, art.primary, "Windowed", DISPLAY_WINDOWED_X, y, GREEN);
    EXPECT_TRUE(showing_menu(windowed));
    EXPECT_GT(ink_match(windowed, text_ink(art.primary, "Windowed", DISPLAY_WINDOWED_X, y), GREEN), 0.99);

    game.tap("Escape");  // does nothing here
    game.tap("Return");  // nor does Enter on "Display:"
    game.tap("Up");  // the effects' row: once its bar shrinks, the keys above have been read
    game.tap("Left");
    EXPECT_TRUE(wait_until([&] { return bar_width(game.shot(), 1) == 62; }));
    EXPECT_GT(ink_match(game.shot(), text_ink(art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y), PEACH), 0.99);
    game.tap("Down");
    game.tap("Down");
    game.tap("Return");
    EXPECT_TRUE(wait_for_selected(game, 3));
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
    game.wait_for_shot(in_play, "play to begin");
    game.hold_until("Escape", showing_game_over, "the game-over screen");
}

TEST(NameEntryWindow, ZeroEntersAtTheTopAndTheNameIsSaved)
{
    GameArt& art = GameArt::get();
    GameRun game;
    write_negative_table(game);
    open_menu(game);
    lose_at_once(game);
    // Enter held from the game-over screen ends it on its release, but types
    // nothing: the game shows nothing new while it is held, so it is held
    // long enough for a busy machine to see it.
    game.hold("Return", 600);
    const char* prompt = "You made a highscore! Enter your name:";
    auto prompt_ink = text_ink(art.secondary, prompt, NAME_PROMPT_X, NAME_PROMPT_Y);
    Shot entry = game.wait_for_shot([&](const Shot& s) { return ink_match(s, prompt_ink, PEACH) > 0.99; },
                                    "the name entry");
    EXPECT_GT(ink_match(entry, text_ink(art.secondary, "0", TABLE_SCORE_X, table_row_y(0)), GREEN), 0.99);
    EXPECT_GT(ink_match(entry, text_ink(art.secondary, "Low0", TABLE_NAME_X, table_row_y(1)), WHITE), 0.99);
    game.type_text("Ab cdefghijklmnopq");
    Shot typed = wait_for_text(game, art.secondary, "Abcdefghijklmn", TABLE_NAME_X, table_row_y(0), GREEN);
    typed.save_png("name-entry");
    EXPECT_GT(ink_match(typed, text_ink(art.secondary, "Abcdefghijklmn", TABLE_NAME_X, table_row_y(0)), GREEN), 0.99);
    game.tap("BackSpace");
    game.type_text("Z");
    wait_for_text(game, art.secondary, "AbcdefghijklmZ", TABLE_NAME_X, table_row_y(0), GREEN);
    game.tap("Return");
    // The table follows, the new row marked: the pointer beside it, its
    // name and score in peach, the rows below it moved down one.
    Shot shown = leave_table_after_entry(game);
    shown.save_png("table-after-entry");
    EXPECT_EQ(marked_table_row(shown), 0);
    EXPECT_GT(ink_match(shown, text_ink(art.secondary, "AbcdefghijklmZ", TABLE_NAME_X, table_row_y(0)), PEACH), 0.99);
    EXPECT_GT(ink_match(shown, text_ink(art.secondary, "Low0", TABLE_NAME_X, table_row_y(1)), WHITE), 0.99);
    EXPECT_TRUE(wait_for_menu(game));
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
        GameArt& art = GameArt::get();
        switch (where) {
        case PLAY: choose(game, 0); game.wait_for_shot(in_play, "play to begin"); break;
        case INTRO:
            choose(game, 0);
            wait_for_centred(game, art.secondary, "LEVEL 01", PLAYFIELD_CENTRE_X, INTRO_CARD_TOP, PEACH);
            break;
        case OPTIONS:
            choose(game, 3);
            wait_for_text(game, art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y, PEACH);
            break;
        case NAME_ENTRY:
            lose_at_once(game);
            game.tap("Return");
            wait_for_text(game, art.secondary, "You made a highscore! Enter your name:", NAME_PROMPT_X, NAME_PROMPT_Y,
                          PEACH);
            break;
        }
        // The table on disk is dated long ago: the save at the end must
        // write it anew, and a game's score 0 goes in at the top unnamed.
        const std::string path = game.dir() + "/high.dat";
        const struct timeval long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimes(path.c_str(), long_ago), 0);
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0) << where;
        std::string table = read_text(path);
        EXPECT_EQ(count_lines(table), 10) << where;
        EXPECT_EQ(table.substr(0, table.find('\n')), where == OPTIONS ? "-1 Low0" : "0 ") << where;
        struct stat saved = {};
        ASSERT_EQ(stat(path.c_str(), &saved), 0);
        EXPECT_GT(saved.st_mtime, long_ago[0].tv_sec) << where << ": the table was not saved";
        for (const auto& entry : std::filesystem::directory_iterator(game.dir()))
            EXPECT_NE(entry.path().extension(), ".new") << where << ": " << entry.path() << " left behind";
    }
}

}  // namespace
