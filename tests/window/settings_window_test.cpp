// The settings kept in ~/.config/dorvanel/settings.ini: a scale, full
// screen, the volumes and the S switch chosen in one run are in force in the
// next; a file the game cannot read starts it with the defaults, one line on
// standard error, and is left as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const Rgb PEACH{255, 215, 175};

std::string settings_file(const GameRun& game)
{
    return game.dir() + "/home/.config/dorvanel/settings.ini";
}

// Width of the red volume bar of the options' row (0 music, 1 effects): the
// run of pixels from its left end that differ from the background.
int bar_width(const Shot& s, int item)
{
    BITMAP* bg = GameArt::get().background;
    int y = options_row_y(item, text_height(GameArt::get().primary)) + 5 + 6;
    int w = 0;
    while (w < 100 && !(s.at(VOLUME_BAR_X + w, y) == pixel_of(bg, VOLUME_BAR_X + w, y))) ++w;
    return w;
}

// Waits until the options screen shows both bars at these widths (a
// quarter of each volume).
void expect_bars(GameRun& game, int music, int effects)
{
    game.wait_for_shot_of(OPTIONS_AREA,
                          [&](const Shot& s) {
                              return bar_width(s, 0) == music && bar_width(s, 1) == effects;
                          },
                          "the volume bars " + std::to_string(music) + " and " +
                              std::to_string(effects) + " wide");
}

bool window_is(GameRun& game, int w, int h)
{
    return wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_w == w && g.window_h == h;
    });
}

bool file_says(const GameRun& game, const std::string& line)
{
    return wait_for_file(settings_file(game), [&](const std::string& text) {
        return text.find("\n" + line + "\n") != std::string::npos;
    });
}

// The RMS of the next quarter seconds of sound the game mixes.
double rms_of_next(GameRun& game, int quarter_seconds)
{
    size_t from = game.captured_bytes();
    EXPECT_TRUE(wait_until([&] {
        return game.captured_bytes() >= from + quarter_seconds * QUARTER_SECOND_BYTES;
    })) << "the capture stopped at " << game.captured_bytes();
    return game.captured_rms(from, game.captured_bytes());
}

void start_to_menu(GameRun& game)
{
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    ASSERT_TRUE(wait_for_menu(game));
}

TEST(SettingsWindow, AScaleFullScreenTheVolumesAndSoundOffChosenInOneRunHoldInTheNext)
{
    VirtualDesktop desktop(1920, 1080, false);
    GameRun game;
    start_to_menu(game);
    ASSERT_TRUE(window_is(game, 1280, 960));  // the scale that fits, none chosen yet
    EXPECT_GT(rms_of_next(game, 4), 0.0);     // the menu's tune plays

    choose(game, 3);
    expect_bars(game, 48, 63);
    for (int i = 0; i < 4; ++i) game.tap("Left");  // music 192 - 20
    game.tap("Down");
    for (int i = 0; i < 2; ++i) game.tap("Left");  // effects 255 - 10
    expect_bars(game, 43, 61);
    game.tap("Down");
    game.tap("1");
    ASSERT_TRUE(window_is(game, 640, 480));
    // A whole scale chosen, full screen shows it, centred.
    game.expect_picture(PictureFit::WHOLE, 1);
    game.tap("Left");
    ASSERT_TRUE(window_is(game, 1920, 1080));
    game.tap("Down");
    game.tap("Return");  // Back: leaving the options writes the file
    EXPECT_TRUE(file_says(game, "display=fullscreen"));
    EXPECT_EQ(read_text(settings_file(game)),
              "# Dorvanel's settings, written by the game when they change.\n"
              "scale=1\ndisplay=fullscreen\nmusic_volume=172\neffects_volume=245\nsound=on\n");
    ASSERT_TRUE(wait_for_menu(game));
    game.tap("s");  // S writes it at once
    EXPECT_TRUE(file_says(game, "sound=off"));
    game.press_close_button();
    ASSERT_EQ(game.wait_exit(), 0);

    // The next run opens full screen, silent, at the volumes chosen, the
    // picture at the scale chosen (640x480 at (640, 300)), and its window
    // comes back at that scale.
    start_to_menu(game);
    EXPECT_TRUE(wait_until([&] {
        PictureGeometry g = game.picture();
        return g.window_w == 1920 && g.window_h == 1080 && g.scale == 1 && g.x == 640
               && g.y == 300 && showing_menu(game.shot());
    })) << "the menu at 1x in full screen";
    rms_of_next(game, 2);  // what the last run left in the capture drains
    EXPECT_EQ(rms_of_next(game, 6), 0.0);
    choose(game, 3);
    expect_bars(game, 43, 61);
    game.tap("Down");
    game.tap("Down");
    game.tap("Left");
    EXPECT_TRUE(window_is(game, 640, 480));
    game.tap("Down");
    game.tap("Return");
    EXPECT_TRUE(file_says(game, "display=window"));
    game.press_close_button();
    ASSERT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(read_text(settings_file(game)),
              "# Dorvanel's settings, written by the game when they change.\n"
              "scale=1\ndisplay=window\nmusic_volume=172\neffects_volume=245\nsound=off\n");

    // DORVANEL_SCALE wins for one run and is not kept; S in play is kept.
    setenv("DORVANEL_SCALE", "2", 1);
    game.start();
    unsetenv("DORVANEL_SCALE");
    ASSERT_TRUE(game.wait_for_window());
    EXPECT_TRUE(window_is(game, 1280, 960));
    ASSERT_TRUE(wait_for_menu(game));
    choose(game, 0);
    game.wait_for_shot(in_play, "play");
    game.hold("s", 200);
    EXPECT_TRUE(file_says(game, "sound=on"));
    EXPECT_TRUE(file_says(game, "scale=1"));
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(read_text(game.dir() + "/stderr.log").find("settings"), std::string::npos);
}

