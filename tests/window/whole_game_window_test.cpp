// A whole seeded game in the window, with the autopilot on play's keys: the
// menu, level 1 to its end, the next cards with no key pressed, a bonus
// level into the level after it, a lost level, the name entry and the
// table on disk. At every card the test sees play run on by itself.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "harness.h"
#include "screens/screen_regions.h"

namespace {

const Rgb PEACH{255, 215, 175};
constexpr int LEVEL_MS = 100000;  // the longest level, with room for a busy machine
constexpr int MOVING_MS = 5000;   // play shows a change within this after its card

bool showing_centred(const Shot& s, FONT* f, const char* text, int y, Rgb colour)
{
    int cx = PLAYFIELD_CENTRE_X;
    return ink_match(s, text_ink(f, text, cx - text_length(f, text) / 2, y), colour) > 0.99;
}

bool showing_card(const Shot& s, const char* title)
{
    return showing_centred(s, GameArt::get().secondary, title, INTRO_CARD_TOP, PEACH);
}

// The lost game's picture, where the game-over screen puts it.
bool showing_lose_picture(const Shot& s)
{
    BITMAP* lose = GameArt::get().lose;
    int x0 = (SCREEN_W_PX - lose->w) / 2, y0 = GAME_OVER_TOP, seen = 0, same = 0;
    for (int y = 0; y < lose->h; y += 2)
        for (int x = 0; x < lose->w; x += 2) {
            Rgb p = pixel_of(lose, x, y);
            if (p == Rgb{255, 0, 255}) continue;
            ++seen;
            same += s.at(x0 + x, y0 + y) == p;
        }
    return seen > 0 && same > seen * 95 / 100;
}

// The mark after quota line `row`: how many of its pixels show the colour,
// and whether its top left corner does (a cross's arm; a tick leaves it).
struct Mark {
    int pixels = 0;
    bool corner = false;
};

Mark quota_mark(const Shot& s, int row, Rgb colour)
{
    FONT* f = GameArt::get().secondary;
    int x0 = COUNTER_TEXT_X + text_length(f, "Dead:00/00 Left:00") + QUOTA_MARK_GAP_PX;
    int y0 = counter_line_y(row) + QUOTA_MARK_OFFSET_Y;
    Mark m;
    for (int y = 0; y < QUOTA_MARK_PX + 1; ++y)
        for (int x = 0; x < QUOTA_MARK_PX + 1; ++x) {
            bool lit = s.at(x0 + x, y0 + y) == colour;
            m.pixels += lit;
            if (lit && x < 3 && y < 3) m.corner = true;
        }
    return m;
}

// The first quota line whose counter shows in the colour, or -1.
int row_in_colour(const Shot& s, Rgb colour)
{
    FONT* f = GameArt::get().secondary;
    for (int row = 0; row < 5; ++row)
        if (ink_match(s, text_ink(f, "Dead:", COUNTER_TEXT_X, counter_line_y(row)), colour) > 0.99)
            return row;
    return -1;
}

// The card shows, then goes, and play runs on by itself: the playfield
// changes and no pause stands over it.
void card_then_play(GameRun& game, const char* title)
{
    SCOPED_TRACE(title);
    game.wait_for_shot([&](const Shot& s) { return showing_card(s, title); },
                       std::string("the card \"") + title + "\"", LEVEL_MS);
    Shot first = game.wait_for_shot(in_play, "play after the card");
    const ScreenRect& field = PLAYFIELD_AREA;
    Shot moved = game.wait_for_shot(
        [&](const Shot& s) {
            return showing_pause(s) || differing_pixels(first, s, field.x, field.y, field.w, field.h) > 40;
        },
        "the playfield to change", MOVING_MS);
    EXPECT_FALSE(showing_pause(moved)) << "the card ended in a pause";
}

TEST(WholeGame, CardsGiveWayToPlayThroughABonusLevelToTheNameEntryAndTheTable)
{
    allow_test_time(400);  // three and a half minutes of play by the clock
    GameArt& art = GameArt::get();
    GameRun game;
    setenv("DORVANEL_SEED", "1", 1);
    game.start(AUTOPILOT_GAME);
    unsetenv("DORVANEL_SEED");
    ASSERT_TRUE(wait_for_menu(game));
    game.tap("Return");  // "New Game"

    const Rgb GREEN{0, 255, 0}, RED{255, 0, 0};
    card_then_play(game, "LEVEL 01");
    // A quota met reads without its green: a tick after the line.
    Shot met = game.wait_for_shot([&](const Shot& s) { return row_in_colour(s, GREEN) >= 0; },
                                  "a quota met", LEVEL_MS);
    met.save_png("quota-met");
    Mark tick = quota_mark(met, row_in_colour(met, GREEN), GREEN);
    EXPECT_GE(tick.pixels, 10) << "no mark after the met line";
    EXPECT_FALSE(tick.corner) << "the met line's mark is no tick";
    for (const char* title : {"LEVEL 02", "LEVEL 03", "BONUS LEVEL", "LEVEL 04"})
        card_then_play(game, title);

    // The autopilot misses now: a lost line carries a cross besides its red
    // (a line with one head to spare blinks red too, under its own mark).
    int lost_row = -1;
    Shot lost = game.wait_for_shot(
        [&](const Shot& s) {
            if (showing_pause(s)) game.tap("Right");
            for (int row = 0; row < 5; ++row) {
                FONT* f = GameArt::get().secondary;
                bool red = ink_match(s, text_ink(f, "Dead:", COUNTER_TEXT_X, counter_line_y(row)), RED) > 0.99;
                if (red && quota_mark(s, row, RED).pixels >= 10) {
                    lost_row = row;
                    return true;
                }
            }
            return false;
        },
        "a quota lost, marked", LEVEL_MS);
    lost.save_png("quota-lost");
    ASSERT_GE(lost_row, 0);
    EXPECT_TRUE(quota_mark(lost, lost_row, RED).corner) << "the lost line's mark is no cross";

    // From here the autopilot misses: the level is lost. A machine too busy
    // to run the game for a second pauses it (time away): any key goes on,
    // and play's keys are the autopilot's.
    game.wait_for_shot(
        [&](const Shot& s) {
            if (showing_pause(s)) game.tap("Right");
            return showing_lose_picture(s);
        },
        "the game-over screen", LEVEL_MS);
    game.wait_for_shot(
        [&](const Shot& s) {
            return ink_match(s, text_ink(art.secondary, "You made a highscore! Enter your name:", NAME_PROMPT_X, NAME_PROMPT_Y),
                             PEACH) > 0.99;
        },
        "the name entry");
    game.type_text("Autopilot");
    game.tap("Return");
    leave_table_after_entry(game);
    ASSERT_TRUE(wait_for_menu(game));

    // The row is on disk at once, before the game ends.
    std::string table = read_text(game.dir() + "/high.dat");
    std::istringstream rows(table);
    int row_score = 0;
    std::string name;
    bool found = false;
    while (rows >> row_score && std::getline(rows >> std::ws, name))
        if (name == "Autopilot") { found = true; break; }
    EXPECT_TRUE(found) << table;
    EXPECT_GT(row_score, 450) << "a game that reached the bonus level scored more";

    game.tap("Escape");
    EXPECT_EQ(game.wait_exit(), 0);
}

}  // namespace
