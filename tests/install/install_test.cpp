// The game as players get it: `make install` into a scratch root and the
// Debian packages (the game and its data) built and unpacked, each tree made
// read-only and started through its launcher by an unprivileged player with a
// fresh home, under the virtual X server; then the packages' own checks
// (lintian, the menu entry, AppStream).
#include <gtest/gtest.h>

#include "harness.h"
#include "scratch.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int START_TIMEOUT_MS = 20000;  // exec to the menu, on a loaded machine
constexpr long GAME_PACKAGE_MAX_BYTES = 1000 * 1000;
constexpr long DATA_PACKAGE_MAX_BYTES = 6 * 1000 * 1000;

// A command's standard output and error, and its exit status.
struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::string& command)
{
    Outcome result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The last line of a text, without its newline.
std::string last_line(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string shell_quoted(const std::string& s)
{
    return "'" + s + "'";
}

bool as_root()
{
    return geteuid() == 0;
}

// A folder under the temporary directory that the player may enter; removed
// with all it holds.
struct Scratch {
    std::string path = make_scratch_dir("dorvanel-install");
    Scratch() { chmod(path.c_str(), 0755); }
    ~Scratch() { remove_scratch_dir(path); }
};

// Every entry below a tree's top with its type, size, mode, owner, times of
// change and link target: equal listings mean nothing was written. (The top itself
// is left out: moving the tree changes its inode's time.)
std::string listing(const std::string& tree)
{
    return run("cd " + shell_quoted(tree)
               + " && find . -mindepth 1 -printf '%P %y %s %m %U:%G %T@ %C@ %l\\n' | LC_ALL=C sort")
        .output;
}

ino_t inode_of(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool is_plain_file(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string link_target(const std::string& path)
{
    std::error_code no_link;
    return std::filesystem::read_symlink(path, no_link).string();
}

// A run of the installed launcher by the player (GameRun::start_as_player),
// with a home of its own.
class PlayerRun {
public:
    PlayerRun()
    {
        unsetenv("XDG_DATA_HOME");
        if (as_root()) {
            const std::string id = std::to_string(GameRun::PLAYER_ID);
            run("chown -R " + id + ":" + id + " " + shell_quoted(game.dir()));
        }
    }
    std::string folder() const { return game.dir() + "/home/.local/share/dorvanel"; }
    void start(const std::string& launcher) { game.start_as_player(launcher); }
    std::string errors() const { return read_text(game.dir() + "/stderr.log"); }

    GameRun game;
};

// Starts the launcher, waits for the menu and its music, quits with Esc.
void play_to_menu_and_quit(PlayerRun& player, const std::string& launcher, const std::string& what)
{
    unlink((player.game.dir() + "/sound.wav").c_str());
    player.start(launcher);
    ASSERT_TRUE(player.game.wait_for_window(START_TIMEOUT_MS))
        << what << ": no game window; launcher said: " << player.errors() << player.game.messages();
    ASSERT_TRUE(wait_until([&] { return showing_menu(player.game.shot()); }, START_TIMEOUT_MS))
        << what << ": the menu never showed";
    // The menu's tune plays only when the library found the MIDI patch set,
    // which it looks for beside the executable, not in the working folder.
    EXPECT_TRUE(wait_until([&] { return player.game.captured_rms() > 0.001; }, START_TIMEOUT_MS))
        << what << ": the menu's music was not heard (patches.dat not found?)";
    player.game.tap("Escape");
    EXPECT_EQ(player.game.wait_exit(START_TIMEOUT_MS), 0) << what << ": Esc at the menu";
}

const std::string PLAYERS_TABLE =
    "4242 Installed\n3000 Tester\n2500 Tester\n2000 Tester\n1500 Tester\n"
    "1000 Tester\n800 Tester\n600 Tester\n400 Tester\n200 Tester\n";
const std::string PLAYERS_HEADS = "1=Grumbo\n5=Lady_Pim\n";

// The whole life of an install tree under TOP (the folder holding usr/): made
// read-only, started twice by the player, moved in between. PREFIX is the
// install prefix inside it ("usr" or "usr/local").
void check_two_starts(const std::string& top, const std::string& prefix)
{
    ASSERT_EQ(run("chmod -R a-w " + shell_quoted(top)).status, 0);
    std::string before = listing(top);
    PlayerRun player;
    const std::string folder = player.folder();

    // First start: a fresh home gets the folder, the links and a table.
    play_to_menu_and_quit(player, top + "/" + prefix + "/games/dorvanel", "first start");
    ASSERT_TRUE(is_plain_file(folder + "/high.dat")) << "no high.dat in " << folder;
    std::string first_table = read_text(folder + "/high.dat");
    EXPECT_EQ(std::count(first_table.begin(), first_table.end(), '\n'), 10) << first_table;
    const std::string data = top + "/" + prefix + "/share/games/dorvanel/";
    for (const char* name : {"dorvaneldata.dat", "images.dat", "images", "audio", "patches.dat", "icon.argb"})
        EXPECT_EQ(link_target(folder + "/" + name), data + name);

    // Second start from the same tree moved elsewhere, with the player's own
    // table and head names: the links follow the move, the game reads the
    // table (it writes back what it read, to a new file) and never touches
    // the names.
    const std::string moved = top + "-moved";
    ASSERT_EQ(rename(top.c_str(), moved.c_str()), 0);
    std::ofstream(folder + "/high.dat") << PLAYERS_TABLE;
    std::ofstream(folder + "/heads.ini") << PLAYERS_HEADS;
    if (as_root()) {
        ASSERT_EQ(lchown((folder + "/heads.ini").c_str(), GameRun::PLAYER_ID, GameRun::PLAYER_ID), 0);
    }
    // A link to a data file an older version shipped goes; the player's own
    // stay, also one in the place of a shipped item (their own pictures).
    const std::string retired = folder + "/retired.dat", own = folder + "/own-link";
    ASSERT_EQ(symlink((data + "retired.dat").c_str(), retired.c_str()), 0);
    ASSERT_EQ(symlink("/etc/hostname", own.c_str()), 0);
    const std::string own_images = folder + "-images";
    Outcome copied = run("cp -r " + shell_quoted(moved + "/" + prefix + "/share/games/dorvanel/images")
                         + " " + shell_quoted(own_images));
    ASSERT_EQ(copied.status, 0) << copied.output;
    ASSERT_EQ(unlink((folder + "/images").c_str()), 0);
    ASSERT_EQ(symlink(own_images.c_str(), (folder + "/images").c_str()), 0);
    // The player's links into another install's data, for a name this one
    // ships and for one it does not: the launcher owns neither.
    const std::string other = top + "-other/opt/other/share/games/dorvanel/";
    ASSERT_EQ(run("mkdir -p " + shell_quoted(other) + " && cp " + shell_quoted(moved + "/" + prefix + "/share/games/dorvanel/icon.argb")
                  + " " + shell_quoted(other) + " && echo theirs > " + shell_quoted(other + "extra.dat")).status,
              0);
    ASSERT_EQ(unlink((folder + "/icon.argb").c_str()), 0);
    ASSERT_EQ(symlink((other + "icon.argb").c_str(), (folder + "/icon.argb").c_str()), 0);
    ASSERT_EQ(symlink((other + "extra.dat").c_str(), (folder + "/extra.dat").c_str()), 0);
    ino_t table_before = inode_of(folder + "/high.dat");
    ino_t heads_before = inode_of(folder + "/heads.ini");
    play_to_menu_and_quit(player, moved + "/" + prefix + "/games/dorvanel", "start after a move");
    rename(moved.c_str(), top.c_str());

    EXPECT_EQ(read_text(folder + "/high.dat"), PLAYERS_TABLE) << "the table the player had";
    EXPECT_NE(inode_of(folder + "/high.dat"), table_before) << "the game did not rewrite high.dat";
    EXPECT_EQ(read_text(folder + "/heads.ini"), PLAYERS_HEADS);
    EXPECT_EQ(inode_of(folder + "/heads.ini"), heads_before);
    EXPECT_EQ(inode_of(retired), 0u) << "a link to a file no longer shipped was left";
    EXPECT_EQ(link_target(own), "/etc/hostname");
    EXPECT_EQ(link_target(folder + "/images"), own_images) << "the player's own link was replaced";
    EXPECT_EQ(link_target(folder + "/icon.argb"), other + "icon.argb")
        << "the player's link into another install was replaced";
    EXPECT_EQ(link_target(folder + "/extra.dat"), other + "extra.dat")
        << "the player's link into another install was removed";
    const std::string moved_data = moved + "/" + prefix + "/share/games/dorvanel/";
    for (const char* name : {"dorvaneldata.dat", "images.dat", "audio", "patches.dat"})
        EXPECT_EQ(link_target(folder + "/" + name), moved_data + name) << "link not refreshed";

    EXPECT_EQ(listing(top), before) << "something was written under the install tree";
}

// `make install DESTDIR=... PREFIX=...`, as the Makefile does it.
void install_into(const std::string& destdir, const std::string& prefix)
{
    Outcome install =
        run("DESTDIR=" + shell_quoted(destdir)
            + " " CMAKE_PROGRAM " --install " BUILD_DIR " --prefix " + shell_quoted(prefix));
    ASSERT_EQ(install.status, 0) << install.output;
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const std::string& path)
{
    std::string bytes = read_text(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24)
               | (static_cast<unsigned char>(bytes[at + 1]) << 16)
               | (static_cast<unsigned char>(bytes[at + 2]) << 8)
               | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be32(16), be32(20)};
}

}  // namespace

TEST(Install, PlayerFolderFromAReadOnlyInstallTree)
{
    Scratch scratch;
    install_into(scratch.path + "/root", "/usr/local");
    check_two_starts(scratch.path + "/root", "usr/local");
}

TEST(Install, LauncherThatCannotMakeTheFolderSaysSoAndFails)
{
    Scratch scratch;
    install_into(scratch.path + "/root", "/usr");
    std::ofstream(scratch.path + "/a-file") << "not a folder\n";
    mkdir((scratch.path + "/locked").c_str(), 0555);
    struct Case {
        const char* what;
        std::string data_home;
    } cases[] = {
        {"under a plain file", scratch.path + "/a-file"},
        {"in a folder the player may not write", scratch.path + "/locked"},
    };
    for (const Case& c : cases) {
        PlayerRun player;
        setenv("XDG_DATA_HOME", c.data_home.c_str(), 1);
        player.start(scratch.path + "/root/usr/games/dorvanel");
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(player.game.wait_exit(START_TIMEOUT_MS), 1) << c.what;
        std::string expected = "cannot make the folder " + c.data_home + "/dorvanel";
        EXPECT_NE(player.errors().find(expected), std::string::npos)
            << c.what << ": " << player.errors();
        EXPECT_NE(player.game.messages().find(expected), std::string::npos)
            << c.what << ": no message box: " << player.game.messages();
    }
}

// The size of a file in bytes, -1 when there is none.
long file_size(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST(Install, DebPackagesUnpackedRunAndPassTheirChecks)
{
    if (access(SOURCE_DIR "/debian/control", R_OK) != 0)
        GTEST_SKIP() << "no debian/ in this tree (a release tarball): no packages to build";
    Scratch scratch;
    // dpkg-buildpackage on a copy of the tree, without the tests (they are
    // this suite); the script names the packages, one a line.
    Outcome made = run("DEB_BUILD_OPTIONS=nocheck bash " SOURCE_DIR "/tools/build_packages.sh "
                       + shell_quoted(scratch.path) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string version =
        last_line(run("dpkg-parsechangelog -l " SOURCE_DIR "/debian/changelog -S Version").output);
    const std::string arch = last_line(run("dpkg --print-architecture").output);
    const std::string game_deb = scratch.path + "/dorvanel_" + version + "_" + arch + ".deb";
    const std::string data_deb = scratch.path + "/dorvanel-data_" + version + "_all.deb";
    EXPECT_NE(made.output.find(game_deb), std::string::npos) << made.output;
    EXPECT_NE(made.output.find(data_deb), std::string::npos) << made.output;
    EXPECT_GT(file_size(game_deb), 0);
    EXPECT_LT(file_size(game_deb), GAME_PACKAGE_MAX_BYTES);
    EXPECT_GT(file_size(data_deb), 0);
    EXPECT_LT(file_size(data_deb), DATA_PACKAGE_MAX_BYTES);

    // The game's dependencies come from the executable's libraries, and it
    // needs the data of its own version.
    Outcome depends = run("dpkg-deb -f " + shell_quoted(game_deb) + " Depends");
    for (const std::string& library : std::vector<std::string>{"liballegro4.4", "libjpgalleg4.4", "libc6", "libstdc++6",
                                "dorvanel-data (= " + version + ")"})
        EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;
    EXPECT_EQ(last_line(run("dpkg-deb -f " + shell_quoted(data_deb) + " Architecture").output), "all");

    const std::string root = scratch.path + "/root";
    for (const std::string& deb : {game_deb, data_deb})
        ASSERT_EQ(run("dpkg-deb -x " + shell_quoted(deb) + " " + shell_quoted(root)).status, 0) << deb;
    // Each package holds its own half: no data in the game's, no program in the data's.
    EXPECT_EQ(run("dpkg-deb -c " + shell_quoted(game_deb) + " | grep -c 'usr/share/games/'").output,
              "0\n");
    EXPECT_EQ(run("dpkg-deb -c " + shell_quoted(data_deb) + " | grep -c 'usr/games/\\|usr/lib/'").output,
              "0\n");

    // Each tool passes; those that warn without failing must say nothing.
    struct Check {
        const char* what;
        std::string command;
        bool silent;
    } checks[] = {
        // (lintian leaves files in its TMPDIR: the scratch folder takes them)
        {"lintian", "TMPDIR=" + shell_quoted(scratch.path) + " lintian --pedantic --fail-on error,warning "
                        + shell_quoted(game_deb) + " " + shell_quoted(data_deb), false},
        {"desktop-file-validate",
         "desktop-file-validate " + shell_quoted(root + "/usr/share/applications/dorvanel.desktop"),
         true},
        {"appstreamcli",
         "appstreamcli validate --no-net "
             + shell_quoted(root + "/usr/share/metainfo/org.dorvanel.dorvanel.metainfo.xml"),
         false},
        {"man",
         "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "
             + shell_quoted(root + "/usr/share/man/man6/dorvanel.6.gz") + " >/dev/null",
         true},
    };
    for (const Check& c : checks) {
        Outcome result = run(c.command);
        EXPECT_EQ(result.status, 0) << c.what << ":\n" << result.output;
        if (c.silent) {
            EXPECT_EQ(result.output, "") << c.what << " warned";
        }
    }

    std::string entry = read_text(root + "/usr/share/applications/dorvanel.desktop");
    EXPECT_NE(entry.find("\nExec=/usr/games/dorvanel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=dorvanel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=dorvanel\n"), std::string::npos) << entry;
    const std::string icons = root + "/usr/share/icons/hicolor/";
    EXPECT_NE(read_text(icons + "scalable/apps/dorvanel.svg").find("<svg"), std::string::npos);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string png =
            icons + std::to_string(size) + "x" + std::to_string(size) + "/apps/dorvanel.png";
        EXPECT_EQ(png_size(png), std::make_pair(size, size)) << png;
    }

    check_two_starts(root, "usr");
}
