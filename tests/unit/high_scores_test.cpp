// The high-score file, the default table and the placement rule.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "store/high_scores.h"
#include "test_support.h"
#include "waiting.h"

namespace {

class HighScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_scratch_dir();
        path = dir + "/high.dat";
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
    }
    void TearDown() override { remove_scratch_dir(dir); }
    void load(const std::string& content)
    {
        write_file(path, content);
        load_high_scores(path.c_str());
    }
    void expect_row(int i, const char* name, int score)
    {
        EXPECT_STREQ(high_scores[i].name, name) << "row " << i;
        EXPECT_EQ(high_scores[i].score, score) << "row " << i;
    }
    std::string dir, path;
};

TEST_F(HighScores, MissingFileGivesDefaultsAndSavingWritesThem)
{
    for (auto& row : high_scores) row = {};
    load_high_scores(path.c_str());
    expect_row(0, "Gorbin", 1200);
    expect_row(4, "Gorbin", 850);
    expect_row(9, "Dolbo", 300);
    save_high_scores(path.c_str());
    EXPECT_EQ(read_file(path),
              "1200 Gorbin\n1000 Rev_avaze\n950 Potato_Head\n900 Quonk\n850 Gorbin\n"
              "800 X-Factor\n700 Potato_Head\n600 NAKNIK!\n450 Tibbo\n300 Dolbo\n");
}

TEST_F(HighScores, SavedTableReadsBackIdentically)
{
    high_scores[3] = {"Gorbin", 850};  // a repeated name with an equal score
    high_scores[9] = {"", -20};        // an empty name and a negative score
    HighScoreEntry saved[HIGH_SCORE_ROWS];
    std::copy(high_scores, high_scores + HIGH_SCORE_ROWS, saved);
    save_high_scores(path.c_str());
    EXPECT_NE(read_file(path).find("\n-20 \n"), std::string::npos);
    for (auto& row : high_scores) row = {};
    load_high_scores(path.c_str());
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        EXPECT_STREQ(high_scores[i].name, saved[i].name);
        EXPECT_EQ(high_scores[i].score, saved[i].score);
    }
}

