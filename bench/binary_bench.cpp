// The figures of `make bench` that need the real game in a window: start-up
// time and peak memory, the pace of ticks and frames over a minute of play,
// the CPU of the menu and of play by thread with the X server's beside it,
// and the latency from a key press to the first frame that shows the skewer
// moved, split into where it goes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// BENCH_QUICK: a short run of every measurement, for the test suite.
const bool quick = getenv("BENCH_QUICK") != nullptr;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double cpu_seconds(int pid)
{
    return stat_cpu_seconds("/proc/" + std::to_string(pid) + "/stat");
}

// The CPU of a process, of each of its threads by the order they were made
// (the library makes its background thread in allegro_init, before its
// timer thread), and of the X server, over a span of time.
struct CpuSnapshot {
    double process = 0, x_server = 0;
    std::map<int, double> threads;  // by thread id
};

CpuSnapshot cpu_snapshot(int pid)
{
    CpuSnapshot s;
    s.process = cpu_seconds(pid);
    s.x_server = cpu_seconds(virtual_display_pid());
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            s.threads[std::stoi(e->d_name)] = stat_cpu_seconds(tasks + "/" + e->d_name + "/stat");
        }
        closedir(dir);
    }
    return s;
}

struct CpuShare {
    double process = 0, main = 0, background = 0, timer = 0, x_server = 0;  // % of a core
};

CpuShare share_between(const CpuSnapshot& a, const CpuSnapshot& b, double seconds)
{
    auto pct = [seconds](double from, double to) { return 100.0 * (to - from) / seconds; };
    CpuShare share;
    share.process = pct(a.process, b.process);
    share.x_server = pct(a.x_server, b.x_server);
    int order = 0;
    for (const auto& t : b.threads) {  // thread ids in the order of making
        auto was = a.threads.find(t.first);
        double used = pct(was == a.threads.end() ? 0 : was->second, t.second);
        (order == 0 ? share.main : order == 1 ? share.background : share.timer) += used;
        ++order;
    }
    return share;
}

CpuShare cpu_share(int pid, int seconds)
{
    CpuSnapshot a = cpu_snapshot(pid);
    sleep_ms(seconds * 1000);
    return share_between(a, cpu_snapshot(pid), seconds);
}

