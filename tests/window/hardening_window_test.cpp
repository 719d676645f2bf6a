// The real game against hostile surroundings: corrupt data files, a table
// that cannot be written, a kill in the middle of saving, and leaks.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

// Starts the game and quits it from the menu if it gets that far; returns
// the exit status (255 for the orderly failure, 0 for a normal end).
int run_to_end(GameRun& game)
{
    game.start();
    if (game.wait_for_window(4000)) {
        game.tap("Escape");
        return game.wait_exit();
    }
    return game.wait_exit(6000);
}

TEST(HostileFiles, CorruptDataFilesEndWithAMessageNamingThemNeverACrash)
{
    std::mt19937 random(20261212);
    struct Case { const char* file; const char* how; } cases[] = {
        {"dorvaneldata.dat", "truncate"}, {"dorvaneldata.dat", "flip"},
        {"dorvaneldata.dat", "flip"},     {"dorvaneldata.dat", "flip"},
        {"images.dat", "truncate"},       {"images.dat", "flip"},
        {"images.dat", "flip"},           {"images.dat", "flip"},
    };
    for (const Case& c : cases) {
        GameRun game;
        std::string path = game.own_file(c.file);
        std::string bytes = read_text(path);
        if (std::string(c.how) == "truncate") {
            bytes.resize(bytes.size() / 2);
        } else {
            for (int i = 0; i < 4; ++i)
                bytes[std::uniform_int_distribution<size_t>(8, bytes.size() - 1)(random)] ^= 0x5a;
        }
        write_text(path, bytes);
        int status = run_to_end(game);
        SCOPED_TRACE(std::string(c.file) + " " + c.how + ": " + game.messages());
        EXPECT_EQ(status, 255);  // the seal refuses every damaged file
        EXPECT_NE(game.messages().find(c.file), std::string::npos);
    }
}

