// The game's own drawing on real video pages in a window of the virtual X
// server: the pace of flips and the smart bomb's white flash.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "rules/world.h"
#include "flow/game_flow.h"
#include "platform/pacing.h"
#include "platform/present.h"
#include "platform/screen.h"
#include "screens/look.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "screens/cards.h"
#include "screens/credits.h"
#include "screens/main_menu.h"
#include "rules/draws.h"
#include "rules/level_flow.h"
#include "rules/tick.h"
#include "rules/level_table.h"
#include "screens/play_screen.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "allocation_count.h"
#include "virtual_display.h"

namespace {

class VideoPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        x = open_virtual_display();
        set_uformat(U_ASCII);
        ASSERT_EQ(allegro_init(), 0);
        set_color_depth(32);
        ASSERT_TRUE(open_window());
        install_timer();
        install_refresh_pace();
        set_window_title("video pages");
        make_colours();
        create_video_pages();
        hand_play_columns_to_presenting();
        font_secondary = font;
        font_secondary_h = text_height(font);
        img_muzzleflash = create_bitmap(10, 16);
        playfield_buffer = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
        playfield_backdrop = create_bitmap(PLAYFIELD_W, PLAYFIELD_H);
        clear_to_color(playfield_backdrop, makecol(20, 20, 60));
        panel_top = create_bitmap(200, 45);
        panel_kinds = create_bitmap(200, 240);
        clear_to_color(panel_top, col_black);
        clear_to_color(panel_kinds, col_black);
        panel_kinds_y = 65;
        name_kinds();
        for (int i = 0; i < KIND_COUNT; ++i) {
            KindPictures& k = kind_pictures[i];
            k.image = create_bitmap(36, 40);
            k.image_alt = create_bitmap(36, 40);
            clear_to_color(k.image, makecol(200, 80, 40));
            kinds[i].w = 36;
            kinds[i].h = 40;
        }
        img_background = create_bitmap(640, 480);
        clear_to_color(img_background, makecol(30, 60, 90));
        img_skewer = create_bitmap(40, 150);
        img_gun = create_bitmap(40, 60);
        clear_to_color(img_skewer, makecol(150, 150, 150));
        skewer_sizes = SkewerSizes{40, 150, 40, 60};
        build_level_table();
        world = World{};
        start_level(0);
        for (int i = 0; i < 100 && !window; ++i) {
            sleep_ms(20);
            window = find_window(x, "video pages");
        }
        ASSERT_NE(window, 0u);
    }
    static Display* x;
    static Window window;
};

Display* VideoPages::x = nullptr;
Window VideoPages::window = 0;

TEST_F(VideoPages, FlipsKeepToTheDisplayRefresh)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) flip_page();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 1.5);
}

// How long the centre of the playfield shows white in the window, watched
// from a connection of its own while the main thread draws.
class WhiteWatch {
public:
    // Returns once the watch has looked at the field a first time.
    explicit WhiteWatch(Window window) : window_(window)
    {
        thread_ = std::thread([this] { watch(); });
        while (!watching_) std::this_thread::yield();
    }
    // Milliseconds from the first white seen to the first colour after it;
    // -1 if the white neither came and went within three seconds.
    double result()
    {
        thread_.join();
        return white_ms_;
    }

private:
    void watch()
    {
        Display* d = XOpenDisplay(nullptr);
        using Clock = std::chrono::steady_clock;
        Clock::time_point white_from, give_up = Clock::now() + std::chrono::seconds(3);
        bool white = false, ended = false;
        while (!ended && Clock::now() < give_up) {
            bool now_white = window_pixel(d, window_, PLAYFIELD_X + 150, PLAYFIELD_Y + 100) == 0xffffffu;
            if (now_white && !white) white_from = Clock::now();
            if (!now_white && white) {
                white_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - white_from).count();
                ended = true;
            }
            white = now_white;
            watching_ = true;
        }
        watching_ = true;
        XCloseDisplay(d);
    }
    Window window_;
    double white_ms_ = -1;
    std::atomic<bool> watching_{false};
    std::thread thread_;
};

// Waits, with a deadline, until the window's pixel is white or is not.
bool wait_for_window_pixel(Display* d, Window w, int px, int py, bool white)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((window_pixel(d, w, px, py) == 0xffffffu) != white) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sleep_ms(1);
    }
    return true;
}

