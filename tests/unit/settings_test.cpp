// The settings file: its lines, where it lives, and that a file the game
// could not read is never written over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/settings.h"
#include "platform/present.h"
#include "test_support.h"

namespace {

// Values no line below gives by chance, so a line that took no effect shows.
GameSettings base()
{
    GameSettings s;
    s.scale = 2;
    s.full_screen = false;
    s.music_volume = 100;
    s.effects_volume = 200;
    s.sound_on = true;
    return s;
}

// Copies base() and applies one change through a captureless lambda, which converts to this
// function pointer, so each expected value differs from base() only in the fields its text sets.
GameSettings with(void (*change)(GameSettings&))
{
    GameSettings s = base();
    change(s);
    return s;
}

TEST(SettingsLines, EachLineGivesItsValueAndABadLineNoneButTheOthersStand)
{
    // In the file, scale takes 1 to 4, auto (0) or fill, and "0" is refused, unlike in
    // DORVANEL_SCALE. Volumes take 0 to 255 in at most three digits, so 256, 0255 and an empty
    // value are refused.
    struct Case {
        std::string text;
        GameSettings expected;
        // The result of parse_settings: the 1-based number of the first refused line, or 0. Blank
        // lines, lines starting with # or ;, and unknown keys such as colour_blind are skipped,
        // not refused.
        int bad_line;
    } cases[] = {
        {"", base(), 0},
        {"# only a comment\n\n; another\n", base(), 0},
        {"scale=3\n", with([](GameSettings& s) { s.scale = 3; }), 0},
        {"scale=auto\n", with([](GameSettings& s) { s.scale = 0; }), 0},
        {"scale=fill\n", with([](GameSettings& s) { s.scale = FILL_SCALE; }), 0},
        {"scale=Fill\n", base(), 1},
        {"display=fullscreen\n", with([](GameSettings& s) { s.full_screen = true; }), 0},
        {"display=window\n", base(), 0},
        {"music_volume=0\neffects_volume=255\n",
         with([](GameSettings& s) { s.music_volume = 0; s.effects_volume = 255; }), 0},
        {"sound=off", with([](GameSettings& s) { s.sound_on = false; }), 0},  // no last newline
        {"  scale = 4 \r\n", with([](GameSettings& s) { s.scale = 4; }), 0},  // blanks, CRLF
        {"\xef\xbb\xbfscale=1\n", with([](GameSettings& s) { s.scale = 1; }), 0},
        {"colour_blind=maybe\nscale=1\n", with([](GameSettings& s) { s.scale = 1; }), 0},
        {"scale=5\nsound=off\n", with([](GameSettings& s) { s.sound_on = false; }), 1},
        {"scale=0\n", base(), 1},
        {"scale=-1\n", base(), 1},
        {"scale=2x\n", base(), 1},
        {"music_volume=256\n", base(), 1},
        {"music_volume=0255\n", base(), 1},  // four digits
        {"effects_volume=\n", base(), 1},
        {"effects_volume=99999999999999999999\n", base(), 1},
        {"sound=maybe\n", base(), 1},
        {"display=full\n", base(), 1},
        {"sound=on\njust words\nscale=3\n", with([](GameSettings& s) { s.scale = 3; }), 2},
        {"=4\n", base(), 1},
        {std::string("scale=3\nsca\0le=1\n", 17), with([](GameSettings& s) { s.scale = 3; }), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameSettings read = base();
        EXPECT_EQ(parse_settings(c.text.data(), c.text.size(), read), c.bad_line);
        // read starts as base() in each case, so the comparison catches a field set by mistake as
        // well as one left unset.
        EXPECT_TRUE(read == c.expected);
    }
}

TEST(SettingsLines, TooLongAFileOrALineIsNoneOfOurs)
{
    std::string junk(1 << 20, 'x');
    GameSettings read = base();
    EXPECT_EQ(parse_settings(junk.data(), junk.size(), read), -1);
    EXPECT_TRUE(read == base());

    std::string long_line = "scale=1" + std::string(SETTINGS_LINE_MAX_BYTES, ' ') + "\nsound=off\n";
    EXPECT_EQ(parse_settings(long_line.data(), long_line.size(), read), 1);
    EXPECT_TRUE(read == with([](GameSettings& s) { s.sound_on = false; }));
}

TEST(SettingsLines, WhatIsWrittenReadsBackTheSame)
{
    GameSettings cases[] = {base(), GameSettings{}, GameSettings{4, true, 0, 255, false},
                            GameSettings{FILL_SCALE, true, 10, 20, true},
                            GameSettings{1, false, 255, 0, true}};
    for (const GameSettings& written : cases) {
        char text[512];
        // format_settings returns the text's length in bytes, which must be positive; sizeof text
        // is the limit it writes within.
        int length = format_settings(written, text, sizeof text);
        ASSERT_GT(length, 0);
        EXPECT_EQ(text[0], '#');  // the comment line first
        GameSettings read = base();
        // The scale is set to 3 before reading, so a match shows that the written text carried its
        // own scale line.
        read.scale = 3;
        EXPECT_EQ(parse_settings(text, static_cast<size_t>(length), read), 0) << text;
        EXPECT_TRUE(read == written) << text;
    }
}

// Each test gets a new scratch directory. path lies two folders below it, and those folders do not
// exist until a save makes them; TearDown removes the whole directory.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = make_scratch_dir();
        path = dir + "/config/dorvanel/settings.ini";
    }
    void TearDown() override { remove_scratch_dir(dir); }
    std::string dir, path;
};