long peak_memory_kb(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// One line of figures; a note starting with a digit, "<" or "=" is a goal.
void figure(const char* what, double value, const char* unit, const char* note)
{
    bool goal = note[0] == '<' || note[0] == '=' || (note[0] >= '0' && note[0] <= '9');
    printf("%-50s %10.2f %-6s%s%s%s\n", what, value, unit, note[0] ? (goal ? "(goal: " : "(") : "",
           note, note[0] ? ")" : "");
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

void print_share(const char* where, const CpuShare& c, const char* goal)
{
    char what[80];
    snprintf(what, sizeof what, "CPU in %s, whole game", where);
    figure(what, c.process, "%", goal);
    snprintf(what, sizeof what, "  main thread");
    figure(what, c.main, "%", "");
    snprintf(what, sizeof what, "  library's background thread");
    figure(what, c.background, "%", "");
    snprintf(what, sizeof what, "  library's timer thread");
    figure(what, c.timer, "%", "");
    snprintf(what, sizeof what, "  the X server, beside it");
    figure(what, c.x_server, "%", "");
}

// The menu with its music mixed into a sound device, then with no device:
// the difference is what mixing costs the background thread.
void menu_cpu()
{
    const int seconds = quick ? 2 : 15;
    CpuShare with_sound, without_sound;
    for (bool sound : {true, false}) {
        GameRun game;
        if (!sound) game.without_sound_device();
        game.start();
        game.wait_for_window();
        sleep_ms(1000);
        (sound ? with_sound : without_sound) = cpu_share(game.pid(), seconds);
        game.tap("Escape");
        game.wait_exit();
    }
    print_share("the menu", with_sound, "<= 4 % of a core");
    figure("  background thread, no sound device", without_sound.background, "%", "");
    figure("  background thread's mixing (the difference)",
           with_sound.background - without_sound.background, "%", "");
}

// What the library's background thread costs by itself: a window, the
// keyboard and the timer, nothing drawn, no sound. It wakes every 1 ms and
// every 10 ms reads X input and waits for the X server's reply (Allegro 4.4,
// src/unix/uthreads.c and src/x/xwin.c).
void library_floor()
{
    const int seconds = quick ? 2 : 10;
    pid_t child = fork();
    if (child == 0) {
        set_uformat(U_ASCII);
        if (allegro_init() != 0) _exit(1);
        set_color_depth(32);
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) _exit(1);
        install_timer();
        install_keyboard();
        sleep(static_cast<unsigned>(seconds + 3));
        _exit(0);
    }
    sleep_ms(1500);
    CpuShare floor = cpu_share(child, seconds);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    figure("  background thread of an idle Allegro window", floor.background, "%",
           "the library's floor");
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
    CpuSnapshot before = cpu_snapshot(game.pid());
    auto t0 = Clock::now();
    // 5 s each, the skewer walking to and fro; 55 s stay inside the level's 60.
    const int walks = quick ? 2 : 11;
    for (int i = 0; i < walks; ++i) {
        game.hold(i % 2 ? "Left" : "Right", 2500);
        sleep_ms(2500);
    }
    CpuSnapshot after = cpu_snapshot(game.pid());
    double played = ms_since(t0) / 1000.0;
    game.hold("Escape", 100);
    game.hold("Return", 100);
    game.tap("Escape");
    game.wait_exit();
    std::ifstream in(stats);
    long ticks = 0, frames = 0;
    double seconds = 0;
    in >> ticks >> frames >> seconds;
    // n ticks run over `seconds` from the first to the last: n - 1 periods.
    double rate = (ticks - 1) / seconds;
    figure("tick rate over a minute of play", rate, "Hz", "45.00 Hz");
    figure("tick rate error", 100.0 * (rate - 45.0002) / 45.0002, "%", "= about 0");
    figure("ticks dropped (due by the clock, not run)",
           std::max(0.0, std::floor(seconds * 45.0002) + 1 - ticks), "ticks", "0");
    figure("frames shown per second in play", frames / seconds, "fps", "one per batch of ticks");
    print_share("play", share_between(before, after, played), "<= 7 % of a core");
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

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// From the press sent to the skewer seen moved; the game's own record of
// each press (DORVANEL_STATS, same monotonic clock) splits the time into
// the X server, the library's input thread, the wait for our tick, and our
// drawing and flip.
void input_latency()
{
    Display* d = open_virtual_display();
    BITMAP* skewer_picture = GameArt::get().skewer;
    GameRun game;
    std::string stats = game.dir() + "/stats.txt";
    setenv("DORVANEL_STATS", stats.c_str(), 1);
    game.start();
    unsetenv("DORVANEL_STATS");
    game.wait_for_window();
    game.hold("Return", 80);
    sleep_ms(4000);
    struct Sent { int64_t sent_ns, delivered_ns; double seen_ms; };
    std::vector<Sent> sent;
    std::vector<double> latencies;
    const int presses = quick ? 20 : 100;
    for (int press = 0; press < presses; ++press) {
        const char* key = press % 2 ? "Left" : "Right";
        int before = skewer_column(d, skewer_picture);
        auto start = Clock::now();
        int64_t sent_ns = now_ns();
        game.send_key(key, true);
        XSync(d, False);  // the X server has handled the press and passed it on
        int64_t delivered_ns = now_ns();
        double latency = -1;
        while (ms_since(start) < 500) {
            if (skewer_column(d, skewer_picture) != before) {
                latency = ms_since(start);
                break;
            }
        }
        game.send_key(key, false);
        if (latency >= 0) latencies.push_back(latency);
        sent.push_back({sent_ns, delivered_ns, latency});
        sleep_ms(60 + press % 7 * 5);
    }
    game.press_close_button();
    game.wait_exit();
    if (latencies.empty()) {
        printf("no press was seen to move the skewer\n");
        exit(1);
    }
    figure("key to skewer moved on screen, median", median(latencies), "ms", "<= 25 ms");
    figure("key to skewer moved on screen, worst", worst(latencies), "ms", "<= 35 ms");
    figure("presses seen to move the skewer", static_cast<double>(latencies.size()), "",
           quick ? "20" : "100");

    // Each press the game recorded, with the last press sent before it.
    std::ifstream in(stats);
    std::string word;
    std::vector<double> x_server, input_thread, to_tick, draw_flip, to_seen;
    while (in >> word) {
        if (word != "press") continue;
        long long key_ns = 0, tick_ns = 0, shown_ns = 0;
        in >> key_ns >> tick_ns >> shown_ns;
        const Sent* s = nullptr;
        for (const Sent& candidate : sent)
            if (candidate.sent_ns <= key_ns) s = &candidate;
        if (!s || s->seen_ms < 0) continue;
        auto ms = [](int64_t from, int64_t to) { return (to - from) / 1e6; };
        x_server.push_back(ms(s->sent_ns, s->delivered_ns));
        input_thread.push_back(ms(s->delivered_ns, key_ns));
        to_tick.push_back(ms(key_ns, tick_ns));
        draw_flip.push_back(ms(tick_ns, shown_ns));
        to_seen.push_back(s->seen_ms - ms(s->sent_ns, shown_ns));
    }
    struct Part { const char* what; const std::vector<double>& v; const char* whose; };
    Part parts[] = {
        {"  X server passes the press on", x_server, "X server"},
        {"  library's input thread takes it", input_thread, "library, polls every 10 ms"},
        {"  until our next tick reads key[]", to_tick, "ours: one tick, 22 ms"},
        {"  our frame drawn and shown", draw_flip, "ours"},
        {"  the bench sees it on screen", to_seen, "measuring"},
    };
    char what[80];
    for (const Part& p : parts) {
        snprintf(what, sizeof what, "%s, median", p.what);
        figure(what, median(p.v), "ms", p.whose);
        snprintf(what, sizeof what, "%s, worst", p.what);
        figure(what, worst(p.v), "ms", "");
    }
    figure("  presses the game recorded", static_cast<double>(to_tick.size()), "", "");
}

}  // namespace

int main()
{
    GameArt::get();
    const char* only = getenv("BENCH_ONLY");  // one measurement: startup, menu, pacing, latency
    auto wanted = [only](const char* name) { return !only || std::string(only) == name; };
    if (wanted("startup")) start_up_figures();
    if (wanted("menu")) {
        menu_cpu();
        library_floor();
    }
    if (wanted("pacing")) pacing();
    if (wanted("latency")) input_latency();
    return 0;
}