TEST_F(VideoPages, SmartBombFlashWhitensFourShownFrames)
{
    draw_play_screen();
    draw_play_screen();
    const int cx = PLAYFIELD_X + 150, cy = PLAYFIELD_Y + 100;
    EXPECT_NE(window_pixel(x, window, cx, cy), 0xffffffu);
    bomb_flash = BOMB_FLASH_FRAMES;
    int white = 0;
    for (int frame = 0; frame < 6; ++frame) {
        draw_play_screen();
        // The window shows the frame just presented (the page not drawn on next).
        BITMAP* shown = (draw_page == page_a) ? page_b : page_a;
        bool page_white = getpixel(shown, cx, cy) == col_white;
        ASSERT_TRUE(wait_for_window_pixel(x, window, cx, cy, page_white)) << "frame " << frame << " never showed";
        bool is_white = window_pixel(x, window, cx, cy) == 0xffffffu;
        white += is_white;
        if (frame >= 4) {
            EXPECT_FALSE(is_white) << frame;
        }
    }
    EXPECT_EQ(white, 4);
    EXPECT_EQ(bomb_flash, 0);
}

// Play shows a frame as soon as its ticks have run; the four white frames
// still stay on screen 80 ms or more, even drawn back to back.
TEST_F(VideoPages, SmartBombFlashStaysOnScreenFor80ms)
{
    draw_play_screen();
    draw_play_screen();
    WhiteWatch watch(window);
    bomb_flash = BOMB_FLASH_FRAMES;
    int frames = 0;
    while (bomb_flash > 0) {
        draw_play_screen();
        ++frames;
    }
    draw_play_screen();
    double white_ms = watch.result();
    EXPECT_EQ(frames, BOMB_FLASH_FRAMES);
    EXPECT_GE(white_ms, 80.0) << "the flash was seen for " << white_ms << " ms";
    EXPECT_LT(white_ms, 1000.0);
}

// The play loop's wait: it wakes within a millisecond or two of each count
// of the timer, and misses none.
TEST_F(VideoPages, PlayLoopWakesOnEachTick)
{
    static std::atomic<int64_t> counted_ns{0};
    static std::atomic<int> counts{0};
    struct Timer {
        static void count()
        {
            counted_ns = monotonic_ns();
            counts++;
        }
    };
    counts = 0;
    install_int_ex(Timer::count, BPS_TO_TIMER(TICKS_PER_SECOND));
    TickPhase phase;
    start_tick_phase(phase, TICK_NS);
    std::vector<double> late_ms;
    while (late_ms.size() < 90) {
        wait_for_count(phase, counts);
        if (counts <= 0) continue;  // gave up waiting: look again
        late_ms.push_back((monotonic_ns() - counted_ns) / 1e6);
        while (counts > 0) counts--;  // the due ticks run
    }
    remove_int(Timer::count);
    std::sort(late_ms.begin(), late_ms.end());
    EXPECT_LT(late_ms[late_ms.size() / 2], 1.0);
    EXPECT_LT(late_ms[late_ms.size() * 9 / 10], 5.0);
}

// The library's thread raises the flag; the screen on show takes it once
// and redraws its static layout on both pages.
TEST_F(VideoPages, RegainingTheDisplayRedrawsTheStaticLayoutOfTheScreenItIsOn)
{
    img_title = create_bitmap(100, 50);
    clear_to_color(img_title, makecol(250, 200, 0));
    EXPECT_FALSE(take_switch_in());  // nothing is pending yet
    on_switch_in();
    EXPECT_TRUE(take_switch_in());
    EXPECT_FALSE(take_switch_in());
    struct Case { void (*redraw)(); bool playing; } cases[] = {
        {draw_play_frame, true}, {draw_menu_backdrop, false},
    };
    for (const Case& c : cases) {
        clear_to_color(page_a, col_black);
        clear_to_color(page_b, col_black);
        c.redraw();
        for (BITMAP* page : {page_a, page_b}) {
            EXPECT_EQ(getpixel(page, 600, 300), makecol(30, 60, 90)) << c.playing;
            if (c.playing) {
                EXPECT_EQ(getpixel(page, 228, 8), col_white);
                EXPECT_EQ(getpixel(page, 229, 9), makecol(195, 195, 195));
                for (int i = 0; i < 2; ++i) {  // one icon per kind, 42 px apart from y 70
                    EXPECT_EQ(getpixel(page, 9 + 10, 70 + 42 * i + 10), makecol(200, 80, 40));
                }
            } else {
                EXPECT_EQ(getpixel(page, 320, 10), makecol(250, 200, 0));
            }
        }
    }
}

