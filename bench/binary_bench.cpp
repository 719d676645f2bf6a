// The figures of `make bench` that need the real game in a window: start-up
// time and peak memory, the pace of ticks and frames over a minute of play
// with the CPU it takes, the CPU of the menu, and the latency from a key
// press to the first frame that shows the skewer moved.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// BENCH_QUICK: a short run of every measurement, for the test suite.
const bool quick = getenv("BENCH_QUICK") != nullptr;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU seconds the process has used (user and system).
double cpu_seconds(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

long peak_memory_kb(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void figure(const char* what, double value, const char* unit, const char* goal)
{
    printf("%-44s %10.2f %-6s (goal: %s)\n", what, value, unit, goal);
}

// From exec to the first frame of the menu on screen, and the peak memory
// of the whole run once the menu music has played a while.
void start_up_figures()
{
    std::vector<double> times;
    long peak = 0;
    const int runs = quick ? 1 : 5;
    for (int run = 0; run < runs; ++run) {
        GameRun game;
        auto start = Clock::now();
        game.start();
        double shown = -1;
        while (shown < 0 && ms_since(start) < 10000) {
            if (showing_menu(game.shot())) shown = ms_since(start);
        }
        game.wait_for_window();
        times.push_back(shown);
        sleep_ms(1500);
        peak = std::max(peak, peak_memory_kb(game.pid()));
        game.tap("Escape");
        game.wait_exit();
    }
    std::sort(times.begin(), times.end());
    figure("start-up to the first menu frame (median)", times[times.size() / 2], "ms", "< 300 ms");
    figure("peak memory (VmHWM, patch set included)", peak / 1024.0, "MB", "< 64 MB");
}

void menu_cpu()
{
    GameRun game;
    game.start();
    game.wait_for_window();
    sleep_ms(1000);
    double cpu0 = cpu_seconds(game.pid());
    const int seconds = quick ? 2 : 10;
    sleep_ms(seconds * 1000);
    double cpu = cpu_seconds(game.pid()) - cpu0;
    figure("CPU in the menu", 100.0 * cpu / seconds, "%", "< 5 % of a core");
    game.tap("Escape");
    game.wait_exit();
}

// Most of a minute of the first bonus level (it runs 60 s): ticks, frames,
// CPU.
void pacing()
{
    GameRun game;
    std::string stats = game.dir() + "/stats.txt";
    setenv("DORVANEL_STATS", stats.c_str(), 1);
    game.start();
    unsetenv("DORVANEL_STATS");
    game.wait_for_window();
    game.hold("Down", 60);
    game.hold("Return", 80);
    sleep_ms(300);
    game.type_text("PLOMBERATZ");
    game.tap("Return");
    sleep_ms(300 + 3500);
    double cpu0 = cpu_seconds(game.pid());
    // 5 s each, the skewer walking to and fro; 55 s stay inside the level's 60.
    const int walks = quick ? 2 : 11;
    for (int i = 0; i < walks; ++i) {
        game.hold(i % 2 ? "Left" : "Right", 2500);
        sleep_ms(2500);
    }
    double cpu = cpu_seconds(game.pid()) - cpu0;
    double played = walks * 5.06;
    game.hold("Escape", 100);
    game.hold("Return", 100);
    game.tap("Escape");
    game.wait_exit();
    std::ifstream in(stats);
    long ticks = 0, frames = 0;
    double seconds = 0;
    in >> ticks >> frames >> seconds;
    figure("tick rate over a minute of play", ticks / seconds, "Hz", "45 Hz");
    figure("tick rate error", 100.0 * (ticks / seconds - 45.0) / 45.0, "%", "about 0");
    figure("ticks dropped (due by the clock, not run)",
           std::max(0.0, std::floor(seconds * 45.0002) - ticks - 1), "ticks", "0");
    figure("frames shown per second in play", frames / seconds, "fps", "the 60 Hz refresh");
    figure("CPU in play", 100.0 * cpu / played, "%", "< 10 % of a core");
}

// Where the skewer stands, from the bottom rows of the window's picture.
int skewer_column(Display* d, BITMAP* skewer_picture)
{
    XImage* strip = XGetImage(d, DefaultRootWindow(d), 230, 466, 300, 3, AllPlanes, ZPixmap);
    if (!strip) return -1;
    int best = -1, best_hits = 0;
    for (int x = 0; x + skewer_picture->w <= 300; ++x) {
        int hits = 0;
        for (int c = 0; c < skewer_picture->w; ++c) {
            Rgb p = pixel_of(skewer_picture, c, skewer_picture->h - 4);  // screen row 466
            if (p == Rgb{255, 0, 255}) continue;
            unsigned long q = XGetPixel(strip, x + c, 0);
            hits += Rgb{static_cast<int>((q >> 16) & 255), static_cast<int>((q >> 8) & 255),
                        static_cast<int>(q & 255)} == p;
        }
        if (hits > best_hits) {
            best_hits = hits;
            best = x;
        }
    }
    XDestroyImage(strip);
    return best;
}

void input_latency()
{
    Display* d = open_virtual_display();
    BITMAP* skewer_picture = GameArt::get().skewer;
    GameRun game;
    game.start();
    game.wait_for_window();
    game.hold("Return", 80);
    sleep_ms(4000);
    std::vector<double> latencies;
    const int presses = quick ? 20 : 100;
    for (int press = 0; press < presses; ++press) {
        const char* key = press % 2 ? "Left" : "Right";
        int before = skewer_column(d, skewer_picture);
        auto start = Clock::now();
        game.send_key(key, true);
        double latency = -1;
        while (ms_since(start) < 500) {
            if (skewer_column(d, skewer_picture) != before) {
                latency = ms_since(start);
                break;
            }
        }
        game.send_key(key, false);
        if (latency >= 0) latencies.push_back(latency);
        sleep_ms(60 + press % 7 * 5);
    }
    game.press_close_button();
    game.wait_exit();
    if (latencies.empty()) {
        printf("no press was seen to move the skewer\n");
        exit(1);
    }
    std::sort(latencies.begin(), latencies.end());
    figure("key to skewer moved on screen, median", latencies[latencies.size() / 2], "ms",
           "<= 40 ms");
    figure("key to skewer moved on screen, worst", latencies.back(), "ms", "<= 40 ms");
    figure("presses seen to move the skewer", static_cast<double>(latencies.size()), "",
           quick ? "20" : "100");
}

}  // namespace

int main()
{
    GameArt::get();
    const char* only = getenv("BENCH_ONLY");  // one measurement: startup, menu, pacing, latency
    auto wanted = [only](const char* name) { return !only || std::string(only) == name; };
    if (wanted("startup")) start_up_figures();
    if (wanted("menu")) menu_cpu();
    if (wanted("pacing")) pacing();
    if (wanted("latency")) input_latency();
    return 0;
}
