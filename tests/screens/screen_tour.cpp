// The screen tour behind `make screenshots`: drives the real game under a
// virtual X server with keys and saves a PNG of every screen in the
// screens folder; screens that keys reach only after minutes of play are
// staged by stage_screens. Exits non-zero when a picture is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

void open_menu(GameRun& game)
{
    game.start();
    if (!game.wait_for_window()) {
        fprintf(stderr, "screen tour: the game did not open its window\n");
        exit(1);
    }
}

void close_game(GameRun& game)
{
    game.press_close_button();
    game.wait_exit();
}

void menu_screens()
{
    GameRun game;
    open_menu(game);
    sleep_ms(300);
    game.shot().save_png("menu");
    choose(game, 2);
    game.shot().save_png("high-scores");
    game.tap("x");
    choose(game, 1);  // from "High Scores" to "Options"
    sleep_ms(200);
    game.shot().save_png("options");
    for (int i = 0; i < 3; ++i) game.tap("Down");
    game.tap("Return");
    game.tap("Up");
    game.tap("Up");
    game.hold("Return", 80);
    sleep_ms(200);
    game.type_text("moltern");
    game.shot().save_png("password-prompt");
    for (int i = 0; i < 7; ++i) game.tap("BackSpace");
    game.type_text("guess");
    game.tap("Return");
    sleep_ms(300);
    game.shot().save_png("incorrect-password");
    close_game(game);
}

void intro_cards()
{
    const char* passwords[] = {"ONSET",  "MOLTERN", "7RAVN",    "PLIVEN",   "QUIBB",     "9FOX",
                               "TORLEK", "MARVLEN", "SOLBERAN", "KINDRUP", "PLOMBERATZ", "WOBBLEGAT"};
    for (int n = 0; n < 12; ++n) {
        GameRun game;
        open_menu(game);
        choose(game, 1);
        game.type_text(passwords[n]);
        game.tap("Return");
        sleep_ms(800);
        char name[32];
        if (n < 10)
            snprintf(name, sizeof name, "intro-level-%02d", n + 1);
        else
            snprintf(name, sizeof name, "intro-bonus-%d", n - 9);
        game.shot().save_png(name);
        close_game(game);
    }
}

void play_screens()
{
    GameRun game;
    {
        std::ofstream table(game.dir() + "/high.dat");
        for (int i = 0; i < 10; ++i) table << -10 * (i + 1) << " Player" << i << "\n";
    }
    open_menu(game);
    choose(game, 0);
    sleep_ms(3500 + 3000);
    game.shot().save_png("play");
    game.hold("p", 80);
    sleep_ms(200);
    game.shot().save_png("pause");
    game.tap("x");
    sleep_ms(300);
    game.hold("Escape", 100);
    sleep_ms(300);
    game.shot().save_png("game-over");
    game.hold("Return", 80);
    sleep_ms(300);
    game.type_text("Tester");
    game.shot().save_png("name-entry");
    game.tap("Return");
    close_game(game);
}

void staged_screens()
{
    GameRun stage;
    stage.start(TOUR_DIR "/stage_screens", {SCREENS_DIR});
    if (stage.wait_exit(60000) != 0)
        fprintf(stderr, "screen tour: staging failed:\n%s\n", stage.messages().c_str());
}

}  // namespace

int main()
{
    mkdir(SCREENS_DIR, 0755);
    GameArt::get();
    menu_screens();
    intro_cards();
    play_screens();
    staged_screens();

    std::vector<std::string> expected = {
        "menu", "high-scores", "options", "password-prompt", "incorrect-password",
        "intro-bonus-1", "intro-bonus-2", "play", "pause", "game-over", "name-entry",
        "play-full-skewer-powerup", "play-gun-firing", "play-bursts", "play-bomb-flash",
        "won-message", "credits-character", "credits-goodbye"};
    for (int n = 1; n <= 10; ++n) {
        char name[32];
        snprintf(name, sizeof name, "intro-level-%02d", n);
        expected.push_back(name);
    }
    int missing = 0;
    for (const std::string& name : expected) {
        std::string path = std::string(SCREENS_DIR) + "/" + name + ".png";
        if (access(path.c_str(), F_OK) != 0) {
            fprintf(stderr, "screen tour: missing %s\n", path.c_str());
            ++missing;
        }
    }
    printf("screen tour: %zu of %zu screens in %s\n", expected.size() - missing, expected.size(),
           SCREENS_DIR);
    return missing == 0 ? 0 : 1;
}
