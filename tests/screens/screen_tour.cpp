// The screen tour behind `make screenshots`: drives the real game under a
// virtual X server with keys and saves a PNG of every screen in the
// screens folder; screens that keys reach only after minutes of play are
// staged by stage_screens. Exits non-zero when a picture is missing or a
// screen did not show in time.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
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

int late = 0;  // screens that did not show in time
// The pass of the tour: its folder under the screens folder ("" for the
// first), and whether the window is saved at its own size.
std::string pass_folder;
bool whole_window = false;

// Waits until the window shows what it should, then saves it.
void save_when(GameRun& game, const std::function<bool(const Shot&)>& shows, const char* name)
{
    Shot s;
    if (!wait_until([&] { return shows(s = game.shot()); })) {
        fprintf(stderr, "screen tour: %s did not show in time\n", name);
        ++late;
    }
    (whole_window ? game.window_shot() : s).save_png(pass_folder + name);
}

bool ink_shows(const Shot& s, FONT* f, const char* text, int x, int y, Rgb colour)
{
    return ink_match(s, text_ink(f, text, x, y), colour) > 0.99;
}

// The intro card's title line is up: peach ink over the field.
bool card_shows(const Shot& s)
{
    int peach = 0;
    for (int x = 230; x < 530; ++x)
        for (int y = 153; y < 153 + text_height(GameArt::get().secondary); ++y)
            peach += s.at(x, y) == Rgb{255, 215, 175};
    return peach > 20;
}

const Rgb WHITE{255, 255, 255}, PEACH{255, 215, 175}, GREEN{0, 255, 0};

void menu_screens()
{
    GameArt& art = GameArt::get();
    GameRun game;
    open_menu(game);
    save_when(game, [](const Shot& s) { return selected_item(s) == 0; }, "menu");
    game.tap("F1");
    save_when(game, [&](const Shot& s) { return ink_shows(s, art.primary, "Keys in play", 14, 35, PEACH); },
              "how-to-play");
    game.tap("x");
    wait_for_selected(game, 0);
    choose(game, 2);
    save_when(game, [&](const Shot& s) { return ink_shows(s, art.primary, "Name", TABLE_NAME_X, TABLE_HEADER_Y, PEACH); },
              "high-scores");
    game.tap("x");
    game.tap("Down");  // from "High Scores" to "Options"
    wait_for_selected(game, 3);
    game.tap("Return");
    save_when(game, [&](const Shot& s) { return ink_shows(s, art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y, PEACH); },
              "options");
    for (int i = 0; i < 3; ++i) game.tap("Down");
    game.tap("Return");
    wait_until([&] { return !ink_shows(game.shot(), art.primary, "Volume:", OPTIONS_AREA.x, OPTIONS_AREA.y, PEACH); });
    wait_for_selected(game, 3);
    game.tap("Up");
    game.tap("Up");
    wait_for_selected(game, 1);
    game.tap("Return");
    auto prompt = [&](const char* typed) {
        return [&art, typed](const Shot& s) {
            return ink_shows(s, art.primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y, PEACH) &&
                   (!*typed || ink_shows(s, art.secondary, typed, PASSWORD_TEXT_X, PASSWORD_TEXT_Y, WHITE));
        };
    };
    wait_until([&] { return prompt("")(game.shot()); });
    game.type_text("moltern");
    save_when(game, prompt("MOLTERN"), "password-prompt");
    for (int i = 0; i < 7; ++i) game.tap("BackSpace");
    game.type_text("guess");
    game.tap("Return");
    save_when(game,
              [&](const Shot& s) { return ink_shows(s, art.primary, "Incorrect Password!", PASSWORD_WRONG_X, PASSWORD_LABEL_Y, PEACH); },
              "incorrect-password");
    close_game(game);
}

void intro_cards()
{
    const char* passwords[] = {"ONSET",  "MOLTERN", "7RAVN",    "PLIVEN",   "QUIBB",     "9FOX",
                               "TORLEK", "MARVLEN", "SOLBERAN", "KINDRUP", "PLOMBERATZ", "WOBBLEGAT"};
    GameArt& art = GameArt::get();
    for (int n = 0; n < 12; ++n) {
        GameRun game;
        open_menu(game);
        choose(game, 1);
        wait_until([&] { return ink_shows(game.shot(), art.primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y, PEACH); });
        game.type_text(passwords[n]);
        game.tap("Return");
        char name[32];
        if (n < 10)
            snprintf(name, sizeof name, "intro-level-%02d", n + 1);
        else
            snprintf(name, sizeof name, "intro-bonus-%d", n - 9);
        save_when(game, card_shows, name);
        close_game(game);
    }
}

