// The figures of `make bench` that need the real game in a window: start-up
// time and peak memory, the pace of ticks and frames over a minute of play,
// the CPU of the menu and of play by thread with the X server's beside it,
// the same at each whole scale on a desktop of today's size beside a peer
// game on the same library, and the latency from a key press to the first
// frame that shows the skewer moved, split into where it goes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"
#include "platform/present.h"
#include "platform/resample.h"
#include "keyboard.h"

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

CpuSnapshot cpu_snapshot(int pid, int x_server_pid = virtual_display_pid())
{
    CpuSnapshot s;
    s.process = cpu_seconds(pid);
    s.x_server = cpu_seconds(x_server_pid);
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

// A desktop of today's size for the figures at each scale: an X server of
// its own, 3840x2160 at 24 bits unless asked otherwise, with the game's
// window in its top left corner (no window manager runs).
class Desktop {
public:
    explicit Desktop(int w = 3840, int h = 2160) : w_(w), h_(h)
    {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') name_ += c;
        close(fds[0]);
        name_ = ":" + name_;
        display_ = name_.size() > 1 ? XOpenDisplay(name_.c_str()) : nullptr;
        if (!display_) throw std::runtime_error("cannot start the desktop's X server");
        keys_without_repeat(display_);
    }
    ~Desktop()
    {
        XCloseDisplay(display_);
        end_server(pid_, SIGTERM);
    }
    Display* display() const { return display_; }
    int pid() const { return pid_; }

    // Starts a program of a run on this desktop, with more of the environment.
    void start(GameRun& run, const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& env)
    {
        std::string harness_display = getenv("DISPLAY");
        setenv("DISPLAY", name_.c_str(), 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        run.start(program, args);
        for (const auto& e : env) unsetenv(e.first.c_str());
        setenv("DISPLAY", harness_display.c_str(), 1);
    }

    // Waits for a program's window by its title; false when the time is up.
    bool wait_for_window(const char* title)
    {
        top_ = 0;
        wait_until([&] { return (top_ = find_window(display_, title)) != 0 && size().first > 0; });
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        drawing_ = top_;
        if (top_ && XQueryTree(display_, top_, &root, &parent, &children, &count) && count)
            drawing_ = children[0];
        if (children) XFree(children);
        return top_ != 0;
    }

    // The window's width and height in pixels.
    std::pair<int, int> size()
    {
        XErrorTrap trap(display_);
        XWindowAttributes a;
        if (!top_ || !XGetWindowAttributes(display_, top_, &a) || trap.caught()) return {0, 0};
        return {a.width, a.height};
    }
    // Where the picture lies in the window: filling it when it covers the
    // desktop (full screen), else at the largest whole scale.
    ScreenRect placed()
    {
        auto [w, h] = size();
        return picture_layout(w, h, w == w_ && h == h_);
    }
    // The whole scale the window shows the 640x480 picture at, 0 for none.
    int scale()
    {
        ScreenRect r = placed();
        return r.w % 640 == 0 && r.h == r.w * 3 / 4 ? r.w / 640 : 0;
    }

    // The window's picture at 640x480: each pixel read at its centre.
    Shot shot()
    {
        ScreenRect r = placed();
        Shot s;
        s.w = 640;
        s.h = 480;
        s.pixels.resize(640 * 480);
        XErrorTrap trap(display_);
        XImage* image = XGetImage(display_, top_, r.x, r.y, static_cast<unsigned>(r.w),
                                  static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
        if (!image) return s;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                unsigned long p = XGetPixel(image, centre_pixel(x, 640, r.w), centre_pixel(y, 480, r.h));
                s.pixels[static_cast<size_t>(y * 640 + x)] = {static_cast<int>((p >> 16) & 255),
                                                              static_cast<int>((p >> 8) & 255),
                                                              static_cast<int>(p & 255)};
            }
        XDestroyImage(image);
        return s;
    }
    bool wait_for_shot(const std::function<bool(const Shot&)>& holds)
    {
        return wait_until([&] { return holds(shot()); });
    }

    // Presses or releases a key in the window, as the keyboard does.
    void key(const char* name, bool press)
    {
        if (press) focus_holder(display_, drawing_);
        fake_key(display_, key_code(display_, name), false, press);
    }
    void hold(const char* name, int ms)
    {
        key(name, true);
        sleep_ms(ms);
        key(name, false);
    }

    // Where the skewer stands, from the window's row 466 (the skewer's
    // fourth row from the bottom), sampled a pixel a block.
    int skewer_column(BITMAP* skewer_picture)
    {
        ScreenRect r = placed();
        const int left = centre_pixel(230, 640, r.w);
        XImage* strip = XGetImage(display_, top_, r.x + left, r.y + centre_pixel(466, 480, r.h),
                                  static_cast<unsigned>(centre_pixel(529, 640, r.w) - left + 1), 1,
                                  AllPlanes, ZPixmap);
        if (!strip) return -1;
        int best = -1, best_hits = 0;
        for (int x = 0; x + skewer_picture->w <= 300; ++x) {
            int hits = 0;
            for (int c = 0; c < skewer_picture->w; ++c) {
                Rgb p = pixel_of(skewer_picture, c, skewer_picture->h - 4);
                if (p == Rgb{255, 0, 255}) continue;
                unsigned long q = XGetPixel(strip, centre_pixel(230 + x + c, 640, r.w) - left, 0);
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

private:
    int w_, h_;
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
    Window top_ = 0, drawing_ = 0;
};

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

// The game at a whole scale on the 3840x2160 desktop, or at fill: full
// screen on a 1920x1080 desktop (kept in its settings, as a player has it).
std::unique_ptr<Desktop> start_at(GameRun& game, int scale,
                                  std::vector<std::pair<std::string, std::string>> env)
{
    std::unique_ptr<Desktop> desktop;
    if (scale == FILL_SCALE) {
        desktop = std::make_unique<Desktop>(1920, 1080);
        std::string folder = game.dir() + "/home/.config";
        mkdir(folder.c_str(), 0700);
        mkdir((folder + "/dorvanel").c_str(), 0700);
        std::ofstream(folder + "/dorvanel/settings.ini") << "scale=fill\ndisplay=fullscreen\n";
    } else {
        desktop = std::make_unique<Desktop>();
        env.push_back({"DORVANEL_SCALE", std::to_string(scale)});
    }
    desktop->start(game, GAME_DIR "/dorvanel", {}, env);
    return desktop;
}

std::string scale_name(int scale)
{
    return scale == FILL_SCALE ? "fill" : std::to_string(scale) + "x";
}

// From the press sent to the skewer seen moved; the game's own record of
// each press (DORVANEL_STATS, same monotonic clock) splits the time into
// the X server, the library's input thread, the wait for our tick, and our
// drawing and flip.
void input_latency(int scale)
{
    BITMAP* skewer_picture = GameArt::get().skewer;
    GameRun game;
    std::string stats = game.dir() + "/stats.txt";
    std::unique_ptr<Desktop> started = start_at(game, scale, {{"DORVANEL_STATS", stats}});
    Desktop& desktop = *started;
    if (!desktop.wait_for_window("Dorvanel!") || !desktop.wait_for_shot(showing_menu)) {
        printf("no menu at %s\n", scale_name(scale).c_str());
        exit(1);
    }
    desktop.hold("Return", 80);
    desktop.wait_for_shot(in_play);
    struct Sent { int64_t sent_ns, delivered_ns; double seen_ms; };
    std::vector<Sent> sent;
    std::vector<double> latencies;
    const int presses = quick ? 20 : 100;
    for (int press = 0; press < presses; ++press) {
        const char* key = press % 2 ? "Left" : "Right";
        int before = desktop.skewer_column(skewer_picture);
        auto start = Clock::now();
        int64_t sent_ns = now_ns();
        desktop.key(key, true);  // returns once the X server has passed it on
        int64_t delivered_ns = now_ns();
        double latency = -1;
        while (ms_since(start) < 500) {
            if (desktop.skewer_column(skewer_picture) != before) {
                latency = ms_since(start);
                break;
            }
        }
        desktop.key(key, false);
        if (latency >= 0) latencies.push_back(latency);
        sent.push_back({sent_ns, delivered_ns, latency});
        sleep_ms(60 + press % 7 * 5);
    }
    ScreenRect shown = desktop.placed();
    // The game records the presses when its play ends: Esc, the game-over
    // screen, Enter, the menu, Esc.
    desktop.hold("Escape", 100);
    desktop.wait_for_shot(showing_game_over);
    desktop.hold("Return", 100);
    desktop.wait_for_shot(showing_menu);
    desktop.hold("Escape", 100);
    game.wait_exit();
    if (latencies.empty()) {
        printf("no press was seen to move the skewer\n");
        exit(1);
    }
    char what[80];
    snprintf(what, sizeof what, "key to skewer moved at %s (shown %dx%d), median",
             scale_name(scale).c_str(), shown.w, shown.h);
    figure(what, median(latencies), "ms", "<= 25 ms");
    snprintf(what, sizeof what, "key to skewer moved at %s (shown %dx%d), worst",
             scale_name(scale).c_str(), shown.w, shown.h);
    figure(what, worst(latencies), "ms", "<= 35 ms");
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
    for (const Part& p : parts) {
        snprintf(what, sizeof what, "%s, median", p.what);
        figure(what, median(p.v), "ms", p.whose);
        snprintf(what, sizeof what, "%s, worst", p.what);
        figure(what, worst(p.v), "ms", "");
    }
    figure("  presses the game recorded", static_cast<double>(to_tick.size()), "", "");
}

// What a program and the X server it feeds use, in % of a core, while the
// walk (or nothing) goes on for the given time.
struct Cost {
    double program = 0, x_server = 0;
};

Cost cost_over(Desktop& desktop, int pid, int seconds, const std::function<void()>& step = nullptr)
{
    CpuSnapshot before = cpu_snapshot(pid, desktop.pid());
    auto start = Clock::now();
    while (ms_since(start) < seconds * 1000.0) {
        if (step)
            step();
        else
            sleep_ms(100);
    }
    CpuShare c = share_between(before, cpu_snapshot(pid, desktop.pid()), ms_since(start) / 1000);
    return {c.process, c.x_server};
}

struct ScaleRow {
    int asked = 0, w = 0, h = 0;
    ScreenRect shown{0, 0, 0, 0};
    bool menu_seen = false;
    Cost menu, play;
    bool played = false;
};

// The game at one scale: the menu standing, then the first level with the
// skewer walking to and fro (seed 77, the same game at every scale).
ScaleRow scale_costs(int scale, int seconds)
{
    ScaleRow row;
    row.asked = scale;
    GameRun game;
    std::unique_ptr<Desktop> started = start_at(game, scale, {{"DORVANEL_SEED", "77"}});
    Desktop& desktop = *started;
    if (!desktop.wait_for_window("Dorvanel!") || !desktop.wait_for_shot(showing_menu)) return row;
    std::tie(row.w, row.h) = desktop.size();
    row.shown = desktop.placed();
    row.menu_seen = true;
    sleep_ms(1000);
    row.menu = cost_over(desktop, game.pid(), seconds);
    desktop.hold("Return", 80);
    row.played = desktop.wait_for_shot(in_play);
    int walk = 0;
    row.play = cost_over(desktop, game.pid(), seconds,
                         [&] { desktop.hold(walk++ % 2 ? "Left" : "Right", 500); });
    row.played = row.played && in_play(desktop.shot());  // still playing at the end
    return row;
}

// Debian's kball at its title screen, in a window at our colour depth: a
// peer on the same library, measured the same way.
bool peer_cost(int seconds, Cost& cost)
{
    const char* kball = "/usr/games/kball";
    if (access(kball, X_OK) != 0) return false;
    Desktop desktop;
    GameRun run;
    desktop.start(run, kball, {"-w", "-bpp32"}, {});
    if (!desktop.wait_for_window("KBall")) return false;
    sleep_ms(quick ? 1000 : 3000);  // past its start-up, on the title screen
    cost = cost_over(desktop, run.pid(), seconds);
    return true;
}

// The cost of presenting at each whole scale, in the menu and in play,
// beside kball's, each on a 3840x2160 desktop of its own, in one run.
void scale_table()
{
    const int seconds = quick ? 1 : 10;
    Cost peer;
    bool have_peer = peer_cost(seconds, peer);
    std::vector<ScaleRow> rows;
    // The suite's short run measures 2x alone, every step of the table once.
    for (int scale = quick ? 2 : 1; scale <= (quick ? 2 : 4); ++scale)
        rows.push_back(scale_costs(scale, seconds));
    if (!quick) rows.push_back(scale_costs(FILL_SCALE, seconds));

    printf("\nCPU on a 3840x2160 desktop, %d s each, %% of a core:\n", seconds);
    printf("%-18s %-10s %8s %8s %8s   %8s %8s %8s\n", "", "", "menu", "", "", "play", "", "");
    printf("%-18s %-10s %8s %8s %8s   %8s %8s %8s\n", "", "window", "game", "X", "both", "game",
           "X", "both");
    for (const ScaleRow& r : rows) {
        char what[40], size[24];
        std::string name = r.asked == FILL_SCALE ? std::string("fill, full screen")
                                                 : "DORVANEL_SCALE=" + std::to_string(r.asked);
        snprintf(what, sizeof what, "%s", name.c_str());
        snprintf(size, sizeof size, "%dx%d", r.w, r.h);
        printf("%-18s %-10s %8.2f %8.2f %8.2f   ", what, size, r.menu.program, r.menu.x_server,
               r.menu.program + r.menu.x_server);
        if (r.played)
            printf("%8.2f %8.2f %8.2f\n", r.play.program, r.play.x_server,
                   r.play.program + r.play.x_server);
        else
            printf("%8s\n", "no play");
    }
    if (have_peer)
        printf("%-18s %-10s %8.2f %8.2f %8.2f   %8s\n", "kball, title", "640x480", peer.program,
               peer.x_server, peer.program + peer.x_server, "-");
    else
        printf("kball is not installed: no peer to compare with\n");
    printf("\n");

    for (const ScaleRow& r : rows) {
        if (!r.menu_seen) {
            printf("no menu at %s\n", scale_name(r.asked).c_str());
            exit(1);
        }
        char what[80];
        if (have_peer && (r.asked == 1 || r.asked == 2)) {
            snprintf(what, sizeof what, "menu at %dx (shown %dx%d), game and X server to kball's",
                     r.asked, r.shown.w, r.shown.h);
            figure(what, (r.menu.program + r.menu.x_server) / (peer.program + peer.x_server), "x",
                   r.asked == 1 ? "<= 1.00" : "<= 1.20");
        }
        if (r.asked == 2 && r.played) {
            snprintf(what, sizeof what, "play at 2x (shown %dx%d), whole game", r.shown.w, r.shown.h);
            figure(what, r.play.program, "%", "<= 6 % of a core");
            snprintf(what, sizeof what, "play at 2x (shown %dx%d), X server", r.shown.w, r.shown.h);
            figure(what, r.play.x_server, "%", "<= 3 % of a core");
        }
        if (r.asked == FILL_SCALE && r.played) {
            snprintf(what, sizeof what, "play at fill (shown %dx%d), whole game", r.shown.w, r.shown.h);
            figure(what, r.play.program, "%", "<= 7 % of a core");
            snprintf(what, sizeof what, "play at fill (shown %dx%d), X server", r.shown.w, r.shown.h);
            figure(what, r.play.x_server, "%", "<= 4 % of a core");
        }
    }
}

}  // namespace

int main()
{
    GameArt::get();
    // One measurement: startup, menu, pacing, scales, latency.
    const char* only = getenv("BENCH_ONLY");
    auto wanted = [only](const char* name) { return !only || std::string(only) == name; };
    if (wanted("startup")) start_up_figures();
    if (wanted("menu")) {
        menu_cpu();
        library_floor();
    }
    if (wanted("pacing")) pacing();
    if (wanted("scales")) scale_table();
    if (wanted("latency")) {
        if (!quick) input_latency(1);
        input_latency(2);
        if (!quick) input_latency(FILL_SCALE);
    }
    return 0;
}
