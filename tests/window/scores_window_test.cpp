// The real game keeping its scores at the edges: the close button and the
// stop signals on every screen of a game, the table saved at the name entry
// and in a folder the player cannot write, video pages or a display mode
// that cannot be made; names kept inside their fields; no core spun while a
// key is held; clear words when the display or the sound is missing.
#include <gtest/gtest.h>

#include <allegro.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "platform/display_watch.h"
#include "harness.h"

namespace {

const Rgb WHITE{255, 255, 255}, PEACH{255, 215, 175}, GREEN{0, 255, 0};

std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

int count_lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Ten negative scores: any finished game enters at the top.
const char* const NEGATIVE_TABLE =
    "-1 Low0\n-2 Low1\n-3 Low2\n-4 Low3\n-5 Low4\n-6 Low5\n-7 Low6\n-8 Low7\n-9 Low8\n-10 Low9\n";

// The screens of a game, as the window shows them.
bool shows_intro_card(const Shot& s)
{
    FONT* f = GameArt::get().secondary;
    return ink_match(s, text_ink(f, "LEVEL 01", 380 - text_length(f, "LEVEL 01") / 2, 153),
                     PEACH) > 0.99;
}

bool shows_name_entry(const Shot& s)
{
    return ink_match(s, text_ink(GameArt::get().secondary, "You made a highscore! Enter your name:",
                                 NAME_PROMPT_X, NAME_PROMPT_Y),
                     PEACH) > 0.99;
}

void open_menu(GameRun& game)
{
    game.start();
    ASSERT_TRUE(game.wait_for_window()) << "no window";
    ASSERT_TRUE(wait_for_menu(game)) << "no menu";
}

enum Where { MENU, INTRO, PLAY, PAUSE, GAME_OVER };
const char* const WHERE_NAMES[] = {"menu", "intro card", "play", "pause", "game over"};

// From the menu to the screen of a game named by `where`.
void go_to(GameRun& game, Where where)
{
    if (where == MENU) return;
    game.tap("Return");
    game.wait_for_shot(shows_intro_card, "the intro card");
    if (where == INTRO) return;
    game.wait_for_shot(in_play, "play after the intro card");
    if (where == PAUSE)
        game.hold_until("p", showing_pause, "\"PAUSED\"");
    else if (where == GAME_OVER)
        game.hold_until("Escape", showing_game_over, "the game-over screen");
}

TEST(ScoresWindow, CloseButtonOrStopSignalKeepsTheScoreUnnamedAndExitsCleanly)
{
    const int CLOSE = 0;
    struct Case { Where where; int how; } cases[] = {
        {INTRO, CLOSE}, {PLAY, SIGTERM}, {PAUSE, CLOSE}, {PAUSE, SIGINT},
        {GAME_OVER, CLOSE}, {GAME_OVER, SIGHUP}, {MENU, SIGTERM},
        {PLAY, SIGQUIT}, {MENU, SIGQUIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WHERE_NAMES[c.where]) + ", "
                     + (c.how == CLOSE ? "close button" : strsignal(c.how)));
        GameRun game;
        write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
        open_menu(game);
        go_to(game, c.where);
        if (c.how == CLOSE)
            game.press_close_button();
        else if (game.pid() > 0)  // never kill(-1): that signals every process
            kill(game.pid(), c.how);
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
        std::string table = read_text(game.dir() + "/high.dat");
        EXPECT_EQ(count_lines(table), 10) << table;
        // The game's score 0 tops a table of negative scores, with no name.
        EXPECT_EQ(first_line(table), c.where == MENU ? "-1 Low0" : "0 ") << table;
        EXPECT_EQ(table.find("-10 Low9"), c.where == MENU ? table.size() - 9 : std::string::npos);
    }
}

TEST(ScoresWindow, TheNameIsOnDiskAsSoonAsItIsEnteredSoAKillLosesNothing)
{
    GameRun game;
    write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
    open_menu(game);
    go_to(game, GAME_OVER);
    game.hold("Return", 80);  // the game-over screen ends when Enter is let go
    game.wait_for_shot(shows_name_entry, "the name entry");
    game.type_text("Kept");
    game.tap("Return");
    std::string path = game.dir() + "/high.dat";
    EXPECT_TRUE(wait_for_file(path, [](const std::string& t) { return first_line(t) == "0 Kept"; }))
        << read_text(path);
    EXPECT_TRUE(game.running());
    game.kill_now();
    EXPECT_EQ(first_line(read_text(path)), "0 Kept");
    EXPECT_EQ(count_lines(read_text(path)), 10);
}

// A table in ascending order: the game orders it on loading, so the table
// it saves differs from the file it found.
const char* const OLD_TABLE = "1 A\n2 B\n3 C\n4 D\n5 E\n6 F\n7 G\n8 H\n9 I\n10 J\n";
const char* const NEW_TABLE = "10 J\n9 I\n8 H\n7 G\n6 F\n5 E\n4 D\n3 C\n2 B\n1 A\n";