TEST(HostileFiles, WrongPasswordEmptyHeadAndGarbageThemes)
{
    {
        GameRun game;  // a datafile sealed with another password
        std::string path = game.dir() + "/dorvaneldata.dat";
        unlink(path.c_str());
        write_text(game.dir() + "/note", "not ours");
        std::string command = "cd '" + game.dir() + "' && dat -007 otherword dorvaneldata.dat -a -t DATA note >/dev/null";
        ASSERT_EQ(system(command.c_str()), 0);
        EXPECT_EQ(run_to_end(game), 255);
        EXPECT_NE(game.messages().find("dorvaneldata.dat"), std::string::npos) << game.messages();
    }
    {
        GameRun game;
        std::string head = game.own_images() + "/head3a.bmp";
        unlink(head.c_str());
        write_text(head, "");
        EXPECT_EQ(run_to_end(game), 255);
        EXPECT_NE(game.messages().find("couldn't load images/head3a.bmp"), std::string::npos);
    }
    {
        GameRun game;  // every theme garbage: the levels play in silence
        std::string audio = game.dir() + "/audio";
        unlink(audio.c_str());
        mkdir(audio.c_str(), 0755);
        std::mt19937 random(7);
        for (int n = 1; n <= 8; ++n) {
            std::string bytes = n % 2 ? "MThd\0\0\0\6\0\1\0\2\0\x60MTrk\xff\xff\xff\x7f" : "";
            for (int i = 0; i < 300; ++i) bytes += static_cast<char>(random());
            write_text(audio + "/theme0" + std::to_string(n) + ".mid", bytes);
        }
        game.start();
        ASSERT_TRUE(game.wait_for_window());
        for (int level = 0; level < 3; ++level) {  // three level starts, random themes
            game.tap("Return");
            game.wait_for_shot(in_play, "play to begin");
            ASSERT_TRUE(game.running());
            game.hold_until("Escape", showing_game_over, "the game-over screen");
            game.tap("Return");
            ASSERT_TRUE(wait_for_menu(game));
        }
        game.tap("Escape");
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// A table in ascending order: the game orders it on loading, so the table
// it saves differs from the file it found.
const char* const OLD_TABLE = "1 A\n2 B\n3 C\n4 D\n5 E\n6 F\n7 G\n8 H\n9 I\n10 J\n";
const char* const NEW_TABLE = "10 J\n9 I\n8 H\n7 G\n6 F\n5 E\n4 D\n3 C\n2 B\n1 A\n";

// The disk is made slow (each fsync 100 ms longer), so that kills land
// inside a save: a new file of the game's own name is then left beside the
// table. Some must land there, or the test proves nothing.
TEST(HighScoreFile, KilledWhileSavingLeavesTheOldTableOrTheNewOneWhole)
{
    const char* env = getenv("KILL_RUNS");
    int runs = env ? atoi(env) : 20;
    std::mt19937 random(99);
    int old_seen = 0, new_seen = 0, inside_save = 0;
    for (int run = 0; run < runs; ++run) {
        GameRun game;
        write_text(game.dir() + "/high.dat", OLD_TABLE);
        setenv("SLOW_FSYNC_MS", "100", 1);
        setenv("LD_PRELOAD", FAIL_GFX_LIBRARY, 1);
        game.start();
        unsetenv("LD_PRELOAD");
        unsetenv("SLOW_FSYNC_MS");
        ASSERT_TRUE(game.wait_for_window());
        std::string temp = game.dir() + "/high.dat." + std::to_string(game.pid()) + ".new";
        game.send_key("Escape", true);  // straight to the window: no wait after it
        game.send_key("Escape", false);
        sleep_ms(std::uniform_int_distribution<int>(0, 200)(random));
        game.kill_now();
        std::string table = read_text(game.dir() + "/high.dat");
        EXPECT_TRUE(table == OLD_TABLE || table == NEW_TABLE) << run << ":\n" << table;
        old_seen += table == OLD_TABLE;
        new_seen += table == NEW_TABLE;
        inside_save += access(temp.c_str(), F_OK) == 0;
    }
    printf("kill runs: %d, old table left %d times, new table %d times, %d kills inside a save\n",
           runs, old_seen, new_seen, inside_save);
    EXPECT_GT(inside_save, 0) << "no kill landed inside a save";
}

// Every fatal failure ends the same way: the message, status -1, and the
// table saved once it has been loaded (an ascending table comes back in
// order), never before.
TEST(HostileFiles, EveryFatalFailureEndsOneWayAndSavesTheLoadedTable)
{
    struct Case { const char* broken; const char* message; bool table_loaded; } cases[] = {
        {"images/head3a.bmp", "couldn't load images/head3a.bmp", true},
        {"images.dat", "The data file images.dat is damaged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        GameRun game;
        std::string path = std::string(c.broken).find('/') != std::string::npos
                               ? game.own_images() + "/head3a.bmp"
                               : game.own_file(c.broken);
        unlink(path.c_str());
        write_text(path, "broken");
        write_text(game.dir() + "/high.dat", OLD_TABLE);
        game.start();
        EXPECT_EQ(game.wait_exit(), 255);
        EXPECT_NE(game.messages().find(c.message), std::string::npos) << game.messages();
        EXPECT_EQ(read_text(game.dir() + "/high.dat"), c.table_loaded ? NEW_TABLE : OLD_TABLE);
    }
}

// A "heads.ini" that is no file (a FIFO, an endless device) is not read:
// start-up goes on with the default names.
TEST(HostileFiles, AHeadsIniThatIsNoFileIsNotRead)
{
    for (const char* what : {"fifo", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(what);
        GameRun game;
        std::string path = game.dir() + "/heads.ini";
        if (std::string(what) == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else
            ASSERT_EQ(symlink(what, path.c_str()), 0);
        game.start();
        ASSERT_TRUE(game.wait_for_window()) << "start-up hung";
        ASSERT_TRUE(wait_for_menu(game));
        ASSERT_GT(game.pid(), 0);  // kill(-1) would signal every process
        kill(game.pid(), SIGTERM);
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

TEST(HighScoreFile, UnwritablePlacesLeaveTheGameRunningAndExitingCleanly)
{
    {
        GameRun game;  // "high.dat" is a directory
        mkdir((game.dir() + "/high.dat").c_str(), 0755);
        EXPECT_EQ(run_to_end(game), 0);
        struct stat info;
        ASSERT_EQ(stat((game.dir() + "/high.dat").c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
    }
    {
        GameRun game;  // a read-only directory and table, for a player who may not write there
        write_text(game.dir() + "/high.dat", OLD_TABLE);
        chmod((game.dir() + "/high.dat").c_str(), 0444);
        chmod(game.dir().c_str(), 0555);
        for (const char* sub : {"/home", "/bin"}) chmod((game.dir() + sub).c_str(), 0777);
        game.start_as_player();
        ASSERT_TRUE(game.wait_for_window());
        game.tap("Escape");
        EXPECT_EQ(game.wait_exit(), 0);
        EXPECT_EQ(read_text(game.dir() + "/high.dat"), OLD_TABLE);
        chmod(game.dir().c_str(), 0755);
    }
}

// A full disk: a small file system with no room left. Mounting one needs root.
TEST(RootOnly, AFullDiskLeavesTheOldTableWholeAndTheGameExitingCleanly)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to mount a small file system";
    {
        GameRun game;
        std::string disk = game.small_disk();
        if (disk.empty())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        write_text(disk + "/high.dat", OLD_TABLE);
        fill_disk(disk);
        EXPECT_EQ(run_to_end(game), 0);
        EXPECT_EQ(read_text(disk + "/high.dat"), OLD_TABLE);
        umount(disk.c_str());
    }
}

// The shared-memory segments a process made, from the kernel's list
// (key, id, permissions, size, then the maker's process id).
int segments_made_by(int pid)
{
    std::istringstream list(read_text("/proc/sysvipc/shm"));
    std::string line;
    std::getline(list, line);  // the heading
    int count = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, maker = 0;
        if (fields >> key >> id >> perms >> size >> maker && maker == pid) ++count;
    }
    return count;
}

// Killed outright, the game leaves no shared-memory segment behind: the
// kernel frees its picture once the X server lets go of it too.
TEST(Leftovers, AKilledGameLeavesNoSharedMemory)
{
    GameRun game;
    game.start();
    ASSERT_TRUE(wait_for_menu(game));  // running, its mode set long since
    int pid = game.pid();
    ASSERT_GT(segments_made_by(pid), 0) << "the game uses no shared memory here: nothing to prove";
    game.kill_now();
    EXPECT_TRUE(wait_until([&] { return segments_made_by(pid) == 0; }, 5000))
        << segments_made_by(pid) << " segments of the killed game are left";
}

// A new file of a game killed in the middle of a save (its process gone)
// goes at the next save; one of a game still running stays.
TEST(Leftovers, ANewFileOfAGoneGameGoesAtTheNextSave)
{
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    GameRun game;
    write_text(game.dir() + "/high.dat", OLD_TABLE);
    std::string stale = game.dir() + "/high.dat." + std::to_string(gone) + ".new";
    std::string running = game.dir() + "/high.dat." + std::to_string(getpid()) + ".new";
    write_text(stale, "1 Half");
    write_text(running, "1 Half");
    EXPECT_EQ(run_to_end(game), 0);
    EXPECT_EQ(read_text(game.dir() + "/high.dat"), NEW_TABLE);
    EXPECT_NE(access(stale.c_str(), F_OK), 0) << "the gone game's file is still there";
    EXPECT_EQ(access(running.c_str(), F_OK), 0) << "a running game's file was taken";
}

// A start, a game and a shut-down; in the AddressSanitizer build the leak
// checker runs at exit and fails the exit status on a leak of ours.
TEST(Leaks, AStartAGameAndAShutDownLeakNothingOfOurs)
{
    GameRun game;  // the X server first, without the settings below
    const char* plugins = ALLEGRO_MODULES_DIR;
    if (const char* supp = getenv("LSAN_SUPPRESSIONS")) {
        setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
        setenv("LSAN_OPTIONS", (std::string("exitcode=23:suppressions=") + supp).c_str(), 1);
        // The library closes its plugins at exit, before the checker runs;
        // loaded from the start they stay, and their frames keep their names.
        setenv("LD_PRELOAD", (std::string(plugins) + "alleg-alsadigi.so:" + plugins +
                              "alleg-alsamidi.so").c_str(), 1);
    }
    game.start();
    unsetenv("LD_PRELOAD");
    ASSERT_TRUE(game.wait_for_window());
    game.tap("Return");
    Shot first = game.wait_for_shot(in_play, "play to begin");
    game.wait_for_shot(  // heads have fallen some way
        [&](const Shot& s) { return differing_pixels(first, s, 230, 10, 300, 290) > 200; },
        "heads falling");
    game.hold_until("Escape", showing_game_over, "the game-over screen");
    game.tap("Return");
    ASSERT_TRUE(wait_for_menu(game));
    game.tap("Escape");
    int status = game.wait_exit(20000);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    EXPECT_EQ(status, 0) << read_text(game.dir() + "/stderr.log").substr(0, 4000);
}

}  // namespace
