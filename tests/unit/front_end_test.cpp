// The front end's rules: typing passwords and names, the volume steps, the
// credits' timing, and what follows the end of a game.
#include "rules/world.h"
#include "play_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/screen.h"
#include "screens/look.h"
#include "flow/game_flow.h"
#include "platform/lifecycle.h"
#include "sound/audio.h"
#include "store/high_scores.h"
#include "screens/asset_loader.h"
#include "screens/credits.h"
#include "screens/high_score_entry.h"
#include "screens/options_screen.h"
#include "screens/password_entry.h"
#include "screens/game_loop.h"
#include "rules/skewer.h"
#include "test_support.h"

namespace {

// Feeds each key, as an unsigned code so bytes above 127 stay positive, to an add function. The
// buffer is zeroed with one byte to spare, so the text is terminated wherever typing stops.
std::string type(void (*add)(char*, int&, int), const std::string& keys, int size)
{
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    int length = 0;
    for (char c : keys) add(text.data(), length, static_cast<unsigned char>(c));
    return text.data();
}

TEST(FrontEnd, PasswordsTakeTenLettersOrDigitsInUpperCase)
{
    // Lower case is raised to upper case.
    EXPECT_EQ(type(add_password_char, "moltern", 10), "MOLTERN");
    // Blanks and the signs '-', '_' and '!' are dropped; only letters and digits go in.
    EXPECT_EQ(type(add_password_char, "a b-c_9!", 10), "ABC9");
    // The 11th letter is refused once ten are in.
    EXPECT_EQ(type(add_password_char, "plomberatzx", 10), "PLOMBERATZ");
}

TEST(FrontEnd, PasswordsFindTheirLevelIgnoringCase)
{
    prepare_play_assets();
    // A password must match a whole level password, in any case. A prefix ("ONSE"), an extension
    // ("ONSETX") or an empty text gives -1.
    struct Case { const char* text; int level; } cases[] = {
        {"ONSET", 0}, {"moltern", 1}, {"7ravn", 2}, {"KINDRUP", 9}, {"PlomBeratz", 10},
        {"WOBBLEGAT", 11}, {"", -1}, {"ONSETX", -1}, {"ONSE", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(find_password_level(c.text), c.level) << c.text;
}

TEST(FrontEnd, NamesTakeFourteenPrintableCharactersWithoutBlanks)
{
    // Names are limited by their width as well as their length, so the font they are measured with
    // is set first.
    font_secondary = game_font(1);
    // The space and the tab are dropped; other printable signs such as '%' and '~' stay.
    EXPECT_EQ(type(add_name_char, "Ann Lee\t%s~", 14), "AnnLee%s~");
    EXPECT_EQ(type(add_name_char, "ABCDEFGHIJKLMNOP", 14), "ABCDEFGHIJKLMN");
}

TEST(FrontEnd, ANameAndItsCursorNeverRunPastTheirField)
{
    font_secondary = game_font(1);
    struct Case { std::string keys, name; } cases[] = {
        {std::string(14, 'W'), std::string(10, 'W')},  // 10 W's and the cursor: 146 px
        {std::string(10, 'W') + "iiW", std::string(10, 'W') + "i"},  // 150 px: one i fits
        {"Abcdefghijklmn", "Abcdefghijklmn"},
    };
    for (const Case& c : cases) {
        std::string name = type(add_name_char, c.keys, 14);
        EXPECT_EQ(name, c.name);
        // The name plus 6 px of cursor must fit the field.
        EXPECT_LE(text_length(font_secondary, name.c_str()) + 6, NAME_FIELD_W) << name;
    }
}

TEST(FrontEnd, VolumesStepByFiveAndSwitchTheirSoundAtZero)
{
    prepare_play_assets();
    music_volume = 192;
    effects_volume = 255;
    music_enabled = effects_enabled = true;
    // 38 steps of 5 take 192 down to 2, which is still on.
    for (int i = 0; i < 38; ++i) music_down();
    EXPECT_EQ(music_volume, 2);
    EXPECT_TRUE(music_enabled);
    // A step from 2 stops at 0 rather than going below, and 0 switches the music off.
    music_down();
    EXPECT_EQ(music_volume, 0);
    EXPECT_FALSE(music_enabled);
    music_down();
    EXPECT_EQ(music_volume, 0);
    // Raising from 0 gives 5 and switches the music back on.
    music_up();
    EXPECT_EQ(music_volume, 5);
    EXPECT_TRUE(music_enabled);
    for (int i = 0; i < 60; ++i) music_up();
    // 60 steps up stop at 255.
    EXPECT_EQ(music_volume, 255);

    effects_up();
    EXPECT_EQ(effects_volume, 255);
    // 51 steps of 5 take 255 exactly to 0.
    for (int i = 0; i < 51; ++i) effects_down();
    EXPECT_EQ(effects_volume, 0);
    EXPECT_FALSE(effects_enabled);
    effects_up();
    EXPECT_EQ(effects_volume, 5);
    EXPECT_TRUE(effects_enabled);

    // Music switched off by S is not switched on by raising a volume above 0.
    music_enabled = false;
    music_volume = 100;
    music_up();
    EXPECT_FALSE(music_enabled);
}

class Credits : public PicturedPlayTest {};

// Ticks until the roll brings on character k (or the goodbye for k = 10).
int ticks_until(CreditsRoll& roll, int k)
{
    int ticks = 0;
    // It also stops at the goodbye, so asking for a character past the last one cannot loop
    // forever.
    while (roll.k < k && !roll.goodbye) {
        advance_credits_roll(roll, 640, false);
        ++ticks;
    }
    return ticks;
}

TEST_F(Credits, EachCharacterRollsInHoldsAndRollsOutThenTheGoodbye)
{
    CreditsRoll roll;
    start_credits_roll(roll, 640);
    for (int k = 1; k < CREDIT_CHARACTERS; ++k) {
        int w = kind_pictures[k - 1].image->w;
        // Expected ticks are 80 + 90, then (320 + w) / 4 rounded up, then + 1. For example, w = 45
        // gives (320 + 45 + 3) / 4 = 92, so 80 + 90 + 92 + 1 = 263.
        EXPECT_EQ(ticks_until(roll, k), 80 + 90 + (320 + w + 3) / 4 + 1) << k;  // out: rounded up
    }
    EXPECT_EQ(roll.picture, kind_pictures[SKARVEL_KIND].image);
    // Skarvel leaves with the same picture; then the goodbye lasts 113 ticks.
    int ticks = 0;
    bool saw_same_picture_leaving = false;
    while (!roll.goodbye) {
        advance_credits_roll(roll, 640, false);
        ++ticks;
        // After step 80, the picture is checked again each tick, so the flag ends true only if
        // Skarvel's picture is still shown as it leaves.
        if (roll.step > 80) saw_same_picture_leaving = roll.picture == kind_pictures[SKARVEL_KIND].image;
    }
    EXPECT_TRUE(saw_same_picture_leaving);
    EXPECT_EQ(ticks, 80 + 90 + (320 + kind_pictures[SKARVEL_KIND].image->w + 3) / 4 + 1) << "Skarvel's roll";
    // Counting starts at 1 because the tick that set goodbye is already its first tick.
    int goodbye = 1;
    while (!roll.done) {
        advance_credits_roll(roll, 640, false);
        ++goodbye;
    }
    EXPECT_EQ(goodbye, GOODBYE_TICKS);
}

TEST_F(Credits, HeadsLeaveSkeweredAndPimmetLeavesAsItCame)
{
    CreditsRoll roll;
    start_credits_roll(roll, 640);
    // After 170 ticks, Bimbom is moving and shown with its alternate picture.
    for (int t = 0; t < 80 + 90; ++t) advance_credits_roll(roll, 640, false);
    EXPECT_EQ(roll.picture, kind_pictures[BIMBOM_KIND].image_alt);
    EXPECT_TRUE(roll.moving);
    ticks_until(roll, 8);
    // Pimmet has 169 ticks after it arrives and is not moving yet. On the next tick it shows its
    // normal picture with hold at 0.
    for (int t = 0; t < 80 + 89; ++t) advance_credits_roll(roll, 640, false);
    EXPECT_FALSE(roll.moving);
    advance_credits_roll(roll, 640, false);
    EXPECT_EQ(roll.picture, kind_pictures[PIMMET_KIND].image);
    EXPECT_EQ(roll.hold, 0);
}

TEST_F(Credits, EscEndsTheRoll)
{
    CreditsRoll roll;
    start_credits_roll(roll, 640);
    advance_credits_roll(roll, 640, false);
    EXPECT_FALSE(roll.done);
    // Passing true for Esc ends the roll on that same tick.
    advance_credits_roll(roll, 640, true);
    EXPECT_TRUE(roll.done);
}

std::vector<std::string> screens;

// The credits, name entry and table screens are replaced by recorders. The table starts from its
// defaults, and the working folder is a scratch one because finishing a game saves "high.dat"
// there.
class EndOfGame : public PicturedPlayTest {
protected:
    void SetUp() override
    {
        PicturedPlayTest::SetUp();
        saved_screens = flow_screens;
        screens.clear();
        flow_screens.credits = [] { screens.push_back("credits"); };
        flow_screens.table_after_entry = [](int marked) { screens.push_back("table " + std::to_string(marked)); };
        flow_screens.name_entry = [](int slot) {
            screens.push_back("name " + std::to_string(slot));
            return HighScoreEntry{"Player", world.score};
        };
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
        close_requested = false;
        // The end of a game saves "high.dat" in the working directory.
        old_dir = std::filesystem::current_path();
        dir = make_scratch_dir();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        flow_screens = saved_screens;
        close_requested = false;
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        remove_scratch_dir(dir);
    }
    FlowScreens saved_screens;
    std::string old_dir, dir;
};

TEST_F(EndOfGame, WonGameShowsCreditsThenTheNameEntryWhenTheScoreEnters)
{
    // 301 enters the default table at row 9 but 300 does not. A won game shows credits even when
    // the score does not enter, and a closing window shows no screen and quits.
    struct Case { int state, score; bool closing; std::vector<std::string> screens; int after; } cases[] = {
        {STATE_WON, 5000, false, {"credits", "name 0", "table 0"}, STATE_MENU},
        {STATE_WON, 100, false, {"credits"}, STATE_MENU},
        {STATE_GAME_OVER, 301, false, {"name 9", "table 9"}, STATE_MENU},
        {STATE_GAME_OVER, 300, false, {}, STATE_MENU},
        {STATE_WON, 5000, true, {}, STATE_QUIT},
    };
    for (const Case& c : cases) {
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
        owe_game_score();
        screens.clear();
        game_state = c.state;
        // The score starts 3 below the case's score. finish_game adds the Bimbom left on the
        // skewer, so 4997 becomes 5000.
        world.score = c.score - 3;
        reset_object(world.skewered[0], &kinds[BIMBOM_KIND]);  // a head left on the skewer counts
        world.skewered[0].active = true;
        world.skewered_count = 1;
        close_requested = c.closing;
        finish_game();
        EXPECT_EQ(screens, c.screens) << c.state << " " << c.score;
        EXPECT_EQ(game_state, c.after);
        EXPECT_EQ(world.score, c.score);
    }
}

// Closing the window (or a signal) ends the game from any of its screens; a
// score that enters the table goes in unnamed, and the table is saved then.
TEST_F(EndOfGame, AClosingWindowKeepsAQualifyingScoreUnnamedAndSavesIt)
{
    // Slot is where the score lands in the default table; -1 means it does not enter.
    struct Case { int state, score, slot; } cases[] = {
        {STATE_PLAYING, 5000, 0}, {STATE_LEVEL_INTRO, 301, 9}, {STATE_GAME_OVER, 1000, 2},
        {STATE_WON, 950, 3}, {STATE_PLAYING, 300, -1},
    };
    for (const Case& c : cases) {
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
        // The file is deleted first, so the access check below shows whether this case wrote it.
        unlink("high.dat");
        screens.clear();
        game_state = c.state;
        world.score = c.score;
        world.skewered_count = 0;
        close_requested = true;
        finish_game();
        EXPECT_TRUE(screens.empty()) << c.state;
        EXPECT_EQ(game_state, STATE_QUIT);
        if (c.slot < 0) {
            EXPECT_EQ(high_scores[9].score, 300);
            EXPECT_NE(access("high.dat", F_OK), 0);  // nothing changed, nothing written
            continue;
        }
        EXPECT_STREQ(high_scores[c.slot].name, "") << c.state;
        EXPECT_EQ(high_scores[c.slot].score, c.score);
        // Each saved row is the score, a blank, then the name. An unnamed 5000 is therefore "5000
        // \n".
        std::string row = std::to_string(c.score) + " \n";
        std::string file = read_file("high.dat");
        EXPECT_NE(file.find(row), std::string::npos) << file;
    }
}

TEST_F(EndOfGame, TheTableIsOnDiskAsSoonAsTheNameIsEntered)
{
    flow_screens.name_entry = [](int) { return HighScoreEntry{"Newcomer", world.score}; };
    game_state = STATE_GAME_OVER;
    world.score = 2000;
    world.skewered_count = 0;
    finish_game();
    EXPECT_EQ(game_state, STATE_MENU);
    std::string file = read_file("high.dat");
    // The new best score is the first line of the saved file.
    EXPECT_EQ(file.substr(0, file.find('\n')), "2000 Newcomer");
}

}  // namespace