// Fill (the key 0 on "Display:") is kept like a scale: the next run's
// picture fills its window, whatever size the window is made.
TEST(SettingsWindow, FillChosenInOneRunFillsTheWindowOfTheNext)
{
    VirtualDesktop desktop(1366, 768, false);
    GameRun game;
    start_to_menu(game);
    ASSERT_TRUE(window_is(game, 640, 480));
    choose(game, 3);
    expect_bars(game, 48, 63);
    game.tap("Down");
    game.tap("Down");
    game.tap("0");
    game.tap("Down");
    game.tap("Return");
    EXPECT_TRUE(file_says(game, "scale=fill"));
    game.press_close_button();
    ASSERT_EQ(game.wait_exit(), 0);

    game.expect_picture(PictureFit::FILL);
    start_to_menu(game);
    game.resize_window(1000, 750);
    EXPECT_TRUE(window_is(game, 1000, 750));
    EXPECT_TRUE(wait_until([&] {
        PictureGeometry g = game.picture();
        return g.w == 1000 && g.h == 750 && g.scale == 0 && showing_menu(game.shot());
    })) << "the menu filling the window";
    choose(game, 3);
    game.wait_for_shot(
        [](const Shot& s) {
            return shows_text_anywhere(s, GameArt::get().secondary,
                                       "Picture: fill. On Display keys 1-4 scale, 0 fills",
                                       Rgb{255, 255, 255});
        },
        "the options saying the picture fills");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// Names in a folder, "." and ".." left out.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

int lines_naming(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        n += text.substr(start, end - start).find(word) != std::string::npos;
        start = end + 1;
    }
    return n;
}

// A file written by hand with lines the game does not take: the options
// name the first of them and what its key takes; what the player changes in
// the run is saved, the lines not taken kept as they were written.
TEST(SettingsWindow, LinesWrittenByHandThatAreNotTakenAreNamedAndKept)
{
    GameRun game;
    const std::string folder = game.dir() + "/home/.config/dorvanel";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string path = settings_file(game);
    write_text(path, "scale=5\nmusic_volume=100\neffects_volume=-4\n");
    start_to_menu(game);
    choose(game, 3);
    expect_bars(game, 25, 63);  // music as written, effects as they start
    const int y = options_row_y(4, text_height(GameArt::get().primary)) + 8
                  + text_height(GameArt::get().secondary) + 8;
    Shot options = game.wait_for_shot_of(
        OPTIONS_AREA,
        [&](const Shot& s) {
            return ink_match(s, text_ink(font, "settings.ini, line 1: \"scale=5\"", OPTIONS_AREA.x + 4, y),
                             PEACH) > 0.99;
        },
        "the line not taken, named");
    EXPECT_GT(ink_match(options, text_ink(font, "scale is 1 to 4, auto or fill; line kept",
                                          OPTIONS_AREA.x + 4, y + 11),
                        PEACH),
              0.99)
        << "what the key takes";
    game.tap("Left");  // music down a step
    expect_bars(game, 23, 63);
    for (int i = 0; i < 3; ++i) game.tap("Down");
    game.tap("Return");
    ASSERT_TRUE(wait_for_menu(game));
    EXPECT_TRUE(file_says(game, "music_volume=95"));
    const std::string text = read_text(path);
    EXPECT_NE(text.find("\nscale=5\neffects_volume=-4\n"), std::string::npos) << text;
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
    const std::string errors = read_text(game.dir() + "/stderr.log");
    EXPECT_EQ(lines_naming(errors, "settings.ini"), 1) << errors;
}

TEST(SettingsWindow, AFileTheGameCannotReadStartsItWithDefaultsAndIsLeftAsItWas)
{
    enum Kind { TEXT, FIFO, FOLDER };
    std::string junk(1 << 20, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    struct Case { const char* name; Kind kind; std::string content; } cases[] = {
        {"garbage", TEXT, "scale=1\x01\xfe\ndisplay fullscreen\n\x7f\x7f\n"},
        {"1 MB of junk", TEXT, junk},
        {"a line far too long", TEXT, "music_volume=" + std::string(3000, '1') + "\n"},
        {"a FIFO", FIFO, ""},
        {"a folder", FOLDER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun game;
        const std::string folder = game.dir() + "/home/.config/dorvanel";
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        const std::string path = settings_file(game);
        if (c.kind == FIFO) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (c.kind == FOLDER) {
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        } else {
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(c.content.data(), 1, c.content.size(), f);
            fclose(f);
        }
        start_to_menu(game);
        const int k = usual_window_scale();  // the default scale
        EXPECT_TRUE(window_is(game, 640 * k, 480 * k));
        choose(game, 3);
        expect_bars(game, 48, 63);  // the starting volumes
        game.tap("Left");
        expect_bars(game, 46, 63);
        for (int i = 0; i < 3; ++i) game.tap("Down");
        game.tap("Return");
        ASSERT_TRUE(wait_for_menu(game));
        game.tap("s");
        game.press_close_button();
        EXPECT_EQ(game.wait_exit(), 0);

        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        if (c.kind == FIFO) {
            EXPECT_TRUE(S_ISFIFO(after.st_mode));
        } else if (c.kind == FOLDER) {
            EXPECT_TRUE(S_ISDIR(after.st_mode));
        } else {
            EXPECT_TRUE(read_text(path) == c.content) << "the file was changed";
        }
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.ini"});
        const std::string errors = read_text(game.dir() + "/stderr.log");
        EXPECT_EQ(lines_naming(errors, "settings.ini"), 1) << errors;
    }
}

}  // namespace
