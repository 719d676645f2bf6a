// The whole flow of the game in process, every screen stood in for by a
// recorder and play run on the real rules by the autopilot: what comes
// after what, from the menu through games won and lost back to the menu.
#include "play_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "platform/lifecycle.h"
#include "rules/draws.h"
#include "rules/level_table.h"
#include "rules/tick.h"
#include "steer.h"
#include "store/high_scores.h"
#include "test_support.h"

namespace {

std::vector<std::string> seen;
std::vector<MenuChoice> menu_choices;  // what the player takes, in turn
int password_level = -1;               // the level the password prompt gives
int plays = 0;
int pause_at_play = -1;                // the play that the player pauses
int miss_from_play = 1000;             // plays from this one on miss every head
int again_asked = 0;                   // game-over screens that ask for the level again

std::string level_name()
{
    for (int n = 0; n < LEVEL_COUNT; ++n)
        if (world.current_level.password == levels[n].password) return levels[n].password;
    return "?";
}

// Play as the play loop runs it, without its clock: the autopilot's keys
// tick by tick until an end of play.
PlayEnd autopilot_play()
{
    int play = plays++;
    seen.push_back("play " + level_name());
    KeyLatches latches{};
    for (int ticks = 0; ticks < 45 * 60 * 10; ++ticks) {
        PlayKeys keys = steer(play >= miss_from_play);
        if (play == pause_at_play && ticks == 100) keys.p = true;
        int end = play_end_of(run_logic_tick(commands_from_keys(keys, latches)));
        if (end >= 0) return static_cast<PlayEnd>(end);
    }
    return PLAY_CLOSED;
}

FlowScreens recorders()
{
    FlowScreens r{};
    r.start_ticks = [] { seen.push_back("clock"); };
    r.stop_ticks = [] {};
    r.enter_menu = [] { seen.push_back("menu anew"); };
    r.menu = [](int& selected) {
        seen.push_back("menu");
        MenuChoice choice = menu_choices.front();
        menu_choices.erase(menu_choices.begin());
        selected = choice;
        return choice;
    };
    r.password = [] {
        seen.push_back("password");
        return password_level;
    };
    r.table = [] { seen.push_back("table"); };
    r.options = [] { seen.push_back("options"); };
    r.help = [] { seen.push_back("help"); };
    r.card = [] { seen.push_back("card " + level_name()); };
    r.play = autopilot_play;
    r.pause = [] { seen.push_back("pause"); };
    r.game_over = [] {
        seen.push_back(std::string("game over ") + world.current_level.password);
        return again_asked-- > 0;
    };
    r.won = [] { seen.push_back("won"); };
    r.credits = [] { seen.push_back("credits"); };
    r.name_entry = [](int position) {
        seen.push_back("name " + std::to_string(position));
        return HighScoreEntry{"Tester", world.score};
    };
    r.table_after_entry = [](int marked) { seen.push_back("table " + std::to_string(marked)); };
    return r;
}

class Flow : public PicturedPlayTest {
protected:
    void SetUp() override
    {
        PicturedPlayTest::SetUp();
        saved_ = flow_screens;
        flow_screens = recorders();
        seen.clear();
        plays = 0;
        pause_at_play = -1;
        miss_from_play = 1000;
        again_asked = 0;
        password_level = -1;
        close_requested = false;
        for (HighScoreEntry& row : high_scores) row = HighScoreEntry{"Low", 1};  // any game enters
        old_dir_ = std::filesystem::current_path();
        dir_ = make_scratch_dir();
        ASSERT_EQ(chdir(dir_.c_str()), 0);  // the table is saved in the working folder
    }
    void TearDown() override
    {
        flow_screens = saved_;
        EXPECT_EQ(chdir(old_dir_.c_str()), 0);
        remove_scratch_dir(dir_);
    }

private:
    FlowScreens saved_;
    std::string old_dir_, dir_;
};

// A game won at level 1 goes on to level 2's card; lost there, the
// game-over screen shows level 2's password, the score enters the table
// under the name typed, and the menu comes back, the table reached from it.
TEST_F(Flow, MenuCardPlayWonCardPlayLostNameEntryTableMenu)
{
    menu_choices = {MENU_NEW_GAME, MENU_HIGH_SCORES, MENU_QUIT};
    pause_at_play = 0;
    miss_from_play = 2;  // the level played after the pause misses
    seed_draws(2026);
    run_game_flow();
    const std::vector<std::string> want = {
        "menu anew", "menu", "clock", "card ONSET", "play ONSET", "pause", "play ONSET",
        "card MOLTERN", "play MOLTERN", "game over MOLTERN", "name 0", "table 0",
        "menu anew", "menu", "table", "menu",
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(game_state, STATE_QUIT);
    EXPECT_STREQ(high_scores[0].name, "Tester");
    EXPECT_EQ(high_scores[0].score, world.score);
    EXPECT_GT(world.score, 1);
}

// A game begun with level 2's password and lost at once shows that level's
// password; the sub-screens of the menu lead back to the menu, not anew.
TEST_F(Flow, APasswordGameLostShowsItsLevelsPassword)
{
    menu_choices = {MENU_OPTIONS, MENU_HELP, MENU_PASSWORD, MENU_PASSWORD, MENU_QUIT};
    miss_from_play = 0;
    password_level = -1;  // the first password is wrong
    flow_screens.password = [] {
        seen.push_back("password");
        int level = password_level;
        password_level = 1;
        return level;
    };
    run_game_flow();
    const std::vector<std::string> want = {
        "menu anew", "menu", "options", "menu", "help", "menu", "password", "menu", "password",
        "clock", "card MOLTERN", "play MOLTERN", "game over MOLTERN", "name 0", "table 0",
        "menu anew", "menu",
    };
    EXPECT_EQ(seen, want);
}

// The game-over screen's other go: a new game at the level lost, its score
// from 0, straight to the level's card; the game before is offered to the
// table first.
TEST_F(Flow, AnotherGoPlaysTheLostLevelAgainFromNothing)
{
    menu_choices = {MENU_PASSWORD, MENU_QUIT};
    password_level = 1;
    miss_from_play = 0;
    again_asked = 1;
    flow_screens.card = [] {
        seen.push_back("card " + level_name() + " score " + std::to_string(world.score));
    };
    static int entered_at = -1;
    flow_screens.name_entry = [](int position) {
        seen.push_back("name");
        entered_at = position;
        return HighScoreEntry{"Tester", world.score};
    };
    flow_screens.table_after_entry = [](int marked) {
        seen.push_back(marked == entered_at ? "table, the new row marked" : "table");
    };
    run_game_flow();
    const std::vector<std::string> want = {
        "menu anew", "menu", "password", "clock", "card MOLTERN score 0", "play MOLTERN",
        "game over MOLTERN", "name", "table, the new row marked", "clock", "card MOLTERN score 0",
        "play MOLTERN", "game over MOLTERN", "name", "table, the new row marked", "menu anew", "menu",
    };
    EXPECT_EQ(seen, want);
}

// The last regular level won ends the game with the won message and the
// credits; a bonus level comes between when the score is high enough.
TEST_F(Flow, TheLastLevelWonShowsTheWonMessageAndTheCredits)
{
    menu_choices = {MENU_PASSWORD, MENU_QUIT};
    password_level = REGULAR_LEVEL_COUNT - 1;
    seed_draws(7);
    run_game_flow();
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[2], "password");
    EXPECT_EQ(seen[4], "card KINDRUP");
    auto won = std::find(seen.begin(), seen.end(), "won");
    ASSERT_NE(won, seen.end());
    EXPECT_EQ(*(won + 1), "credits");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "play KINDRUP"), 1);
}

}  // namespace