TEST_F(VideoPages, CreditsShowANameWithAPercentSignAsWritten)
{
    const char* name = "50%s%d%%";
    snprintf(kinds[BIMBOM_KIND].name, KIND_NAME_SIZE, "%s", name);
    CreditsRoll roll;
    start_credits_roll(roll, 640);
    roll.x = 300;
    roll.moving = false;
    draw_credits_frame(roll);
    // The ink of the name as written, centred under the picture.
    int w = text_length(font, name), h = text_height(font);
    BITMAP* expected = create_bitmap(w, h);
    clear_to_color(expected, col_black);
    textout_ex(expected, font, name, 0, 0, col_white, -1);
    int left = roll.x + roll.picture->w / 2 - w / 2, top = roll.y + roll.picture->h + 10;
    int ink = 0, matching = 0;
    auto count_matching = [&] {
        ink = matching = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (getpixel(expected, x, y) != col_white) continue;
                ++ink;
                matching += window_pixel(this->x, window, left + x, top + y) == 0xffffffu;
            }
        return matching == ink;
    };
    // The window shows the frame once the X server has taken it: watched
    // for, with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!count_matching() && std::chrono::steady_clock::now() < deadline)
        sleep_ms(5);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(matching, ink);
    destroy_bitmap(expected);
}

// A head renamed to 21 wide letters: its name, far wider than the strip
// erased around the rolling picture, is gone from both pages once its
// character has rolled on.
TEST_F(VideoPages, CreditsLeaveNothingOfAWideNameBehind)
{
    char saved[KIND_NAME_SIZE];
    snprintf(saved, sizeof saved, "%s", kinds[BIMBOM_KIND].name);
    snprintf(kinds[BIMBOM_KIND].name, KIND_NAME_SIZE, "%s", std::string(21, 'W').c_str());
    img_win = create_bitmap(200, 100);
    clear_to_color(img_win, makecol(255, 0, 255));
    draw_credits_backdrop();
    CreditsRoll roll;
    start_credits_roll(roll, 640);
    bool shown = false;
    int frames_after = 0;
    while (frames_after < 4) {  // two more frames on each page after the next comes on
        for (int t = 0; t < 2; ++t) advance_credits_roll(roll, 640, false);
        draw_credits_frame(roll);
        shown = shown || !roll.moving;
        if (roll.k == 1) ++frames_after;
    }
    ASSERT_TRUE(shown);
    const int top = CREDIT_Y + kind_pictures[BIMBOM_KIND].image->h + 10;
    for (BITMAP* page : {page_a, page_b}) {
        int left_behind = 0;
        for (int y = top; y < top + font_secondary_h; ++y)
            for (int x = 0; x < 640; ++x) left_behind += getpixel(page, x, y) == col_white;
        EXPECT_EQ(left_behind, 0) << (page == page_a ? "page a" : "page b");
    }
    snprintf(kinds[BIMBOM_KIND].name, KIND_NAME_SIZE, "%s", saved);
    destroy_bitmap(img_win);
    img_win = nullptr;
}

// The intro card holds 3.5 s and the won message 1.5 s by the clock, while
// other threads keep every core busy.
TEST_F(VideoPages, IntroCardAndWonMessageHoldTheirTimeOnABusyMachine)
{
    font_primary = font;
    font_primary_h = text_height(font);
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&stop] {
            volatile unsigned long spin = 0;
            while (!stop) ++spin;
        });
    struct Case { const char* screen; void (*show)(); int ms; } cases[] = {
        {"card", show_level_card, INTRO_CARD_MS}, {"won", show_won_message, WON_MESSAGE_MS}};
    for (const Case& c : cases) {
        draw_play_screen();  // the page and the refresh in step, as in play
        auto start = std::chrono::steady_clock::now();
        c.show();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                              - start).count();
        printf("%s held %.1f ms for %d ms\n", c.screen, ms, c.ms);
        // The frame before the hold waits for the next refresh (16.7 ms at most).
        EXPECT_GE(ms, c.ms);
        EXPECT_LE(ms, c.ms + 50) << c.screen;
    }
    stop = true;
    for (std::thread& t : load) t.join();
}

// The library calls the timer and the display switch from threads of its
// own; these run the same calls from other threads while the main thread
// plays and draws, for ThreadSanitizer to watch.
TEST_F(VideoPages, TimerAndDisplaySwitchFromOtherThreadsLoseNothing)
{
    tick_counter = 0;
    std::atomic<bool> stop{false};
    constexpr int TICKS = 20000;
    std::thread timer([] {
        for (int i = 0; i < TICKS; ++i) timer_tick();
    });
    std::thread switcher([&stop] {
        while (!stop) {
            on_switch_in();
            std::this_thread::yield();
        }
    });
    // Every count is run: a lost one leaves the loop short at its deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int run = 0;
    while (run < TICKS && std::chrono::steady_clock::now() < deadline) {
        while (tick_counter > 0) {
            --tick_counter;
            ++run;
        }
        if (take_switch_in())
            draw_play_frame();
        draw_play_screen();
    }
    timer.join();
    stop = true;
    switcher.join();
    EXPECT_EQ(run, TICKS) << "ticks lost";
    EXPECT_EQ(tick_counter, 0);
}