void play_screens()
{
    GameArt& art = GameArt::get();
    GameRun game;
    {
        std::ofstream table(game.dir() + "/high.dat");
        for (int i = 0; i < 10; ++i) table << -10 * (i + 1) << " Player" << i << "\n";
    }
    open_menu(game);
    choose(game, 0);
    Shot first;
    wait_until([&] { return in_play(first = game.shot()); });
    // A few heads on their way down.
    save_when(game,
              [&](const Shot& s) { return differing_pixels(first, s, 230, 10, 300, 290) > 3000; },
              "play");
    FONT* f = art.secondary;
    auto paused = [&](const Shot& s) {
        return ink_shows(s, f, "PAUSED", 380 - text_length(f, "PAUSED") / 2, 225, WHITE);
    };
    game.hold_until("p", paused, "the pause");
    save_when(game, paused, "pause");
    game.tap("x");
    wait_until([&] { return !paused(game.shot()); });
    game.hold_until("Escape", showing_game_over, "the game-over screen");
    save_when(game, showing_game_over, "game-over");
    game.tap("Return");
    const char* entry = "You made a highscore! Enter your name:";
    wait_until([&] { return ink_shows(game.shot(), f, entry, NAME_PROMPT_X, NAME_PROMPT_Y, PEACH); });
    game.type_text("Tester");
    save_when(game, [&](const Shot& s) { return ink_shows(s, f, "Tester", TABLE_NAME_X, table_row_y(0), GREEN); },
              "name-entry");
    game.tap("Return");
    close_game(game);
}

void staged_screens()
{
    GameRun stage;
    stage.start(TOUR_DIR "/stage_screens", {SCREENS_DIR "/" + pass_folder});
    if (stage.wait_exit(60000) != 0)
        fprintf(stderr, "screen tour: staging failed:\n%s\n", stage.messages().c_str());
}

// Every screen once, saved in the pass's folder.
void tour()
{
    for (auto [part, run] : {std::pair{"menu", menu_screens}, {"intro cards", intro_cards},
                             {"play", play_screens}, {"staged", staged_screens}}) {
        double start = now_ms();
        run();
        printf("screen tour: %s%s screens in %.1f s\n", pass_folder.c_str(), part,
               (now_ms() - start) / 1000);
    }
}

}  // namespace

int main()
{
    mkdir(SCREENS_DIR, 0755);
    GameArt::get();
    tour();
    // Again on a 1920x1080 desktop, where the game shows its picture at 2x:
    // each screen saved as the 1280x960 window shows it.
    {
        VirtualDesktop desktop(1920, 1080, false);
        pass_folder = "2x/";
        whole_window = true;
        mkdir(SCREENS_DIR "/2x", 0755);
        tour();
    }

    std::vector<std::string> expected = {
        "menu", "high-scores", "options", "password-prompt", "incorrect-password",
        "intro-bonus-1", "intro-bonus-2", "play", "pause", "game-over", "name-entry",
        "play-full-skewer-powerup", "play-gun-firing", "play-bursts", "play-bomb-flash",
        "won-message", "credits-character", "credits-bonus-1", "credits-bonus-2",
        "credits-goodbye"};
    for (int n = 1; n <= 10; ++n) {
        char name[32];
        snprintf(name, sizeof name, "intro-level-%02d", n);
        expected.push_back(name);
    }
    int missing = 0;
    for (const char* folder : {"", "2x/"})
        for (const std::string& name : expected) {
            std::string path = std::string(SCREENS_DIR) + "/" + folder + name + ".png";
            if (access(path.c_str(), F_OK) != 0) {
                fprintf(stderr, "screen tour: missing %s\n", path.c_str());
                ++missing;
            }
        }
    printf("screen tour: %zu of %zu screens in %s and %s/2x, %d shown late\n",
           2 * expected.size() - missing, 2 * expected.size(), SCREENS_DIR, SCREENS_DIR, late);
    return missing == 0 && late == 0 ? 0 : 1;
}
