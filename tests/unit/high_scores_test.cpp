// The high-score file, the default table and the placement rule.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "assets/high_scores.h"
#include "test_support.h"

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

TEST_F(HighScores, MalformedLinesBecomeEmptyRowsAndTheTableIsSorted)
{
    // Out of order, a line without a number, a name of 20 characters, a
    // score with no name, and an overlong line that must not shift the rows.
    std::string overlong = "10 " + std::string(70, 'x') + "\n";
    load("100 Low\nnonsense here\n900 ABCDEFGHIJKLMNOPQRST\n300\n" + overlong +
         "300 Tie\n-40 Neg\n500 Mid\n20 Last\n");
    expect_row(0, "ABCDEFGHIJKLMNO", 900);
    expect_row(1, "Mid", 500);
    expect_row(2, "", 300);  // equal scores keep their order in the file
    expect_row(3, "Tie", 300);
    expect_row(4, "Low", 100);
    expect_row(5, "Last", 20);
    expect_row(6, "xxxxxxxxxxxxxxx", 10);
    expect_row(7, "", 0);  // "nonsense here"
    expect_row(8, "", 0);  // no tenth line
    expect_row(9, "Neg", -40);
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
    save_high_scores(path.c_str());
    struct stat link_info, target_info;
    ASSERT_EQ(lstat(path.c_str(), &link_info), 0);
    EXPECT_TRUE(S_ISLNK(link_info.st_mode));
    ASSERT_EQ(stat(target.c_str(), &target_info), 0);
    EXPECT_EQ(target_info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(target).substr(0, 12), "1200 Gorbin\n");
    EXPECT_NE(access((tables + "/scores.new").c_str(), F_OK), 0);
}

TEST_F(HighScores, FailedSaveKeepsTheOldFile)
{
    std::string old_table = "1 Old\n";
    write_file(path, old_table);
    // The temporary file cannot be made where a directory of its name stands.
    mkdir((path + ".new").c_str(), 0755);
    save_high_scores(path.c_str());
    EXPECT_EQ(read_file(path), old_table);

    std::string unreachable = dir + "/missing/high.dat";
    save_high_scores(unreachable.c_str());  // silent, and nothing is made
    EXPECT_NE(access(unreachable.c_str(), F_OK), 0);
}

}  // namespace