#if ALLOCATION_COUNT
TEST_F(VideoPages, TicksAndFramesOfPlayAllocateNothing)
{
    seed_draws(3);
    start_level(0);
    for (int r = 0; r < world.current_level.row_count; ++r) world.current_level.rows[r].left = 999;
    draw_play_screen();
    PlayCommands keys{};
    keys.fire = true;
    long before = count_allocations(true), xlib_before = count_xlib_allocations();
    for (int frame = 0; frame < 100; ++frame) {
        for (int t = 0; t < 40; ++t) {
            keys.right = (t / 20) % 2 == 0;
            keys.left = !keys.right;
            const TickEvents& events = run_logic_tick(keys);
            ASSERT_EQ(play_end_of(events), -1);
        }
        draw_play_screen();
    }
    long after = count_allocations(false);
    EXPECT_EQ(after - before, 0);
    printf("allocations over 4000 ticks and 100 frames: %ld of ours, %ld by Xlib in the flips\n",
           after - before, count_xlib_allocations() - xlib_before);
}
#endif

}  // namespace

// A flip sends only what differs from the page on screen: nothing for a
// page drawn the same, one label's rectangle for a label that changed, and
// separate rectangles for changes in the panels and in the playfield.
TEST_F(VideoPages, AFlipSendsOnlyTheRectanglesThatChanged)
{
    clear_to_color(page_a, makecol(30, 60, 90));
    clear_to_color(page_b, makecol(30, 60, 90));
    flip_page_on_tick();
    flip_page_on_tick();
    EXPECT_EQ(last_presented_pixels(), 0);
    struct Case { const char* what; ScreenRect changed[2]; int count; long pixels; } cases[] = {
        {"a menu label", {{250, 238, 120, 21}}, 1, 120L * 21},
        {"the score panel and the field",
         {{SCORE_PANEL.x + 7, SCORE_PANEL.y + 4, 80, 14}, {PLAYFIELD_AREA.x + 50, 300, 36, 40}},
         2, 80L * 14 + 36L * 40},
    };
    for (const Case& c : cases) {
        for (int page = 0; page < 2; ++page) {  // the change on both pages in turn
            for (int i = 0; i < c.count; ++i) {
                const ScreenRect& r = c.changed[i];
                rectfill(draw_page, r.x, r.y, r.right(), r.bottom(), makecol(250, 200, page * 100));
            }
            flip_page_on_tick();
            EXPECT_EQ(last_presented_pixels(), c.pixels) << c.what;
            const ScreenRect& r = c.changed[c.count - 1];
            EXPECT_EQ(window_pixel(x, window, r.x + r.w / 2, r.y + r.h / 2),
                      page == 0 ? 0xfac800u : 0xfac864u)
                << c.what;
        }
        for (int page = 0; page < 2; ++page) {
            clear_to_color(draw_page, makecol(30, 60, 90));
            flip_page_on_tick();
        }
    }
}

// The menu's frames compare only its item area: a change elsewhere is not
// looked for, unless the backdrop was drawn anew on both pages, after which
// both are compared whole once.
TEST_F(VideoPages, AFlipWithinAnAreaLooksElsewhereOnlyAfterANewBackdrop)
{
    for (int i = 0; i < 4; ++i) {  // whole flips, then frames of the area with nothing new
        clear_to_color(draw_page, makecol(30, 60, 90));
        if (i < 2) flip_page(); else flip_page(MENU_ITEMS_AREA);
    }
    const ScreenRect label{MENU_LABEL_X, MENU_LABEL_Y, 120, 21};
    const ScreenRect outside{20, 20, 50, 30};  // left of the item area
    rectfill(draw_page, label.x, label.y, label.right(), label.bottom(), makecol(250, 200, 0));
    rectfill(draw_page, outside.x, outside.y, outside.right(), outside.bottom(), col_white);
    flip_page(MENU_ITEMS_AREA);
    EXPECT_EQ(last_presented_pixels(), label.w * label.h);
    EXPECT_EQ(window_pixel(x, window, outside.x + 5, outside.y + 5), 0x1e3c5au);

    draw_play_frame();  // both pages anew, the frame outside the item area
    const int frame_x = PLAYFIELD_FRAME_OUTER.x, frame_y = 100;
    for (int i = 0; i < 3; ++i) {
        flip_page(MENU_ITEMS_AREA);
        if (i == 0)
            EXPECT_GT(last_presented_pixels(), 10000) << "the new backdrop is sent";
        else
            EXPECT_EQ(last_presented_pixels(), 0) << "frame " << i << " after the backdrop";
        EXPECT_EQ(window_pixel(x, window, frame_x, frame_y), 0xffffffu) << "frame " << i;
    }
}