// A player who may not write the game's folder, but may write its table:
// the table itself, or the file its link points to in a folder of its own.
TEST(ScoresWindow, AReadOnlyFolderStillGetsItsTableThroughAFileOrALink)
{
    for (bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "link" : "plain file");
        GameRun game;
        std::string table = game.dir() + "/high.dat";
        mode_t mode = 0666;
        if (through_link) {
            std::string tables = game.dir() + "/tables";
            mkdir(tables.c_str(), 0777);
            chmod(tables.c_str(), 0777);
            table = tables + "/scores";
            mode = 0646;
            ASSERT_EQ(symlink("tables/scores", (game.dir() + "/high.dat").c_str()), 0);
        }
        write_text(table, OLD_TABLE);
        chmod(table.c_str(), mode);
        chmod(game.dir().c_str(), 0555);
        for (const char* sub : {"/home", "/bin"}) chmod((game.dir() + sub).c_str(), 0777);
        game.start_as_player();
        ASSERT_TRUE(game.wait_for_window());
        ASSERT_TRUE(wait_for_menu(game));
        game.tap("Escape");
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
        chmod(game.dir().c_str(), 0755);
        EXPECT_EQ(read_text(table), NEW_TABLE);
        struct stat info;
        ASSERT_EQ(stat(table.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        ASSERT_EQ(lstat((game.dir() + "/high.dat").c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), through_link);
    }
}

// Video pages that cannot be made, at start-up or on the options screen's
// display switch, and a display mode that cannot be set there: a message,
// exit status -1, and the table written.
TEST(ScoresWindow, PagesOrAModeThatCannotBeMadeEndWithTheMessageAndTheTableSaved)
{
    struct Case { const char* failure; bool from_options; const char* message; } cases[] = {
        {"FAIL_PAGE_BITMAP=2", false, "Unable to create two video memory pages\n"},
        {"FAIL_PAGE_BITMAP=4", true, "Unable to create two video memory pages\n"},
        {"FAIL_GFX_MODE_FROM=2", true, "Unable to set any graphic mode\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        GameRun game;
        std::string failure = c.failure;
        std::string name = failure.substr(0, failure.find('='));
        setenv(name.c_str(), failure.substr(failure.find('=') + 1).c_str(), 1);
        setenv("LD_PRELOAD", FAIL_GFX_LIBRARY, 1);
        game.start();
        unsetenv("LD_PRELOAD");
        unsetenv(name.c_str());
        if (c.from_options) {
            ASSERT_TRUE(game.wait_for_window());
            ASSERT_TRUE(wait_for_menu(game));
            choose(game, 3);
            game.tap("Down");
            game.tap("Down");
            game.tap("Left");
        }
        EXPECT_EQ(game.wait_exit(WAIT_MS), 255);
        EXPECT_NE(game.messages().find(c.message), std::string::npos) << game.messages();
        std::string table = read_text(game.dir() + "/high.dat");
        EXPECT_EQ(first_line(table), "1200 Gorbin");
        EXPECT_EQ(count_lines(table), 10);
    }
}

// The pixels of one colour in a rectangle.
std::set<std::pair<int, int>> pixels_of(const Shot& s, Rgb colour, int x0, int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> found;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.at(x, y) == colour) found.emplace(x, y);
    return found;
}

// What the name field of the entry shows: the name and the block cursor
// after it, both green.
std::set<std::pair<int, int>> name_field(const std::string& name, int y)
{
    FONT* f = GameArt::get().secondary;
    std::vector<std::pair<int, int>> ink = text_ink(f, name, 215, y);
    std::set<std::pair<int, int>> field(ink.begin(), ink.end());
    int w = text_length(f, name.c_str());
    for (int py = y + 2; py <= y + text_height(f) - 4; ++py)
        for (int px = 215 + w; px <= 220 + w; ++px) field.emplace(px, py);
    return field;
}

TEST(ScoresWindow, WideNamesStayInsideTheirFieldsOnTheEntryTheTableAndTheIntroCard)
{
    GameArt& art = GameArt::get();
    const std::string wide_head(21, 'W');
    GameRun game;
    // Heads 1 and 2, both on the first level's card, renamed as wide as
    // "heads.ini" allows; a table row named with 15 W's.
    write_text(game.dir() + "/heads.ini", "1=" + wide_head + "\n2=" + wide_head + "\n");
    std::string table = NEGATIVE_TABLE;
    table.replace(table.find("Low1"), 4, std::string(15, 'W'));
    write_text(game.dir() + "/high.dat", table);
    open_menu(game);

    // The menu's table view: the 15 W's stop short of the score column.
    choose(game, 2);
    Shot view = game.wait_for_shot([&](const Shot& s) { return ink_match(s, text_ink(art.secondary, "Low0", TABLE_NAME_X, table_row_y(0)),
                                                    GREEN) > 0.99; },
        "the table view");
    view.save_png("wide-name-table");
    const int row1 = table_row_y(1);
    EXPECT_TRUE(pixels_of(view, WHITE, 365, row1, 382, row1 + 17).empty());
    FONT* f = art.secondary;
    std::string cut(15, 'W');
    while (text_length(f, cut.c_str()) > 150) cut.pop_back();
    EXPECT_GT(ink_match(view, text_ink(f, cut, 215, row1), WHITE), 0.99);
    game.tap("Escape");
    EXPECT_TRUE(wait_for_selected(game, 2)) << "no menu after the table";
    game.tap("Up");
    game.tap("Up");

    // The intro card: each name cut to its 80-pixel slot.
    go_to(game, INTRO);
    Shot card = game.shot();
    card.save_png("wide-head-names-card");
    const int h = text_height(f), name_y = 2 * h + 177 + art.heads[0]->h + 1;
    std::set<std::pair<int, int>> expected;
    for (int slot_x : {265, 345})
        for (auto p : text_ink(font, wide_head.substr(0, 10), slot_x, name_y)) expected.insert(p);
    EXPECT_EQ(pixels_of(card, WHITE, 230, name_y, 530, name_y + 8), expected);

    // The name entry after a game over: 14 W's typed, only what fits with
    // its cursor in the 150-pixel field goes in.
    game.wait_for_shot(in_play, "play after the intro card");
    game.hold_until("Escape", showing_game_over, "the game-over screen");
    game.hold("Return", 80);  // the game-over screen ends when Enter is let go
    game.wait_for_shot(shows_name_entry, "the name entry");
    game.type_text(std::string(14, 'W'));
    std::string fits(10, 'W');  // 140 px and the 6-px cursor
    const int y = table_row_y(0);
    Shot typed = game.wait_for_shot([&](const Shot& s) { return ink_match(s, text_ink(f, fits, 215, y), GREEN) > 0.99; },
        "the typed name");
    typed.save_png("wide-name-entry");
    EXPECT_EQ(pixels_of(typed, GREEN, 215, y, 382, y + 17), name_field(fits, y));
    // After a Backspace, and after an ignored key that shows the other page,
    // the field holds the shorter name and nothing of the longer one.
    game.tap("BackSpace");
    fits.pop_back();
    for (const char* key : {"", "space"}) {
        if (*key) game.tap(key);
        game.wait_for_shot([&](const Shot& shot) { return pixels_of(shot, GREEN, 215, y, 382, y + 17)
                                                 == name_field(fits, y); },
            std::string("the shortened name and its cursor alone")
                + (*key ? " on the other page" : ""));
    }
    game.tap("Return");
    leave_table_after_entry(game);
    EXPECT_TRUE(wait_for_menu(game)) << "no menu after the entry";
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
}

// Share of one core the main thread used while the window kept showing a
// screen, over 1.5 s; the screen must stay all that time.
double main_thread_load(GameRun& game, bool (*shows)(const Shot&))
{
    std::string stat = "/proc/" + std::to_string(game.pid()) + "/task/" + std::to_string(game.pid())
                       + "/stat";
    double before = stat_cpu_seconds(stat);
    double shown_ms = game.shows_for(shows, 1500);
    EXPECT_GE(shown_ms, 1500) << "the screen went while its key was held";
    return (stat_cpu_seconds(stat) - before) * 1000 / shown_ms;
}

// P held down from the moment it pauses play; Enter held on the game-over
// screen. Either waits for its key's release.
TEST(ScoresWindow, HoldingPInThePauseOrEnterOnTheGameOverScreenLeavesTheCoreIdle)
{
    struct Case { Where where; const char* key; bool (*shows)(const Shot&); const char* what; }
    cases[] = {{PLAY, "p", showing_pause, "\"PAUSED\""},
               {GAME_OVER, "Return", showing_game_over, "the game-over screen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GameRun game;
        open_menu(game);
        go_to(game, c.where);
        game.send_key(c.key, true);
        game.wait_for_shot(c.shows, c.what);
        double load = main_thread_load(game, c.shows);
        EXPECT_TRUE(game.running());
        game.send_key(c.key, false);
        printf("%s held: main thread at %.0f %% of a core\n", c.key, 100 * load);
        EXPECT_LT(load, 0.25);
        game.kill_now();
    }
}

TEST(ScoresWindow, StartUpSaysWhenTheDisplayOrTheSoundIsMissing)
{
    {
        GameRun game;  // no X server answers on this display
        std::string display = getenv("DISPLAY");
        setenv("DISPLAY", ":2999", 1);
        game.start();
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_EQ(game.wait_exit(WAIT_MS), 255);
        // Without a display the message box is standard output.
        std::string out = read_text(game.dir() + "/stdout.log");
        EXPECT_NE(out.find("Unable to initialise the game library\nNo display could be opened"),
                  std::string::npos)
            << out;
    }
    struct Case { bool device; const char* line; } cases[] = {
        {false, "no sound device was found; the game goes on without sound or music\n"},
        {true, "no MIDI device and no patches.dat were found; the game goes on without music\n"},
    };
    for (const Case& c : cases) {
        GameRun game;
        if (!c.device) {
            game.without_sound_device();
            game.start();
        } else {  // a copy of the game in a folder of its own, without "patches.dat"
            std::string folder = game.dir() + "/nopatches";
            mkdir(folder.c_str(), 0755);
            std::string copy = "cp " GAME_DIR "/dorvanel '" + folder + "/'";
            ASSERT_EQ(system(copy.c_str()), 0);
            game.start(folder + "/dorvanel");
        }
        ASSERT_TRUE(game.wait_for_window());
        ASSERT_TRUE(wait_for_menu(game));
        std::string errors = read_text(game.dir() + "/stderr.log");
        size_t at = errors.find(std::string("dorvanel: ") + c.line);
        EXPECT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find("dorvanel: ", at + 1), std::string::npos) << errors;  // one line
        game.tap("Escape");
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    }
}

// A game at its name entry, the name typed, Enter not pressed yet.
void go_to_name_entry(GameRun& game, const std::string& name)
{
    go_to(game, GAME_OVER);
    game.hold("Return", 80);  // the game-over screen ends when Enter is let go
    game.wait_for_shot(shows_name_entry, "the name entry");
    game.type_text(name);
}

bool has_line(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Two games in one folder, both started before either saves: each keeps
// the row the other saved, whichever ends first, also in the same moment.
TEST(ScoresWindow, TwoGamesInOneFolderKeepBothRows)
{
    enum Order { FIRST_THEN_SECOND, SECOND_THEN_FIRST, AT_ONCE };
    for (Order order : {FIRST_THEN_SECOND, SECOND_THEN_FIRST, AT_ONCE}) {
        SCOPED_TRACE(order);
        GameRun first, second;
        std::string path = first.dir() + "/high.dat";
        write_text(path, NEGATIVE_TABLE);
        open_menu(first);
        go_to_name_entry(first, "First");
        second.set_working_dir(first.dir());
        second.start();
        ASSERT_TRUE(second.wait_for_window_over(first));
        ASSERT_TRUE(wait_for_menu(second));
        go_to_name_entry(second, "Second");
        GameRun& one = order == SECOND_THEN_FIRST ? second : first;
        GameRun& other = order == SECOND_THEN_FIRST ? first : second;
        one.tap("Return");
        if (order != AT_ONCE) {
            std::string row = order == SECOND_THEN_FIRST ? "0 Second" : "0 First";
            EXPECT_TRUE(wait_for_file(path, [&](const std::string& t) { return has_line(t, row); }));
        }
        other.tap("Return");
        EXPECT_TRUE(wait_for_file(path, [](const std::string& t) {
            return has_line(t, "0 First") && has_line(t, "0 Second");
        })) << read_text(path);
        std::string table = read_text(path);
        EXPECT_EQ(count_lines(table), 10) << table;
        EXPECT_TRUE(has_line(table, "-8 Low7")) << table;  // the ten best: two old rows went
        EXPECT_FALSE(has_line(table, "-9 Low8")) << table;
        for (GameRun* game : {&second, &first}) {
            leave_table_after_entry(*game);
            ASSERT_TRUE(wait_for_menu(*game));
            game->tap("Escape");
            EXPECT_EQ(game->wait_exit(WAIT_MS), 0);
        }
        EXPECT_EQ(read_text(path), table);  // shut-down adds nothing twice
    }
}

// Ends the X server under the game with the signal: milliseconds until the
// game had ended (-1 if it had not within the time). A game still running
// then with a thread waiting on the disk is saving its table on slow
// storage (the package build beside it can hold fsync for seconds), not
// hung: `held_by_disk` says so, and it must still end with its status. Any
// other late game fails the test, showing what its threads were doing.
struct LostDisplay {
    double ms;
    bool held_by_disk;
};
LostDisplay lose_display(GameRun& game, int signal_number, int within_ms)
{
    double ms = game.kill_x_server(signal_number, within_ms);
    bool disk = ms < 0 && game.waiting_on_disk();
    EXPECT_TRUE(ms >= 0 || disk) << "still running " << within_ms
                                 << " ms after the X server ended:\n" << game.threads();
    return {ms, disk};
}

// The X server ends under the game (a crash, a logout): the game ends at
// once with its documented status, its score entered unnamed.
TEST(ScoresWindow, ALostDisplayEndsTheGameAtOnceAndKeepsItsScore)
{
    struct Case { Where where; bool entry; } cases[] = {{PLAY, false}, {GAME_OVER, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? "name entry" : "play");
        GameRun game;
        write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
        open_menu(game);
        if (c.entry)
            go_to_name_entry(game, "Typed");
        else
            go_to(game, PLAY);
        lose_display(game, SIGKILL, 1000);
        EXPECT_EQ(game.wait_exit(WAIT_MS), 69);
        std::string table = read_text(game.dir() + "/high.dat");
        // In the name entry the main thread, told to close, may enter the
        // row with the name typed so far before the lost display's save
        // enters it unnamed: either way the score is kept, once.
        if (c.entry && first_line(table) == "0 Typed")
            printf("the name typed so far was entered first\n");
        else
            EXPECT_EQ(first_line(table), "0 ") << table;
        EXPECT_EQ(table.substr(table.find('\n') + 1, 8), "-1 Low0\n") << table;  // entered once
        EXPECT_EQ(count_lines(table), 10) << table;
        EXPECT_NE(read_text(game.dir() + "/stderr.log")
                      .find("dorvanel: the connection to the X display was lost"),
                  std::string::npos);
    }
}

// The display lost in play, the table free or its lock held by another
// program: the last line on standard error says what became of the score,
// and only that.
TEST(ScoresWindow, ALostDisplaySaysWhetherTheScoreWasSavedOrNot)
{
    struct Case { bool lock_held; const char* said; const char* never; const char* first; } cases[] = {
        {false, "display was lost; the game's score is kept and the game ends", "not saved", "0 "},
        {true, "display was lost; the game's score was not saved and the game ends", "is kept",
         "-1 Low0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock_held ? "lock held" : "lock free");
        GameRun game;
        std::string path = game.dir() + "/high.dat";
        write_text(path, NEGATIVE_TABLE);
        open_menu(game);
        go_to(game, PLAY);
        int holder = -1;
        if (c.lock_held) {
            holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }
        lose_display(game, SIGKILL, 2000);
        EXPECT_EQ(game.wait_exit(WAIT_MS), DISPLAY_LOST_STATUS);
        if (holder >= 0)
            close(holder);
        std::string errors = read_text(game.dir() + "/stderr.log");
        size_t lost = errors.rfind("dorvanel: the connection to the X");
        ASSERT_NE(lost, std::string::npos) << errors;
        EXPECT_EQ(errors.substr(lost), std::string("dorvanel: the connection to the X ") + c.said + "\n") << errors;
        EXPECT_EQ(errors.find(c.never), std::string::npos) << errors;
        EXPECT_EQ(first_line(read_text(path)), c.first);
    }
}

// The X server killed LOST_DISPLAY_RUNS times on each screen (4 in the
// suite, 20 for the figures in docs/reliability.md): the game ends every time within 2 s
// with its status, never hangs, never crashes; one held up by the disk is
// counted apart.
TEST(ScoresWindow, EveryLostDisplayEndsTheGameWithinTwoSeconds)
{
    const char* env = getenv("LOST_DISPLAY_RUNS");
    int runs = env ? std::max(1, atoi(env)) : 4;
    for (Where where : {MENU, PLAY, GAME_OVER}) {
        int ended = 0, held_by_disk = 0;
        double slowest = 0;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(std::string(WHERE_NAMES[where]) + " run " + std::to_string(run));
            GameRun game;
            write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
            open_menu(game);
            if (where == GAME_OVER)
                go_to_name_entry(game, "x");
            else
                go_to(game, where);
            LostDisplay end = lose_display(game, run % 2 ? SIGTERM : SIGKILL, 2000);
            int status = game.wait_exit(end.held_by_disk ? WAIT_MS : 5000);
            EXPECT_EQ(status, 69);
            ended += end.ms >= 0 && status == 69;
            held_by_disk += end.held_by_disk && status == 69;
            slowest = std::max(slowest, end.ms);
            if (status < 0) game.kill_now();
        }
        printf("lost display in %s: %d of %d ended with status 69, slowest %.0f ms; "
               "%d more held past 2 s by the disk\n",
               where == GAME_OVER ? "the name entry" : where == PLAY ? "play" : "the menu", ended,
               runs, slowest, held_by_disk);
    }
}

// The window destroyed by another program, on every screen: the game ends
// as with the close button, the score of a game kept unnamed.
TEST(ScoresWindow, AWindowDestroyedFromOutsideIsTheCloseButton)
{
    for (Where where : {MENU, PLAY, PAUSE, GAME_OVER}) {
        SCOPED_TRACE(WHERE_NAMES[where]);
        GameRun game;
        write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
        open_menu(game);
        go_to(game, where);
        game.destroy_window();
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
        EXPECT_EQ(first_line(read_text(game.dir() + "/high.dat")), where == MENU ? "-1 Low0" : "0 ");
    }
    GameRun game;  // and in the name entry, where the name typed is kept
    write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
    open_menu(game);
    go_to_name_entry(game, "Typed");
    game.destroy_window();
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    EXPECT_EQ(first_line(read_text(game.dir() + "/high.dat")), "0 Typed");
}

// The line under the table that says it was not saved and why.
bool shows_save_failure(const Shot& s, const std::string& why)
{
    return ink_match(s, text_ink(font, "Scores not saved: " + why, 20, 440), Rgb{255, 0, 0})
           > 0.99;
}

// A full file system during the save after the name entry: the old table
// stays whole, standard error says why, and so does the table's view.
TEST(ScoresWindow, AFullDiskKeepsTheOldTableAndSaysSo)
{
    GameRun game;
    std::string disk = game.small_disk();
    if (disk.empty())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    write_text(disk + "/high.dat", NEGATIVE_TABLE);
    open_menu(game);
    fill_disk(disk);
    go_to_name_entry(game, "Lost");
    game.tap("Return");
    // Told at once: the table with its red line follows the name entry,
    // until a key brings the menu.
    game.wait_for_shot([](const Shot& s) { return shows_save_failure(s, "No space left on device"); },
                       "the line saying the table was not saved");
    game.tap("Return");
    ASSERT_TRUE(wait_for_menu(game));
    EXPECT_NE(read_text(game.dir() + "/stderr.log")
                  .find("dorvanel: the high-score table was not saved to high.dat: No space left on device"),
              std::string::npos)
        << read_text(game.dir() + "/stderr.log");
    EXPECT_EQ(read_text(disk + "/high.dat"), NEGATIVE_TABLE);
    game.tap("Escape");
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    EXPECT_EQ(read_text(disk + "/high.dat"), NEGATIVE_TABLE);
    umount2(disk.c_str(), MNT_DETACH);
}

// A table of another owner that the player may not read: the game plays
// with the built-in table, never writes over the file, and says why.
TEST(ScoresWindow, ATableThePlayerCannotReadIsNeverWrittenOver)
{
    GameRun game;
    std::string path = game.dir() + "/high.dat";
    write_text(path, NEGATIVE_TABLE);
    // Run by root, the game plays as another user and the table stays
    // root's; run by anyone else, the table is closed to its own owner.
    const bool root = geteuid() == 0;
    chmod(path.c_str(), root ? 0600 : 0);
    chmod(game.dir().c_str(), 0777);
    for (const char* sub : {"/home", "/bin"}) chmod((game.dir() + sub).c_str(), 0777);
    game.start_as_player();
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
    choose(game, 2);
    game.wait_for_shot(
        [](const Shot& s) {
            return shows_save_failure(s, "high.dat cannot be read (Permission denied)");
        },
        "the line saying the table is not saved");
    game.tap("Escape");
    ASSERT_TRUE(wait_for_menu(game));
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    chmod(game.dir().c_str(), 0755);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(read_text(path), NEGATIVE_TABLE);
    EXPECT_NE(read_text(game.dir() + "/stderr.log").find("high.dat cannot be read (Permission denied)"),
              std::string::npos);
}

// Stopped for 10 s in play (a suspend, a debugger): the time away is not
// played; the pause shows over the heads where they were.
TEST(ScoresWindow, TimeAwayIsNotPlayedThePauseShowsInstead)
{
    GameRun game;
    setenv("DORVANEL_SEED", "7", 1);
    open_menu(game);
    unsetenv("DORVANEL_SEED");
    go_to(game, PLAY);
    // Heads in the field first: a field they fell through would look alike.
    Shot start = game.shot();
    game.wait_for_shot([&](const Shot& s) { return differing_pixels(start, s, 230, 10, 300, 200) > 200; },
                       "heads falling");
    ASSERT_GT(game.pid(), 0) << "the game has gone";  // kill(-1) would stop every process
    int pid = game.pid();
    ASSERT_TRUE(game.stop_between_frames()) << "the game never slept between frames";
    // The X server may still be drawing the last frame the game sent: the
    // frame on screen is the one two looks in a row agree on.
    Shot before = game.shot();
    game.wait_for_shot(
        [&](const Shot& s) {
            bool settled = differing_pixels(before, s, 230, 10, 300, 200) == 0;
            before = s;
            return settled;
        },
        "the stopped game's last frame on screen");
    // The time away: the stopped game's frame stays on screen all of it.
    EXPECT_GE(game.shows_for([&](const Shot& s) { return differing_pixels(before, s, 230, 10, 300, 200) == 0; },
                             10000),
              10000);
    kill(pid, SIGCONT);
    Shot paused = game.wait_for_shot(showing_pause, "\"PAUSED\" after the time away");
    // The frame under "PAUSED" is the one that was on screen.
    int moved = differing_pixels(before, paused, 230, 10, 300, 200);
    EXPECT_LT(moved, 100) << "the heads moved while the game was away";
    EXPECT_GT(game.shows_for(showing_pause, 700), 650);  // it stays paused
    game.tap("Right");
    game.wait_for_shot([](const Shot& s) { return !showing_pause(s) && in_play(s); }, "play again");
    game.kill_now();
}

// Scores beyond 32 bits in the file are clamped: one that wrapped to the
// top would shut every later score out of the table.
TEST(ScoresWindow, ScoresBeyondThirtyTwoBitsAreClampedSoAGameStillEnters)
{
    GameRun game;
    std::string table;
    for (int i = 0; i < 9; ++i) table += std::to_string(50 - i) + " Row" + std::to_string(i) + "\n";
    write_text(game.dir() + "/high.dat", table + "-2147483649 Wrapped\n");
    open_menu(game);
    go_to(game, PLAY);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    std::string saved = read_text(game.dir() + "/high.dat");
    EXPECT_TRUE(has_line(saved, "0 ")) << saved;
    EXPECT_EQ(saved.find("Wrapped"), std::string::npos) << saved;
}

// A "high.dat" that links to a file not made yet: the game makes that file
// and the link stays a link.
TEST(ScoresWindow, ALinkToATableNotMadeYetMakesTheFile)
{
    GameRun game;
    mkdir((game.dir() + "/kept").c_str(), 0755);
    ASSERT_EQ(symlink("kept/scores", (game.dir() + "/high.dat").c_str()), 0);
    open_menu(game);
    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
    struct stat info;
    ASSERT_EQ(lstat((game.dir() + "/high.dat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(first_line(read_text(game.dir() + "/kept/scores")), "1200 Gorbin");
}

}  // namespace

namespace {

// Standard error a pipe whose reader has gone (a terminal closed under
// `dorvanel 2>&1 | tee log`): the messages that follow are dropped, and
// the game saves and ends as it would have.
TEST(ScoresWindow, ADeadStandardErrorNeverEndsTheGameBeforeItSaves)
{
    enum How { DESTROYED, DISPLAY_LOST };
    struct Case { Where where; How how; int status; const char* first; } cases[] = {
        {GAME_OVER, DESTROYED, 0, "0 Piped"},
        {PLAY, DESTROYED, 0, "0 "},
        {PLAY, DISPLAY_LOST, DISPLAY_LOST_STATUS, "0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WHERE_NAMES[c.where]) + (c.how == DESTROYED ? ", window destroyed"
                                                                               : ", display lost"));
        GameRun game;
        write_text(game.dir() + "/high.dat", NEGATIVE_TABLE);
        game.errors_to_pipe();
        open_menu(game);
        if (c.where == GAME_OVER)
            go_to_name_entry(game, "Piped");
        else
            go_to(game, c.where);
        game.end_error_reader();
        if (c.how == DESTROYED)
            game.destroy_window();
        else
            game.kill_x_server(SIGKILL);
        EXPECT_EQ(game.wait_exit(WAIT_MS), c.status);  // 141 was SIGPIPE
        std::string table = read_text(game.dir() + "/high.dat");
        EXPECT_EQ(first_line(table), c.first) << table;
        EXPECT_EQ(count_lines(table), 10) << table;
    }
}

// Ten rows, the first after a UTF-8 byte-order mark as some editors write
// it; or a line in the middle that is not a row. Neither file loses a row:
// the mark is passed over, and the file with the stray line is left as it
// is for the whole run, which says so once.
TEST(ScoresWindow, AByteOrderMarkOrAStrayLineNeverCostsARow)
{
    const std::string rows = "5000 Champion\n4000 Second\n3000 Third\n2000 Fourth\n1000 Fifth\n"
                             "900 Sixth\n800 Seventh\n700 Eighth\n600 Ninth\n500 Tenth\n";
    const size_t third = rows.find("3000");
    struct Case { std::string file; bool ours; } cases[] = {
        {"\xef\xbb\xbf" + rows, true},
        {rows.substr(0, third) + "these are not scores\n" + rows.substr(third), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours ? "byte-order mark" : "stray line");
        GameRun game;
        std::string path = game.dir() + "/high.dat";
        write_text(path, c.file);
        open_menu(game);
        if (!c.ours) {
            choose(game, 2);  // the table's view says why nothing will be saved
            game.wait_for_shot(
                [](const Shot& s) {
                    return shows_save_failure(s, "line 3 of high.dat is not a row of the table");
                },
                "the line saying the table is not saved");
            game.tap("Escape");
            ASSERT_TRUE(wait_for_menu(game));
            game.tap("Up");
            game.tap("Up");
            go_to(game, PLAY);
            game.press_close_button();  // a score of 0 that would enter a table of ours
        } else {
            game.tap("Escape");
        }
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
        EXPECT_EQ(read_text(path), c.ours ? rows : c.file);
        std::string errors = read_text(game.dir() + "/stderr.log");
        size_t told = errors.find("line 3 of high.dat is not a row of the table");
        EXPECT_EQ(told != std::string::npos, !c.ours) << errors;
        if (told != std::string::npos) {  // once
            EXPECT_EQ(errors.find("line 3 of high.dat", told + 1), std::string::npos) << errors;
        }
    }
}

// Another program holds the table's lock (a stopped game in its save, a
// backup tool): the save after the name entry gives up in time and the
// menu comes; the table's view says the scores wait; SIGTERM ends the game
// within 2 s (besides any time the disk takes to sync, which other
// programs' writes may stretch).
// Let go while the game runs, the row is saved in the background at once
// and the menu says so; held to the end, the row is said not saved.
TEST(ScoresWindow, AHeldLockNeverHangsTheGameAndTheRowIsSavedOnceItIsFree)
{
    struct Case { const char* held; bool let_go_before_the_end; } cases[] = {
        {"folder", false}, {"table", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        GameRun game;
        std::string path = game.dir() + "/high.dat";
        write_text(path, NEGATIVE_TABLE);
        open_menu(game);
        go_to_name_entry(game, "Held");
        int holder = open(std::string(c.held) == "folder" ? game.dir().c_str() : path.c_str(),
                          O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        game.tap("Return");
        // The failed save is told at once, on the table that follows the entry.
        game.wait_for_shot(
            [](const Shot& s) {
                return ink_match(s, text_ink(font, "Scores wait: another program holds the table's lock",
                                             20, 440),
                                 Rgb{255, 0, 0}) > 0.99;
            },
            "the line saying the scores wait for the table's lock", 5000);
        game.tap("Return");
        ASSERT_TRUE(wait_for_menu(game, 5000)) << "the table did not give way to the menu";
        if (c.let_go_before_the_end) {
            close(holder);
            EXPECT_TRUE(wait_for_file(path, [](const std::string& t) {
                return first_line(t) == "0 Held";
            }, 5000)) << "the row was not saved while the game ran: " << read_text(path);
            game.wait_for_shot(
                [](const Shot& s) {
                    return ink_match(s, text_ink(font, "Scores saved now", 20, 466),
                                     Rgb{0, 255, 0}) > 0.99;
                },
                "the menu saying the scores are saved now", 5000);
            EXPECT_TRUE(wait_for_menu(game, 1000)) << "the menu goes on";
        }
        ASSERT_GT(game.pid(), 0);
        kill(game.pid(), SIGTERM);
        GameRun::Ending end = game.time_exit();
        EXPECT_EQ(end.status, 0);
        EXPECT_LT(end.ms - end.on_disk_ms, 2000)
            << "SIGTERM took " << end.ms << " ms to end the game, " << end.on_disk_ms
            << " ms of them waiting on the disk";
        printf("lock held by another (%s): SIGTERM ended the game in %.0f ms (%.0f ms on the disk)\n",
               c.held, end.ms, end.on_disk_ms);
        std::string table = read_text(path);
        std::string errors = read_text(game.dir() + "/stderr.log");
        if (c.let_go_before_the_end) {
            EXPECT_EQ(first_line(table), "0 Held") << table;
            EXPECT_EQ(errors.find("not saved"), std::string::npos) << errors;
        } else {
            EXPECT_EQ(table, NEGATIVE_TABLE);
            EXPECT_NE(errors.find("dorvanel: the high-score table was not saved to high.dat: "
                                  "another program holds the table's lock"),
                      std::string::npos) << errors;
            close(holder);
        }
    }
}

// A games folder shared by players: sticky and open to all (1777), or one
// the player may enter but not list (0711), with another owner's table
// that all may write (0666). The table is rewritten in place, keeps its
// owner and permissions, and nothing is left beside it.
TEST(ScoresWindow, ASharedGamesFolderGetsTheRowInPlace)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the table must be another user's";
    for (mode_t folder_mode : {01777, 0711}) {
        SCOPED_TRACE(folder_mode == 01777 ? "sticky folder" : "folder without list permission");
        GameRun game;
        std::string path = game.dir() + "/high.dat";
        write_text(path, NEGATIVE_TABLE);
        chmod(path.c_str(), 0666);
        for (const char* sub : {"/home", "/bin"}) chmod((game.dir() + sub).c_str(), 0777);
        chmod(game.dir().c_str(), folder_mode);
        game.start_as_player();
        ASSERT_TRUE(game.wait_for_window());
        ASSERT_TRUE(wait_for_menu(game));
        go_to(game, PLAY);
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(WAIT_MS), 0);
        chmod(game.dir().c_str(), 0755);
        std::string table = read_text(path);
        EXPECT_EQ(first_line(table), "0 ") << table << read_text(game.dir() + "/stderr.log");
        EXPECT_EQ(count_lines(table), 10) << table;
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(info.st_uid, 0u);
        std::string errors = read_text(game.dir() + "/stderr.log");
        EXPECT_EQ(errors.find("not saved"), std::string::npos) << errors;
        DIR* folder = opendir(game.dir().c_str());
        ASSERT_NE(folder, nullptr);
        while (dirent* entry = readdir(folder))
            EXPECT_EQ(std::string(entry->d_name).find(".new"), std::string::npos) << entry->d_name;
        closedir(folder);
    }
}

}  // namespace
