// The real game in play: the intro card, moving the skewer, the pause, the
// sound switch and leaving with Esc through the game-over screen.
#include <gtest/gtest.h>

#include <allegro.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../bomb_replay.h"
#include "harness.h"
#include "rules/ticks.h"
#include "screens/game_loop.h"

namespace {

const Rgb WHITE{255, 255, 255}, PEACH{255, 215, 175}, GREEN{0, 255, 0};
constexpr int FIELD_X = 230, FIELD_Y = 10, FIELD_W = 300, FIELD_H = 460;

// Where the skewer stands: the playfield x at which the bottom rows of its
// picture (the grip, never covered by heads) match the window best; -1 if
// nowhere.
int skewer_x(const Shot& s)
{
    BITMAP* pic = GameArt::get().skewer;
    int best_x = -1, best = 0, total = 0;
    for (int x = 0; x + pic->w <= FIELD_W; ++x) {
        int hits = 0;
        total = 0;
        for (int r = pic->h - 4; r < pic->h; ++r)
            for (int c = 0; c < pic->w; ++c) {
                Rgb p = pixel_of(pic, c, r);
                if (p == Rgb{255, 0, 255}) continue;
                ++total;
                hits += s.at(FIELD_X + x + c, FIELD_Y + FIELD_H - pic->h + r) == p;
            }
        if (hits > best) {
            best = hits;
            best_x = x;
        }
    }
    return best * 10 >= total * 9 ? best_x : -1;
}

double centred_ink(const Shot& s, const char* text, int y, Rgb colour)
{
    FONT* f = GameArt::get().secondary;
    return ink_match(s, text_ink(f, text, 380 - text_length(f, text) / 2, y), colour);
}

bool showing_card(const Shot& s)
{
    return centred_ink(s, "LEVEL 01", 153, PEACH) > 0.99;
}

// Starts the game and picks "New Game"; returns when the card is up.
void start_new_game(GameRun& game)
{
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    game.tap("Return");
    game.wait_for_shot(showing_card, "the card of level 1");
}

// Starts a new game and waits until play runs.
void start_playing(GameRun& game)
{
    start_new_game(game);
    game.wait_for_shot(in_play, "play to begin", 10000);
}

TEST(PlayWindow, IntroCardShowsTheLevelThenHeadsFall)
{
    GameArt& art = GameArt::get();
    GameRun game;
    start_new_game(game);
    double card_up = now_ms();
    Shot card = game.shot();
    card.save_png("intro-level-01");
    FONT* f = art.secondary;
    int h = text_height(f);
    auto centred = [&](const char* text, int y) {
        return text_ink(f, text, 380 - text_length(f, text) / 2, y);
    };
    EXPECT_GT(ink_match(card, centred("LEVEL 01", 153), PEACH), 0.99);
    EXPECT_GT(ink_match(card, centred("A model beginning", h + 155), WHITE), 0.99);
    int l1 = text_length(f, "PASSWORD:"), l2 = text_length(f, "ONSET");
    EXPECT_GT(ink_match(card, text_ink(f, "PASSWORD:", 230 + (300 - l1 - l2) / 2, 2 * h + 157), WHITE),
              0.99);
    EXPECT_GT(ink_match(card, text_ink(f, "ONSET", 233 + (300 + l1 - l2) / 2, 2 * h + 157), GREEN),
              0.99);
    int py = 2 * h + 177;
    EXPECT_GT(ink_match(card, text_ink(font, "Bimbom", 265, py + art.heads[0]->h + 1), WHITE), 0.99);
    EXPECT_GT(ink_match(card, text_ink(font, "Zorna", 345, py + art.heads[1]->h + 1), WHITE), 0.99);
    for (int i = 0; i < 2; ++i) {
        int hits = 0, total = 0;
        for (int y = 0; y < art.heads[i]->h; ++y)
            for (int x = 0; x < art.heads[i]->w; ++x) {
                Rgb p = pixel_of(art.heads[i], x, y);
                if (p == Rgb{255, 0, 255}) continue;
                ++total;
                hits += card.at(265 + 80 * i + x, py + y) == p;
            }
        EXPECT_GT(hits, total * 99 / 100) << "head " << i + 1;
    }

    // The card stays 3.5 s: still there 2.9 s after it was first seen, and
    // play has begun by 4.4 s.
    Shot a = game.wait_for_shot(in_play, "play to begin");
    double shown_ms = now_ms() - card_up;
    EXPECT_GT(shown_ms, 2900);
    EXPECT_LT(shown_ms, 4400);
    EXPECT_LT(ink_match(a, centred("LEVEL 01", 153), PEACH), 0.5);
    Shot b = game.wait_for_shot(
        [&](const Shot& s) { return differing_pixels(a, s, FIELD_X, FIELD_Y, FIELD_W, FIELD_H - 160) > 200; },
        "heads falling down the field");
    b.save_png("play-heads-falling");
    EXPECT_GT(differing_pixels(a, b, FIELD_X, FIELD_Y, FIELD_W, FIELD_H - 160), 200);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PlayWindow, ArrowsMoveTheSkewerWhichStopsAtBothEdges)
{
    GameRun game;
    start_playing(game);
    EXPECT_EQ(skewer_x(game.shot()), 0);
    // The skewer moves step by step while the arrow is down: seen on its
    // way, short of the right edge, then at it.
    Shot on_its_way = game.hold_until("Right", [](const Shot& s) { return skewer_x(s) >= 30; },
                                      "the skewer on its way right");
    EXPECT_LT(skewer_x(on_its_way), 150) << "it jumped across";
    // Its right edge stays short of the field's, the arrow still held.
    Shot right = game.hold_until("Right", [](const Shot& s) { return skewer_x(s) == 255; },
                                 "the skewer at the right edge");
    right.save_png("play-skewer-right");
    game.send_key("Right", true);
    EXPECT_GE(game.shows_for([](const Shot& s) { return skewer_x(s) == 255; }, 300), 300);
    game.send_key("Right", false);
    game.hold_until("Left", [](const Shot& s) { return skewer_x(s) == 0; },
                    "the skewer back at the left edge");
    game.send_key("Left", true);
    EXPECT_GE(game.shows_for([](const Shot& s) { return skewer_x(s) == 0; }, 300), 300);
    game.send_key("Left", false);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// Frozen: nothing on screen changes for the given time.
void expect_frozen(GameRun& game, const Shot& paused, int ms)
{
    for (double until = now_ms() + ms; now_ms() < until;)
        ASSERT_EQ(differing_pixels(paused, game.shot(), 0, 0, 640, 480), 0);
}

// Waits until the playfield moves on from the paused picture.
void play_goes_on(GameRun& game, const Shot& paused, const std::string& what)
{
    game.wait_for_shot(
        [&](const Shot& s) { return differing_pixels(paused, s, FIELD_X, FIELD_Y, FIELD_W, FIELD_H) > 200; },
        what);
}

// A key ends the pause and play goes on; then the window is closed.
void key_resumes_play(GameRun& game, const Shot& paused)
{
    game.tap("x");
    play_goes_on(game, paused, "play to go on after a key");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(PlayWindow, PauseFreezesPlayUntilAnyKey)
{
    GameRun game;
    start_playing(game);
    Shot paused = game.hold_until("p", showing_pause, "\"PAUSED\"");
    paused.save_png("play-paused");
    EXPECT_TRUE(showing_pause(paused));
    FONT* f = GameArt::get().secondary;
    const char* hint = "Any key goes on";
    EXPECT_GT(ink_match(paused, text_ink(f, hint, PLAYFIELD_CENTRE_X - text_length(f, hint) / 2, PAUSE_HINT_Y),
                        WHITE),
              0.99)
        << "the pause says how to go on";
    expect_frozen(game, paused, 700);
    key_resumes_play(game, paused);
}

TEST(PlayWindow, SSilencesTheSoundAndBringsItBack)
{
    GameRun game;
    start_playing(game);
    ASSERT_GT(game.captured_rms(), 0.002);
    auto capture_grows = [&](size_t bytes) {
        size_t from = game.captured_bytes();
        EXPECT_TRUE(wait_until([&] { return game.captured_bytes() >= from + bytes; }))
            << "the capture stopped at " << game.captured_bytes();
        return game.captured_bytes();
    };
    game.hold("s", 150);
    size_t quiet_from = capture_grows(4 * QUARTER_SECOND_BYTES);  // what was mixed before has drained
    size_t quiet_to = capture_grows(6 * QUARTER_SECOND_BYTES);
    EXPECT_EQ(game.captured_rms(quiet_from, quiet_to), 0.0);
    game.hold("s", 150);
    size_t loud_to = capture_grows(6 * QUARTER_SECOND_BYTES);
    EXPECT_GT(game.captured_rms(quiet_to + (loud_to - quiet_to) / 2, loud_to), 0.002);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

bool showing_level_2_card(const Shot& s)
{
    return centred_ink(s, "LEVEL 02", 153, PEACH) > 0.99;
}

// Starts the game, types level 2's password and waits until play runs.
void start_playing_level_2(GameRun& game)
{
    GameArt& art = GameArt::get();
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    game.tap("Down");
    game.tap("Return");
    game.wait_for_shot(
        [&](const Shot& s) {
            return ink_match(s, text_ink(art.primary, "Password:", PASSWORD_LABEL_X, PASSWORD_LABEL_Y), PEACH) > 0.99;
        },
        "the password prompt");
    game.type_text("moltern");
    game.tap("Return");
    game.wait_for_shot(showing_level_2_card, "the card of level 2");
    game.wait_for_shot(in_play, "play to begin", 10000);
}

// The game-over screen names the password of the level lost: level 1's in
// a new game, level 2's in a game begun with its password.
TEST(PlayWindow, EscShowsGameOverWithThePasswordThenTheMenu)
{
    GameArt& art = GameArt::get();
    struct Case { bool press_enter; const char* typed; const char* password; } cases[] = {
        {true, nullptr, "ONSET"}, {false, nullptr, "ONSET"}, {true, "moltern", "MOLTERN"},
    };
    for (const Case& c : cases) {
        GameRun game;
        if (c.typed)
            start_playing_level_2(game);
        else
            start_playing(game);
        Shot over = game.hold_until("Escape", showing_game_over, "the game-over screen");
        double over_from = now_ms();
        if (c.press_enter && !c.typed) over.save_png("game-over");
        FONT* f = art.secondary;
        int y = GAME_OVER_TOP + art.lose->h + 2;
        int l1 = text_length(f, "PASSWORD:"), l2 = text_length(f, c.password);
        EXPECT_GT(ink_match(over, text_ink(f, "PASSWORD:", (SCREEN_W_PX - l1 - l2) / 2, y), WHITE), 0.99);
        EXPECT_GT(ink_match(over, text_ink(f, c.password, (SCREEN_W_PX + l1 - l2) / 2 + 3, y), GREEN), 0.99)
            << c.password;
        if (c.press_enter) {
            game.hold("Return", 80);
            EXPECT_TRUE(wait_for_menu(game, 2000)) << "after Enter";
        } else {
            // Five seconds: the game-over screen without a break for 2.5 s
            // after it was first seen, the menu back within 5.3 s.
            game.shows_for(showing_game_over, 5300);
            EXPECT_GE(now_ms() - over_from, 2500) << "the game-over screen went early";
            EXPECT_TRUE(wait_for_menu(game));
            EXPECT_LT(now_ms() - over_from, 5300) << "after 5 s";
        }
        game.tap("Escape");
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

// The game-over screen offers another go at the level lost: R starts it
// anew, its card and then play with the score at 0.
TEST(PlayWindow, RonTheGameOverScreenPlaysTheLostLevelAgain)
{
    GameArt& art = GameArt::get();
    GameRun game;
    start_playing_level_2(game);
    Shot over = game.hold_until("Escape", showing_game_over, "the game-over screen");
    const char* offer = "R: play this level again";
    int y = GAME_OVER_TOP + art.lose->h + 2 + text_height(art.secondary) + 6;
    EXPECT_GT(ink_match(over, text_ink(art.secondary, offer, (SCREEN_W_PX - text_length(art.secondary, offer)) / 2, y),
                        WHITE),
              0.99)
        << "the game-over screen names the key";
    game.hold("r", 80);
    game.wait_for_shot(showing_level_2_card, "level 2's card again");
    Shot play = game.wait_for_shot(in_play, "play to begin again", 10000);
    EXPECT_GT(ink_match(play, text_ink(art.secondary, "Score: 0", SCORE_TEXT_X, SCORE_TEXT_Y), WHITE), 0.99);
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// Esc ends the pause as any key does; held as long as a person holds a key
// (150 ms, several ticks of play), it does not go on to end the game. A
// second press does.
TEST(PlayWindow, EscThatEndsThePauseDoesNotEndTheGame)
{
    GameRun game;
    start_playing(game);
    Shot paused = game.hold_until("p", showing_pause, "\"PAUSED\"");
    game.hold("Escape", 150);
    play_goes_on(game, paused, "play to go on after Esc");
    EXPECT_GE(game.shows_for([](const Shot& s) { return !showing_game_over(s); }, 1500), 1500)
        << "the game ended";
    game.hold_until("Escape", showing_game_over, "the game-over screen");
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

// Hashes the playfield as the window shows it.
size_t playfield_hash(Display* d, const PictureGeometry& g)
{
    const int k = g.scale;
    XImage* image = XGetImage(d, DefaultRootWindow(d), g.x + FIELD_X * k, g.y + FIELD_Y * k,
                              FIELD_W * k, FIELD_H * k, AllPlanes, ZPixmap);
    if (!image) return 0;
    size_t h = 1469598103934665603ull;
    for (int y = 0; y < FIELD_H; ++y)
        for (int x = 0; x < FIELD_W; ++x) h = (h ^ XGetPixel(image, x * k, y * k)) * 1099511628211ull;
    XDestroyImage(image);
    return h;
}

// Play shows a frame right after each batch of ticks and none without one:
// the game's own count says no more frames than ticks at 45 a second, and
// the window's picture changes once a tick (22 ms apart), not with a 60 Hz
// refresh (17 and 33 ms apart).
TEST(PlayWindow, FramesFollowTheTicks)
{
    using Clock = std::chrono::steady_clock;
    GameArt::get();
    GameRun game;
    std::string stats = game.dir() + "/stats.txt";
    setenv("DORVANEL_STATS", stats.c_str(), 1);
    start_new_game(game);
    unsetenv("DORVANEL_STATS");
    Shot first = game.wait_for_shot(in_play, "play to begin");
    game.wait_for_shot(
        [&](const Shot& s) { return differing_pixels(first, s, FIELD_X, FIELD_Y, FIELD_W, FIELD_H - 160) > 200; },
        "heads coming into the field");

    Display* d = open_virtual_display();
    const PictureGeometry g = game.picture();
    std::vector<double> change_ms;
    size_t last = playfield_hash(d, g);
    auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(3)) {
        size_t now = playfield_hash(d, g);
        if (now != last)
            change_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        last = now;
    }
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);

    ASSERT_GT(change_ms.size(), 30u) << "the playfield hardly changed";
    std::vector<double> gaps;
    for (size_t i = 1; i < change_ms.size(); ++i) gaps.push_back(change_ms[i] - change_ms[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    double median_gap = gaps[gaps.size() / 2];
    EXPECT_GT(median_gap, 19.0) << "frames come faster than the ticks";
    EXPECT_LT(median_gap, 26.0) << "frames do not follow each tick";
    EXPECT_LE(change_ms.size() / 3.0, 46.0);

    std::ifstream in(stats);
    long ticks = 0, frames = 0, dropped = -1;
    double seconds = 0;
    ASSERT_TRUE(in >> ticks >> frames >> seconds >> dropped) << "no figures in " << stats;
    printf("play: %.2f ticks a second, %ld dropped\n", (ticks - 1) / seconds, dropped);
    EXPECT_EQ(dropped, 0) << "ticks dropped under normal load";
    EXPECT_GT(ticks, 100);
    EXPECT_LE(frames, ticks) << "a frame was drawn with no tick run";
    EXPECT_GT(frames, ticks / 2);
    EXPECT_NEAR((ticks - 1) / seconds, 45.0, 0.5);
}

// Whether the whole playfield shows white, read straight from the X server:
// a picture of the whole window takes too long for the flash's edges.
bool field_all_white(Display* d, const PictureGeometry& g)
{
    const int k = g.scale;
    XImage* image = XGetImage(d, DefaultRootWindow(d), g.x + FIELD_X * k, g.y + FIELD_Y * k,
                              FIELD_W * k, FIELD_H * k, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long white = image->red_mask | image->green_mask | image->blue_mask;
    bool all = true;
    for (int y = 0; y < FIELD_H && all; ++y)
        for (int x = 0; x < FIELD_W && all; ++x)
            all = (XGetPixel(image, x * k, y * k) & white) == white;
    XDestroyImage(image);
    return all;
}

// How long the flash stood on the screen: at least `shortest`, at most
// `longest` ms, as closely as the looks at its two edges tell.
struct FlashTime {
    double shortest, longest;
};

// Plays the seeded game, which catches a smart bomb with no key pressed, and
// times its white playfield; the game shows again after it, with the bombed
// heads' points.
FlashTime time_bomb_flash()
{
    GameArt& art = GameArt::get();
    GameRun game;
    setenv("DORVANEL_SEED", std::to_string(BOMB_SEED).c_str(), 1);
    start_new_game(game);
    unsetenv("DORVANEL_SEED");
    auto score_shows = [&](const Shot& s, int points) {
        std::string text = "Score: " + std::to_string(points);
        return ink_match(s, text_ink(art.secondary, text, SCORE_TEXT_X, SCORE_TEXT_Y), WHITE) > 0.99;
    };
    Shot play = game.wait_for_shot(in_play, "play to begin");
    double play_from = now_ms();
    EXPECT_TRUE(score_shows(play, SCORE_BEFORE_BOMB));

    // Each look is stamped with when it was asked and when it came back: the
    // X server took the picture in between.
    struct Look {
        double from, to;
        bool white;
    };
    Display* d = open_virtual_display();
    const PictureGeometry g = game.picture();
    auto look = [&] {
        Look l{now_ms(), 0, field_all_white(d, g)};
        l.to = now_ms();
        return l;
    };
    // Looks at the harness's pace until half a second before the bomb's tick,
    // then as fast as the X server answers.
    const double bomb_ms = BOMB_TICK * 1000.0 / TICKS_PER_SECOND;
    wait_until([&] { return now_ms() - play_from > bomb_ms - 500 || field_all_white(d, g); },
               static_cast<int>(bomb_ms));
    Look before = look(), first = before;
    EXPECT_FALSE(before.white) << "the field white before the bomb was due";
    double widest = 0;  // the longest a flash could have passed unseen
    for (double until = now_ms() + bomb_ms + WAIT_MS; !first.white && now_ms() < until;) {
        before = first;
        first = look();
        if (before.from - play_from > bomb_ms - 300)
            widest = std::max(widest, first.to - before.from);
    }
    if (!first.white) {
        std::string what = std::string("the field never turned white for the bomb of seed ")
                           + std::to_string(BOMB_SEED) + "; the score panel "
                           + (score_shows(game.shot(), SCORE_AFTER_BOMB) ? "shows" : "lacks")
                           + " its points; looks at most " + std::to_string(widest) + " ms apart";
        if (widest < 80)
            ADD_FAILURE() << what;
        else
            printf("%s\n", what.c_str());
        return {0, widest};
    }
    Look last = first, after = first;
    for (double until = now_ms() + 2000; after.white && now_ms() < until;) {
        last = after;
        after = look();
    }
    if (after.white) {
        ADD_FAILURE() << "the field still white 2 s after the flash began";
        return {2000, 2000};
    }
    FlashTime flash{last.from - first.to, after.to - before.from};
    printf("flash on screen %.1f to %.1f ms, %.2f s into play\n", flash.shortest, flash.longest,
           (first.to - play_from) / 1000);
    // The bomb of the replayed game and no other white: it comes at its tick.
    EXPECT_GT(first.to - play_from, bomb_ms - 300);
    Shot back = game.shot();
    back.save_png("play-after-bomb");
    EXPECT_TRUE(in_play(back));
    EXPECT_TRUE(score_shows(back, SCORE_AFTER_BOMB));
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
    return flash;
}

// The bomb flash shows its four white frames for at least 80 ms (89 ms at
// 45 Hz) and at most 200 ms (each of its five frames a tick late). A busy
// machine may hold the test back at an edge of the flash and leave the
// timing too coarse to tell: then a new game times it again, up to three.
TEST(PlayWindow, SmartBombFlashesTheFieldWhiteForAtLeast80Ms)
{
    FlashTime flash{};
    for (int games = 0; games < 3; ++games) {
        flash = time_bomb_flash();
        bool undecided = (flash.shortest < 80 && flash.longest >= 80)
                         || (flash.shortest <= 200 && flash.longest > 200);
        if (!undecided) break;
    }
    EXPECT_GE(flash.shortest, 80.0) << "at most " << flash.longest << " ms";
    EXPECT_LE(flash.longest, 200.0) << "at least " << flash.shortest << " ms";
}

// No window manager runs here: a window of the test's own takes the focus,
// as another program would. It takes no room on screen (input only).
TEST(PlayWindow, LosingTheFocusPausesUntilAKeyOnItsReturn)
{
    GameRun game;
    start_playing(game);
    Display* d = open_virtual_display();
    XSetWindowAttributes attributes = {};
    Window other = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, &attributes);
    XMapWindow(d, other);
    XSync(d, False);
    XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    Shot paused = game.wait_for_shot(showing_pause, "\"PAUSED\" once the focus has gone");
    paused.save_png("play-paused-focus-lost");
    expect_frozen(game, paused, 700);  // heads and all

    // The focus comes back: still paused until a key.
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XDestroyWindow(d, other);
    XSync(d, False);
    expect_frozen(game, paused, 300);
    key_resumes_play(game, paused);
}

// Full screen grabs the keyboard, which moves the focus about: play
// started there runs without pausing itself.
TEST(PlayWindow, PlayStartedInFullScreenDoesNotPauseItself)
{
    GameArt& art = GameArt::get();
    GameRun game;
    game.start();
    ASSERT_TRUE(game.wait_for_window());
    choose(game, 3);
    game.tap("Down");
    game.tap("Down");
    game.tap("Left");
    ASSERT_TRUE(game.find_window_again());
    int display_y = options_row_y(2, text_height(art.primary));  // the options' "Display:" row
    game.wait_for_shot(
        [&](const Shot& s) {
            return ink_match(s, text_ink(art.primary, "Fullscreen", DISPLAY_FULL_SCREEN_X, display_y), GREEN) > 0.99;
        },
        "full screen chosen");
    game.tap("Down");
    game.tap("Return");  // "Back"
    ASSERT_TRUE(wait_for_selected(game, 3));
    for (int i = 0; i < 3; ++i) game.tap("Up");
    ASSERT_TRUE(wait_for_selected(game, 0));
    game.tap("Return");
    game.wait_for_shot(in_play, "play to begin", 10000);
    Shot first = game.shot();
    game.wait_for_shot(
        [&](const Shot& s) { return differing_pixels(first, s, FIELD_X, FIELD_Y, FIELD_W, FIELD_H - 160) > 200; },
        "heads to fall");
    for (double until = now_ms() + 1000; now_ms() < until;)
        ASSERT_FALSE(showing_pause(game.shot()));
    game.press_close_button();
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