TEST_F(HighScores, PlacementAgainstTheDefaultTable)
{
    struct Case { int score; int slot; } cases[] = {
        {5000, 0}, {1200, 1}, {1000, 2}, {999, 2}, {301, 9}, {300, -1}, {-5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_high_score_slot(c.score), c.slot) << c.score;
}

TEST_F(HighScores, OpeningASlotMovesRowsDownAndDropsTheLast)
{
    open_high_score_slot(2);
    expect_row(1, "Rev_avaze", 1000);
    expect_row(2, "Potato_Head", 950);  // kept until the caller stores the new row
    expect_row(3, "Potato_Head", 950);
    expect_row(9, "Tibbo", 450);

    std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
    open_high_score_slot(9);
    expect_row(8, "Tibbo", 450);
    expect_row(9, "Dolbo", 300);
}

TEST_F(HighScores, CrLfLinesAndExtraWordsReadAsTheWordBeforeThem)
{
    load("500 two words\r\n400 Crlf\r\n");
    expect_row(0, "two", 500);
    expect_row(1, "Crlf", 400);
}

TEST_F(HighScores, ShortFileLeavesTheRemainingRowsEmpty)
{
    load("700 Alma\n650 Bert");
    expect_row(0, "Alma", 700);
    expect_row(1, "Bert", 650);
    for (int i = 2; i < HIGH_SCORE_ROWS; ++i)
        expect_row(i, "", 0);
}

TEST_F(HighScores, LinesThatAreNotRowsArePassedOverAndTheFileIsNeverWrittenOver)
{
    // Out of order, a line without a number, a name of 20 characters, a
    // score with no name, and an overlong line that must not shift the rows.
    std::string overlong = "10 " + std::string(70, 'x') + "\n";
    std::string file = "100 Low\nnonsense here\n900 ABCDEFGHIJKLMNOPQRST\n300\n" + overlong +
                       "300 Tie\n-40 Neg\n500 Mid\n20 Last\n";
    load(file);
    EXPECT_EQ(high_score_save_failure(),
              "Scores not saved: line 2 of " + path + " is not a row of the table");
    enter_high_score_row(0, {"Mine", 5000});
    EXPECT_FALSE(save_high_scores(path.c_str()));
    EXPECT_EQ(read_file(path), file);
    load(file);
    expect_row(0, "ABCDEFGHIJKLMNO", 900);
    expect_row(1, "Mid", 500);
    expect_row(2, "", 300);  // equal scores keep their order in the file
    expect_row(3, "Tie", 300);
    expect_row(4, "Low", 100);
    expect_row(5, "Last", 20);
    expect_row(6, "xxxxxxxxxxxxxxx", 10);
    expect_row(7, "", 0);  // "nonsense here" gives no row,
    expect_row(8, "", 0);  // and there is no tenth line
    expect_row(9, "Neg", -40);
}

// Which files are ours to rewrite: every line a row, or blank, and no more
// than ten rows; a UTF-8 byte-order mark only before the first line. The
// ten best rows are played with either way.
TEST_F(HighScores, AFileIsOursToRewriteOnlyWhenEveryLineIsARow)
{
    const std::string nine = "9 B\n8 C\n7 D\n6 E\n5 F\n4 G\n3 H\n2 I\n1 J\n";
    struct Case { std::string text; int bad_line; const char* first; int first_score; } cases[] = {
        {"\xef\xbb\xbf" "5000 Champion\n" + nine, 0, "Champion", 5000},
        {"5000 Champion\r\n\n   \n" + nine + "\n", 0, "Champion", 5000},
        {nine + "5000 Champion\n", 0, "Champion", 5000},
        {nine + "0 Zero\n-1 Neg\n5000 Champion\n", 11, "Champion", 5000},  // twelve rows
        {"5000 Champion\n\xef\xbb\xbf" "10 Late\n" + nine, 2, "Champion", 5000},
        {"5000 Champion\n12abc Run\n" + nine, 2, "Champion", 5000},
        {"5000 Champion\n0x10 Hex\n", 2, "Champion", 5000},
        {"Champion 5000\n" + nine, 1, "B", 9},
        {std::string("\0\0\0\n", 4) + nine, 1, "B", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FILE* file = fmemopen(const_cast<char*>(c.text.data()), c.text.size(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(read_high_scores(file), c.bad_line == 0);
        fclose(file);
        expect_row(0, c.first, c.first_score);
        load(c.text);
        enter_high_score_row(0, {"Mine", 6000});
        EXPECT_EQ(save_high_scores(path.c_str()), c.bad_line == 0);
        std::string saved = read_file(path);
        if (c.bad_line) {
            EXPECT_EQ(saved, c.text);
            EXPECT_EQ(high_score_save_failure(), "Scores not saved: line " + std::to_string(c.bad_line)
                                                     + " of " + path + " is not a row of the table");
        } else {
            EXPECT_EQ(saved.rfind("6000 Mine\n5000 Champion\n", 0), 0u) << saved;
        }
    }
}

TEST_F(HighScores, NamesEndAtTheirFirstUnprintableByteAndADirectoryIsNoTable)
{
    load(std::string("50 Ab\x01" "cd\n40 \xff\xfe" "X\n"));
    expect_row(0, "Ab", 50);
    expect_row(1, "", 40);

    std::string elsewhere = dir + "/table";
    mkdir(elsewhere.c_str(), 0755);
    load_high_scores(elsewhere.c_str());
    expect_row(0, "Gorbin", 1200);
    save_high_scores(elsewhere.c_str());  // silent, and the directory stays
    struct stat info;
    ASSERT_EQ(stat(elsewhere.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(HighScores, ALineWithANulByteSpoilsOnlyItsOwnRow)
{
    load(std::string("900 Ab\0cd\n800 Next\n700 Third\n", 29));
    expect_row(0, "Ab", 900);
    expect_row(1, "Next", 800);
    expect_row(2, "Third", 700);
}

TEST_F(HighScores, SavingThroughALinkReplacesItsTargetAndKeepsTheLinkAndThePermissions)
{
    std::string tables = dir + "/tables";
    mkdir(tables.c_str(), 0755);
    std::string target = tables + "/scores";
    write_file(target, "1 Old\n");
    chmod(target.c_str(), 0640);
    ASSERT_EQ(symlink("tables/scores", path.c_str()), 0);
    load_high_scores(path.c_str());
    enter_high_score_row(0, {"Linked", 5});
    EXPECT_TRUE(save_high_scores(path.c_str()));
    struct stat link_info, target_info;
    ASSERT_EQ(lstat(path.c_str(), &link_info), 0);
    EXPECT_TRUE(S_ISLNK(link_info.st_mode));
    ASSERT_EQ(stat(target.c_str(), &target_info), 0);
    EXPECT_EQ(target_info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(target).substr(0, 15), "5 Linked\n1 Old\n");
    EXPECT_NE(access((tables + "/scores." + std::to_string(getpid()) + ".new").c_str(), F_OK), 0);
}

TEST_F(HighScores, FailedSaveKeepsTheOldFile)
{
    std::string old_table = "1 Old\n";
    write_file(path, old_table);
    load_high_scores(path.c_str());
    // The temporary file cannot be made where a directory of its name stands.
    std::string in_the_way = path + "." + std::to_string(getpid()) + ".new";
    mkdir(in_the_way.c_str(), 0755);
    EXPECT_FALSE(save_high_scores(path.c_str()));
    EXPECT_EQ(read_file(path), old_table);
    EXPECT_EQ(high_score_save_failure(), "Scores not saved: Is a directory");

    std::string unreachable = dir + "/missing/high.dat";
    EXPECT_FALSE(save_high_scores(unreachable.c_str()));  // told, and nothing is made
    EXPECT_NE(access(unreachable.c_str(), F_OK), 0);
    EXPECT_EQ(high_score_save_failure(), "Scores not saved: No such file or directory");
    rmdir(in_the_way.c_str());
    EXPECT_TRUE(save_high_scores(path.c_str()));  // a save that works clears the line
    EXPECT_EQ(high_score_save_failure(), "");
}

// Two games with one table: each loaded it at its start; each save keeps
// the rows the other has saved meanwhile.
TEST_F(HighScores, ASaveAddsItsRowsToTheTableAsItIsNowOnDisk)
{
    load("100 A\n90 B\n80 C\n70 D\n60 E\n50 F\n40 G\n30 H\n20 I\n10 J\n");
    // Another game saved its row since: the file is not what we loaded.
    write_file(path, "100 A\n95 Other\n90 B\n80 C\n70 D\n60 E\n50 F\n40 G\n30 H\n20 I\n");
    EXPECT_EQ(place_high_score({"Mine", 90}), 2);  // below B in our table
    ASSERT_TRUE(save_high_scores(path.c_str()));
    EXPECT_EQ(read_file(path),
              "100 A\n95 Other\n90 B\n90 Mine\n80 C\n70 D\n60 E\n50 F\n40 G\n30 H\n");
    expect_row(1, "Other", 95);  // the table shown is the merged one
    expect_row(3, "Mine", 90);
    // Saved once: a later save does not add the row again.
    ASSERT_TRUE(save_high_scores(path.c_str()));
    EXPECT_EQ(read_file(path).find("Mine"), read_file(path).rfind("Mine"));
}

// Two processes saving 50 times each at once: every read of the file finds
// ten whole lines, and the end holds the ten best rows of both.
TEST_F(HighScores, FiftySavesFromTwoProcessesAtOnceNeverTearTheFile)
{
    std::string base;
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) base += "-1000 Base\n";
    write_file(path, base);
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = fork();
        if (children[who] == 0) {
            load_high_scores(path.c_str());
            // A save that finds the other holding the lock for longer than the
            // wait keeps its rows for the next one: the last must go through.
            bool saved = false;
            for (int k = 0; k < 50; ++k) {
                HighScoreEntry row = {"Even", 2 * k + who};
                if (who) snprintf(row.name, sizeof row.name, "Odd");
                place_high_score(row);
                saved = save_high_scores(path.c_str());
            }
            // The rows kept go with the next save: tried until one goes through.
            for (int tries = 0; !saved && tries < 10; ++tries)
                saved = save_high_scores(path.c_str());
            _exit(saved ? 0 : 1);
        }
    }
    int reads = 0, torn = 0, statuses[2] = {-1, -1};
    while (statuses[0] < 0 || statuses[1] < 0) {
        std::string text = read_file(path);
        ++reads;
        int lines = 0;
        bool whole = !text.empty() && text.back() == '\n';
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            int score = 0;
            char name[32];
            whole = whole && sscanf(text.c_str() + at, "%d %31s", &score, name) == 2;
            ++lines;
        }
        torn += !(whole && lines == HIGH_SCORE_ROWS);
        for (int who = 0; who < 2; ++who) {
            int status = 0;
            if (statuses[who] < 0 && waitpid(children[who], &status, WNOHANG) == children[who])
                statuses[who] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(statuses[0], 0);  // the last save of both went through
    EXPECT_EQ(statuses[1], 0);
    load_high_scores(path.c_str());
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
        expect_row(i, i % 2 ? "Even" : "Odd", 99 - i);
}

// The save at a game's end finds the table locked: it says the scores
// wait, a thread of its own saves them once the lock is let go, and the
// player is told once; a row entered while it waits goes with it.
TEST_F(HighScores, ASaveThatFindsTheTableLockedIsMadeInTheBackgroundOnceItIsFree)
{
    static std::atomic<bool> never_leave{false};  // outlives the test
    end_lock_waits_when(never_leave);
    load("100 A\n");
    int holder = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    enter_high_score_row(0, {"First", 200});
    EXPECT_FALSE(save_high_scores_soon(path.c_str()));
    EXPECT_EQ(high_score_save_failure(), "Scores wait: another program holds the table's lock");
    enter_high_score_row(0, {"Second", 300});
    EXPECT_FALSE(save_high_scores_soon(path.c_str()));  // at once: the waiting save takes it
    EXPECT_FALSE(take_later_save());
    EXPECT_EQ(read_file(path), "100 A\n");
    close(holder);
    EXPECT_TRUE(wait_until([&] { return read_file(path) != "100 A\n"; }));
    EXPECT_EQ(read_file(path).rfind("300 Second\n200 First\n100 A\n", 0), 0u) << read_file(path);
    EXPECT_TRUE(wait_until([] { return high_score_save_failure().empty(); }));
    EXPECT_EQ(high_score_save_failure(), "");
    stop_saving_when_lock_frees();
    EXPECT_TRUE(take_later_save());
    EXPECT_FALSE(take_later_save());
}

// Another program holds the lock on the table's folder or on the table
// itself: the save gives up after 1.2 s, says so and keeps
// its row for the next save, which writes it once the lock is let go. A
// wait under way ends when the player asks to leave.
TEST_F(HighScores, AHeldLockIsWaitedForABoundedTimeAndTheRowKeptForTheNextSave)
{
    using Clock = std::chrono::steady_clock;
    auto ms_since = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    static std::atomic<bool> leave{false}, never_leave{false};  // outlive the test
    end_lock_waits_when(leave);
    struct Case { const char* held; bool leave_meanwhile; } cases[] = {
        {"folder", false}, {"table", false}, {"table", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + (c.leave_meanwhile ? ", leaving" : ""));
        leave = false;
        load("100 A\n");
        int holder = open(std::string(c.held) == "folder" ? dir.c_str() : path.c_str(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);  // another open file: the game's own lock conflicts
        enter_high_score_row(0, {"Kept", 200});
        std::thread leaver;
        const pid_t saver = static_cast<pid_t>(syscall(SYS_gettid));
        if (c.leave_meanwhile)
            leaver = std::thread([&] {
                // The wish to leave comes once the save sleeps between tries.
                const std::string stat = "/proc/self/task/" + std::to_string(saver) + "/stat";
                for (Clock::time_point until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
                    std::string text = read_file(stat);
                    size_t end = text.rfind(')');
                    if (end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S') break;
                }
                leave = true;
            });
        Clock::time_point from = Clock::now();
        EXPECT_FALSE(save_high_scores(path.c_str()));
        double waited = ms_since(from);
        if (leaver.joinable()) leaver.join();
        if (c.leave_meanwhile) {
            EXPECT_LT(waited, 1000);
        } else {
            EXPECT_GE(waited, 1100);
            EXPECT_LT(waited, 2500);
        }
        EXPECT_EQ(high_score_save_failure(),
                     "Scores not saved: another program holds the table's lock");
        EXPECT_EQ(read_file(path), "100 A\n");
        if (c.leave_meanwhile) {  // a wait begun after the wish to leave runs a shorter time
            from = Clock::now();
            EXPECT_FALSE(save_high_scores(path.c_str()));
            EXPECT_GE(ms_since(from), 550);
            EXPECT_LT(ms_since(from), 1100);
        }
        close(holder);
        ASSERT_TRUE(save_high_scores(path.c_str()));
        EXPECT_EQ(read_file(path).rfind("200 Kept\n100 A\n", 0), 0u) << read_file(path);
    }
    end_lock_waits_when(never_leave);
}

TEST_F(HighScores, MergedRowsGoBelowTheirEqualsAndOnlyTheTenBestStay)
{
    struct Case { int score; int row; } cases[] = {{1200, 1}, {1201, 0}, {300, -1}, {301, 9}, {950, 3}};
    for (const Case& c : cases) {
        HighScoreEntry table[HIGH_SCORE_ROWS];
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, table);
        HighScoreEntry row = {"New", c.score};
        merge_high_score_rows(table, &row, 1);
        int found = -1;
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
            if (std::string(table[i].name) == "New") found = i;
        EXPECT_EQ(found, c.row) << c.score;
        if (c.row >= 0) {
            EXPECT_STREQ(table[9].name, c.row == 9 ? "New" : "Tibbo") << c.score;
        }
    }
}

TEST_F(HighScores, ScoresBeyondThirtyTwoBitsAreClampedNotWrapped)
{
    load("-2147483649 Low\n99999999999999999999999 High\n2147483647 Max\n-2147483648 Min\n");
    expect_row(0, "High", 2147483647);
    expect_row(1, "Max", 2147483647);
    expect_row(8, "Low", -2147483647 - 1);
    expect_row(9, "Min", -2147483647 - 1);
}

TEST_F(HighScores, ALinkToATableNotMadeYetMakesTheFileItNames)
{
    ASSERT_EQ(symlink("kept/scores", path.c_str()), 0);
    mkdir((dir + "/kept").c_str(), 0755);
    load_high_scores(path.c_str());
    ASSERT_TRUE(save_high_scores(path.c_str()));
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(dir + "/kept/scores").substr(0, 12), "1200 Gorbin\n");
}

TEST_F(HighScores, AFifoOrADeviceIsNoTableAndNeverBlocks)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    load_high_scores(path.c_str());  // would block on a FIFO opened to read
    expect_row(0, "Gorbin", 1200);
    EXPECT_FALSE(save_high_scores(path.c_str()));
    EXPECT_EQ(high_score_save_failure(), ("Scores not saved: " + path + " is not a file").c_str());
    load_high_scores("/dev/zero");
    expect_row(9, "Dolbo", 300);
}

}  // namespace