TEST_F(SettingsFile, TheFileIsUnderXdgConfigHomeElseUnderHome)
{
    const char* saved_config = getenv("XDG_CONFIG_HOME");
    const char* saved_home = getenv("HOME");
    // The values are copied because a later setenv or unsetenv may change the memory getenv
    // pointed into. The copies restore the variables afterwards, and a variable that was unset is
    // unset again.
    std::string old_config = saved_config ? saved_config : "", old_home = saved_home ? saved_home : "";
    // XDG_CONFIG_HOME counts only as an absolute path; empty or relative, the path falls back to
    // HOME/.config. With HOME unset or relative there is no path at all, only an empty string.
    struct Case { const char* config; const char* home; const char* path; } cases[] = {
        {"/c", "/h", "/c/dorvanel/settings.ini"},
        {nullptr, "/h", "/h/.config/dorvanel/settings.ini"},
        {"", "/h", "/h/.config/dorvanel/settings.ini"},
        {"relative", "/h", "/h/.config/dorvanel/settings.ini"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settings_path(), c.path);
    }
    saved_config ? setenv("XDG_CONFIG_HOME", old_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    saved_home ? setenv("HOME", old_home.c_str(), 1) : unsetenv("HOME");
}

TEST_F(SettingsFile, AMissingFileIsMadeWithItsFoldersAndReadBack)
{
    GameSettings read = base();
    // A missing file loads as success and leaves every value as it was.
    EXPECT_TRUE(load_settings(path, read));
    EXPECT_TRUE(read == base());
    GameSettings chosen{3, true, 40, 0, false};
    ASSERT_TRUE(save_settings(path, chosen));
    struct stat folder;
    ASSERT_EQ(stat((dir + "/config/dorvanel").c_str(), &folder), 0);
    // The folders made by the save are private to the user: mode 0700.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    GameSettings again = base();
    EXPECT_TRUE(load_settings(path, again));
    EXPECT_TRUE(again == chosen);
    // The save writes path.<pid>.new first, and after a good save no such file is left.
    EXPECT_EQ(access((path + "." + std::to_string(getpid()) + ".new").c_str(), F_OK), -1);
}

TEST_F(SettingsFile, EachSaveReplacesTheFileWholeAndAnUnchangedOneIsLeftAlone)
{
    GameSettings read = base();
    load_settings(path, read);
    ASSERT_TRUE(save_settings(path, base()));
    struct stat first, second, third;
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    ASSERT_TRUE(save_settings(path, base()));
    ASSERT_EQ(stat(path.c_str(), &second), 0);
    // Saving values equal to the file's writes nothing, so the inode stays the same.
    EXPECT_EQ(second.st_ino, first.st_ino);  // nothing to write
    ASSERT_TRUE(save_settings(path, with([](GameSettings& s) { s.scale = 1; })));
    ASSERT_EQ(stat(path.c_str(), &third), 0);
    // A change is written to a new file and renamed over the old one, so the inode differs.
    EXPECT_NE(third.st_ino, first.st_ino);  // a new file renamed over the old
    EXPECT_NE(read_file(path).find("scale=1\n"), std::string::npos);

    // A new file of a game killed in its save goes at the next save; one of
    // a game still saving stays.
    pid_t gone = fork();
    // The child exits at once and waitpid reaps it, so its pid names no running process. getppid()
    // is the test's parent, still alive, and stands for a game still saving. The next save removes
    // the dead pid's .new file and leaves the other.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string of_gone = path + "." + std::to_string(gone) + ".new";
    const std::string of_running = path + "." + std::to_string(getppid()) + ".new";
    write_file(of_gone, "scale=4\n");
    write_file(of_running, "scale=4\n");
    ASSERT_TRUE(save_settings(path, base()));
    EXPECT_NE(access(of_gone.c_str(), F_OK), 0);
    EXPECT_EQ(access(of_running.c_str(), F_OK), 0);
}

// Settings kept with the player's other dotfiles: the file is a link into
// another folder, to a file made already or not yet. The save writes the
// file the link names, and the link stays.
TEST_F(SettingsFile, ALinkToTheFileStaysALink)
{
    for (bool made : {true, false}) {
        SCOPED_TRACE(made ? "the file is made" : "the file is not made yet");
        // Each pass starts from fresh config and dotfiles folders. The link's relative target
        // resolves from config/dorvanel to dir/dotfiles/settings.ini.
        ASSERT_EQ(system(("rm -rf " + dir + "/config " + dir + "/dotfiles && mkdir -p " + dir
                          + "/config/dorvanel " + dir + "/dotfiles")
                             .c_str()),
                  0);
        const std::string kept = dir + "/dotfiles/settings.ini";
        if (made) write_file(kept, "scale=3\n");
        ASSERT_EQ(symlink("../../dotfiles/settings.ini", path.c_str()), 0);
        GameSettings read = base();
        EXPECT_TRUE(load_settings(path, read));
        EXPECT_EQ(read.scale, made ? 3 : base().scale);
        ASSERT_TRUE(save_settings(path, with([](GameSettings& s) { s.scale = 1; })));
        struct stat link;
        // lstat examines the link itself, not the file it names, so a save that replaced the link
        // with a regular file would show here.
        ASSERT_EQ(lstat(path.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
        EXPECT_NE(read_file(kept).find("scale=1\n"), std::string::npos);
    }
}

// Lines written by hand that the game does not take: the first is named
// with what its key takes, every one is kept as written by each save, and
// the other lines count as usual.
TEST_F(SettingsFile, LinesNotTakenAreNamedAndKeptAsWrittenAndTheRestIsSaved)
{
    ASSERT_EQ(system(("mkdir -p " + dir + "/config/dorvanel").c_str()), 0);
    write_file(path, "# my own settings\nscale=5\nmusic_volume=40\nsound=maybe\nvolume 3\n");
    GameSettings read = base();
    EXPECT_TRUE(load_settings(path, read));
    EXPECT_EQ(read.music_volume, 40);
    EXPECT_EQ(read.scale, base().scale);
    // Only the first refused line is named, with its number and text, and the note says what scale
    // takes.
    EXPECT_EQ(settings_note(), "settings.ini, line 2: \"scale=5\"\nscale is 1 to 4, auto or fill; line kept");
    GameSettings changed = read;
    changed.music_volume = 45;
    ASSERT_TRUE(save_settings(path, changed));
    const std::string saved = read_file(path);
    EXPECT_EQ(saved, "# Dorvanel's settings, written by the game when they change.\n"
                     "scale=2\ndisplay=window\nmusic_volume=45\neffects_volume=200\nsound=on\n"
                     "# Lines the game does not take, kept as they were written:\n"
                     "scale=5\nsound=maybe\nvolume 3\n");
    GameSettings again = base();
    EXPECT_TRUE(load_settings(path, again));
    EXPECT_EQ(again.music_volume, 45);
    EXPECT_EQ(settings_note().substr(0, 30), "settings.ini, line 8: \"scale=5");
    ASSERT_TRUE(save_settings(path, again));
    // Read back, the kept lines are refused again and written once, not added to copies already
    // there.
    EXPECT_EQ(read_file(path), saved);  // the kept lines are kept once
}

TEST_F(SettingsFile, AFileThatIsNotOursGivesWhatItCanAndIsNeverWrittenOver)
{
    struct Case { const char* name; std::string content; bool fifo, folder; int scale; } cases[] = {
        {"garbage", "\x01\x02 not a setting \xff\n", false, false, 2},
        {"1 MB of junk", std::string(1 << 20, 'j'), false, false, 2},
        {"a line far too long", "scale=1\n" + std::string(1000, '#') + "\n", false, false, 1},
        {"a FIFO", "", true, false, 2},
        {"a folder", "", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(system(("mkdir -p " + dir + "/config/dorvanel && rm -rf " + path).c_str()), 0);
        if (c.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else if (c.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            write_file(path, c.content);
        GameSettings read = base();
        EXPECT_FALSE(load_settings(path, read));
        EXPECT_EQ(read.scale, c.scale);
        EXPECT_EQ(read.music_volume, 100);
        EXPECT_FALSE(save_settings(path, GameSettings{4, true, 1, 2, false}));
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        if (c.fifo)
            EXPECT_TRUE(S_ISFIFO(after.st_mode));
        else if (c.folder)
            EXPECT_TRUE(S_ISDIR(after.st_mode));
        else
            EXPECT_EQ(read_file(path), c.content);
    }
}

}  // namespace
