// The in-window test harness: Xvfb, the game as a child process, keys sent
// through the X server's test extension, pixels read with XGetImage.
#include <gtest/gtest.h>

#include "screens/asset_loader.h"
#include "harness.h"
#include "keyboard.h"
#include "platform/present.h"
#include "platform/resample.h"
#include "scratch.h"
#include "virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/XKBlib.h>

#include <jpgalleg.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

Display* display = nullptr;

// The watchdog: a test still running at its deadline, or a test program not
// ended soon after its last test, is ended here with what it was waiting
// for, not held silently until ctest's time-out (300 s a window test, 900 s
// an install test, which sets its own deadline). Its state is plain
// characters: it is read while the program's statics are destroyed.
#ifndef TEST_DEADLINE_S
#define TEST_DEADLINE_S 270
#endif
constexpr double TEST_DEADLINE_MS = TEST_DEADLINE_S * 1000.0;
constexpr double EXIT_DEADLINE_MS = 20000;
std::mutex watch_mutex;
char watched_test[256] = "";       // the running test, "" between tests
char waiting_for[512] = "nothing"; // what the harness waits for now
double watch_since_ms = -1;        // the test's start, or the program's end
bool program_ended = false;
int watched_game = -1;             // the game's process, while it runs
double test_deadline_ms = TEST_DEADLINE_MS;  // the running test's, see allow_test_time

void set_watch(char* field, size_t size, const std::string& text)
{
    std::lock_guard<std::mutex> lock(watch_mutex);
    snprintf(field, size, "%s", text.c_str());
}

// Names what the harness waits for while it lives.
class Awaiting {
public:
    explicit Awaiting(const std::string& what) : before_(waiting_for)
    {
        set_watch(waiting_for, sizeof waiting_for, what);
    }
    ~Awaiting() { set_watch(waiting_for, sizeof waiting_for, before_); }

private:
    std::string before_;
};

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(watch_mutex);
        snprintf(watched_test, sizeof watched_test, "%s.%s", info.test_suite_name(), info.name());
        watch_since_ms = now_ms();
        test_deadline_ms = TEST_DEADLINE_MS;
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(watch_mutex);
        watched_test[0] = '\0';
        watch_since_ms = -1;
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::lock_guard<std::mutex> lock(watch_mutex);
        program_ended = true;
        watch_since_ms = now_ms();
    }
};

// Looks ten times a second; past a deadline it says what was awaited and
// ends the program (the game and the X server go with it: they die with
// the thread that started them).
void watch()
{
    for (;;) {
        sleep_ms(100);
        std::lock_guard<std::mutex> lock(watch_mutex);
        if (watch_since_ms < 0) continue;
        double ran = now_ms() - watch_since_ms;
        if (program_ended ? ran < EXIT_DEADLINE_MS : ran < test_deadline_ms) continue;
        fprintf(stderr, "\nwatchdog: %s %s %.0f s; it was waiting for %s",
                program_ended ? "the test program" : watched_test,
                program_ended ? "has not ended" : "still runs after", ran / 1000, waiting_for);
        if (watched_game > 0) {
            std::string stat = read_text("/proc/" + std::to_string(watched_game) + "/stat");
            size_t end = stat.rfind(')');
            fprintf(stderr, "; the game, process %d, in state %c", watched_game,
                    end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?');
        }
        fprintf(stderr, "\n");
        _exit(program_ended ? 2 : 1);
    }
}

void set_watch_game(int pid)
{
    std::lock_guard<std::mutex> lock(watch_mutex);
    watched_game = pid;
}

void start_watchdog()
{
    static std::once_flag started;
    std::call_once(started, [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (test) Watchdog().OnTestStart(*test);  // the test that is running now
        std::thread(watch).detach();
    });
}

void link_to(const std::string& target, const std::string& link)
{
    if (symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink " + link + ": " + strerror(errno));
}

int run_command(const std::string& command)
{
    Awaiting awaiting("the command " + command);
    return system(command.c_str());
}

}  // namespace

void Shot::save_png(const std::string& name) const
{
    mkdir(SCREENS_DIR, 0755);
    std::string ppm = std::string(SCREENS_DIR) + "/" + name + ".ppm";
    FILE* f = fopen(ppm.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (const Rgb& p : pixels) {
        unsigned char c[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                              static_cast<unsigned char>(p.b)};
        fwrite(c, 1, 3, f);
    }
    fclose(f);
    std::string png = std::string(SCREENS_DIR) + "/" + name + ".png";
    if (run_command("convert '" + ppm + "' '" + png + "' 2>/dev/null") == 0)
        remove(ppm.c_str());
}

GameRun::GameRun()
{
    start_watchdog();
    display = open_virtual_display();
    dir_ = make_scratch_dir("dorvanel-window");
    DIR* game = opendir(GAME_DIR);
    if (!game) throw std::runtime_error("no game directory");
    while (dirent* entry = readdir(game)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "high.dat" || name == "heads.ini")
            continue;
        link_to(std::string(GAME_DIR) + "/" + name, dir_ + "/" + name);
    }
    closedir(game);

    // A scratch home whose ALSA default device records into a file, and a
    // stand-in for the message box that logs its text and answers OK.
    mkdir((dir_ + "/home").c_str(), 0755);
    std::ofstream(dir_ + "/home/.asoundrc")
        << "pcm.!default { type plug; slave { pcm \"cap\"; format S16_LE; } }\n"
        << "pcm.cap { type file; slave.pcm \"null\"; file \"" << dir_
        << "/sound.wav\"; format \"wav\"; }\n";
    mkdir((dir_ + "/bin").c_str(), 0755);
    std::string xmessage = dir_ + "/bin/xmessage";
    std::ofstream(xmessage) << "#!/bin/sh\nfor last; do :; done\nprintf '%s\\n--\\n' \"$last\" >> '"
                            << dir_ << "/messages.log'\nexit 101\n";
    chmod(xmessage.c_str(), 0755);
}

GameRun::~GameRun()
{
    end_error_reader();
    report_x_errors();
    if (pid_ > 0) {  // running, or ended and not yet reaped
        Awaiting awaiting("the game to be reaped after SIGKILL");
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        set_watch_game(-1);
    }
    umount2((dir_ + "/disk").c_str(), MNT_DETACH);  // a small disk a failed test left mounted
    remove_scratch_dir(dir_);
}

std::string GameRun::own_images()
{
    std::string images = dir_ + "/images";
    unlink(images.c_str());
    mkdir(images.c_str(), 0755);
    DIR* source = opendir(GAME_DIR "/images");
    while (dirent* entry = readdir(source)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            link_to(std::string(GAME_DIR) + "/images/" + name, images + "/" + name);
    }
    closedir(source);
    return images;
}

std::string GameRun::own_file(const std::string& name)
{
    std::string path = dir_ + "/" + name;
    unlink(path.c_str());
    run_command("cp '" GAME_DIR "/" + name + "' '" + path + "'");
    return path;
}

void GameRun::start_as_player(const std::string& program)
{
    if (geteuid() != 0) return start(program);
    const std::string id = std::to_string(PLAYER_ID);
    start("setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", program});
}

void GameRun::start(const std::string& program, const std::vector<std::string>& args)
{
    status_ = -1;
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
        if (chdir(cwd_.empty() ? dir_.c_str() : cwd_.c_str()) != 0) _exit(126);
        setenv("HOME", (dir_ + "/home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");  // the settings file lands in the scratch home too
        setenv("PATH", (dir_ + "/bin:" + getenv("PATH")).c_str(), 1);
        int out = open((dir_ + "/stdout.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = error_pipe_[1] >= 0
                      ? error_pipe_[1]
                      : open((dir_ + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (closed_fd_ >= 0)
            close(closed_fd_);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    set_watch_game(pid_);
    if (error_pipe_[1] >= 0) {  // the game holds the writing end alone
        close(error_pipe_[1]);
        error_pipe_[1] = -1;
    }
}

void GameRun::errors_to_pipe()
{
    end_error_reader();
    if (pipe2(error_pipe_, O_CLOEXEC) != 0)
        ADD_FAILURE() << "no pipe for standard error";
}

void GameRun::end_error_reader()
{
    if (error_pipe_[0] >= 0)
        close(error_pipe_[0]);
    error_pipe_[0] = -1;
}

// Reaps the game once it has ended, keeping its exit status for wait_exit.
bool GameRun::reap()
{
    int status = 0;
    if (pid_ <= 0) return true;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    set_watch_game(-1);
    return true;
}

bool GameRun::running()
{
    return pid_ > 0 && !ended();
}

namespace {

constexpr int TAP_MS = 10;     // a key tapped: held down this long
constexpr int TYPING_MS = 60;  // per character typed

// The window the game draws in and reads keys from: the child of its
// titled window, which a window manager puts in a frame of its own.
unsigned long drawing_window(Display* d)
{
    XErrorTrap trap(d);  // a window may go while the tree is walked
    Window top = find_window(d, "Dorvanel!");
    if (!top) return 0;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    unsigned long found = 0;
    if (XQueryTree(d, top, &root, &parent, &children, &count) && count > 0)
        found = children[0];
    if (children) XFree(children);
    return found;
}

}  // namespace

namespace {

// The first frame has been drawn: most of the screen is no longer black.
bool drawn(const Shot& s)
{
    size_t lit = 0;
    for (size_t i = 0; i < s.pixels.size(); i += 7)
        lit += !(s.pixels[i] == Rgb{0, 0, 0});
    return lit * 7 > s.pixels.size() / 4;
}

}  // namespace

bool GameRun::wait_for_window(int timeout_ms)
{
    Awaiting awaiting("the game's window to show its first frame");
    bool shown = false;
    wait_until(
        [&] {
            if (pid_ > 0 && ended()) return true;  // a failed start-up: no window to wait for
            if (!find_window(display, "Dorvanel!")) return false;
            XErrorTrap trap(display);
            window_ = drawing_window(display);
            XWindowAttributes a;
            return shown = window_ && XGetWindowAttributes(display, window_, &a) &&
                           a.map_state == IsViewable && !trap.caught() && drawn(shot());
        },
        timeout_ms);
    return shown;
}

int GameRun::wait_exit(int timeout_ms)
{
    Awaiting awaiting("the game to exit");
    const double from = now_ms();
    if (!wait_until([&] { return ended(); }, timeout_ms)) return -1;
    // Its status comes when its last thread has gone.
    const double left = std::max(timeout_ms - (now_ms() - from), 1000.0);
    if (!wait_until([&] { return reap(); }, static_cast<int>(left))) return -1;
    window_gone();
    return status_;
}

GameRun::Ending GameRun::time_exit(int timeout_ms)
{
    const double from = now_ms();
    double on_disk_ms = 0, looked = from;
    bool gone = wait_until(
        [&] {
            if (ended()) return true;
            double now = now_ms();
            if (waiting_on_disk()) on_disk_ms += now - looked;
            looked = now;
            return false;
        },
        timeout_ms);
    const double ms = now_ms() - from;
    int status = gone ? wait_exit(std::max(timeout_ms - static_cast<int>(ms), 1000)) : -1;
    return {status, ms, on_disk_ms};
}

void GameRun::without_sound_device()
{
    unlink((dir_ + "/home/.asoundrc").c_str());
}

namespace {

// The state letter of a process's main thread ('T' once stopped) and the
// number of the system call it is in (-1 when in none), from /proc.
char process_state(int pid)
{
    std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

long current_syscall(int pid)
{
    std::string text = read_text("/proc/" + std::to_string(pid) + "/syscall");
    return text.empty() ? -1 : std::strtol(text.c_str(), nullptr, 10);
}

// Calls back with each thread of a process: its id, state letter and system
// call.
void for_each_thread(int pid, const std::function<void(int, char, long)>& each)
{
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        int tid = atoi(entry->d_name);
        each(tid, process_state(tid), current_syscall(tid));
    }
    closedir(dir);
}

}  // namespace

// The game has ended once it is reaped, or once its main thread is a
// zombie: it has exited and the kernel is still ending its other threads (a
// thread finishing a write to a slow disk holds the reaping back).
bool GameRun::ended()
{
    return reap() || process_state(pid_) == 'Z';
}

bool GameRun::waiting_on_disk() const
{
    bool waiting = false;
    if (pid_ > 0)
        for_each_thread(pid_, [&](int, char state, long call) {
            waiting = waiting || state == 'D' || call == SYS_fsync || call == SYS_fdatasync;
        });
    return waiting;
}

std::string GameRun::threads() const
{
    std::string text;
    if (pid_ > 0)
        for_each_thread(pid_, [&](int tid, char state, long call) {
            std::string wchan = read_text("/proc/" + std::to_string(tid) + "/wchan");
            text += std::to_string(tid) + " " + state + " call " + std::to_string(call) + " in "
                    + (wchan.empty() ? "?" : wchan) + "\n";
        });
    return text;
}

// Between frames the game's main thread sleeps for the next tick; stopped
// anywhere else it may be sending a frame, which would then reach the screen
// only when it runs again. A stop that lands elsewhere is undone and tried
// again a moment later.
bool GameRun::stop_between_frames(int timeout_ms)
{
    if (pid_ <= 0) return false;
    return wait_until(
        [&] {
            kill(pid_, SIGSTOP);
            if (!wait_until([&] { return process_state(pid_) == 'T'; }, 1000)) return false;
            long call = current_syscall(pid_);
            if (call == SYS_clock_nanosleep || call == SYS_nanosleep) return true;
            kill(pid_, SIGCONT);
            return false;
        },
        timeout_ms);
}

void GameRun::kill_now()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = 128 + SIGKILL;
        window_gone();
    }
}

// The X server closes a dead client's windows a moment after it has gone: a
// game started next must not find the last one's window.
void GameRun::window_gone()
{
    wait_until([] { return !find_window(display, "Dorvanel!"); }, 5000);
    window_ = 0;
}

namespace {

// One channel of a pixel of a true-colour visual, as 0 to 255.
int channel(unsigned long pixel, unsigned long mask)
{
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

// A pixel of the desktop as red, green and blue, at any depth: through the
// visual's masks, or the colour map installed where pixels are indexes (8
// bits: the game's window brings a map of its own).
Rgb decode_pixel(unsigned long p)
{
    Visual* v = DefaultVisual(display, DefaultScreen(display));
    if (v->c_class == TrueColor || v->c_class == DirectColor)
        return {channel(p, v->red_mask), channel(p, v->green_mask), channel(p, v->blue_mask)};
    Colormap map = DefaultColormap(display, DefaultScreen(display));
    int count = 0;
    Colormap* installed = XListInstalledColormaps(display, DefaultRootWindow(display), &count);
    if (installed && count > 0) map = installed[0];
    if (installed) XFree(installed);
    XColor colour = {};
    colour.pixel = p;
    XQueryColor(display, map, &colour);
    return {colour.red >> 8, colour.green >> 8, colour.blue >> 8};
}

// Copies an image of the X server into a shot at (at_x, at_y).
void copy_image(Shot& s, XImage* image, int at_x, int at_y)
{
    const bool eight_bit_channels = image->depth == 24;
    for (int y = 0; y < image->height; ++y) {
        Rgb* out = &s.pixels[static_cast<size_t>((at_y + y) * s.w + at_x)];
        if (!eight_bit_channels) {
            for (int x = 0; x < image->width; ++x) out[x] = decode_pixel(XGetPixel(image, x, y));
            continue;
        }
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                out[x] = {static_cast<int>((row[x] >> 16) & 255), static_cast<int>((row[x] >> 8) & 255),
                          static_cast<int>(row[x] & 255)};
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            out[x] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                      static_cast<int>(p & 255)};
        }
    }
}

// One pixel of each k x k block of a rectangle of the root, picked by the X
// server (RENDER, nearest pixel): only w x h pixels cross the connection.
XImage* read_root_sampled(Display* d, int x, int y, int w, int h, int k)
{
    Window root = DefaultRootWindow(d);
    XRenderPictureAttributes attributes = {};
    attributes.subwindow_mode = IncludeInferiors;
    Picture source = XRenderCreatePicture(d, root, XRenderFindVisualFormat(d, DefaultVisual(d, DefaultScreen(d))),
                                          CPSubwindowMode, &attributes);
    Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(w), static_cast<unsigned>(h), 24);
    Picture target = XRenderCreatePicture(d, pixmap, XRenderFindStandardFormat(d, PictStandardRGB24), 0, nullptr);
    XTransform transform = {{{XDoubleToFixed(k), 0, XDoubleToFixed(x)},
                             {0, XDoubleToFixed(k), XDoubleToFixed(y)},
                             {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(d, source, &transform);
    XRenderSetPictureFilter(d, source, FilterNearest, nullptr, 0);
    XRenderComposite(d, PictOpSrc, source, None, target, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(w),
                     static_cast<unsigned>(h));
    XImage* image = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    XRenderFreePicture(d, target);
    XRenderFreePicture(d, source);
    XFreePixmap(d, pixmap);
    return image;
}

}  // namespace

int usual_window_scale()
{
    XWindowAttributes a;
    Display* d = open_virtual_display();
    XGetWindowAttributes(d, DefaultRootWindow(d), &a);
    // The usual desktops: 640x480, and 800k x 600k under DORVANEL_TEST_SCALE=k.
    struct Usual { int w, h, scale; } usual[] = {
        {640, 480, 1}, {1600, 1200, 2}, {2400, 1800, 3}, {3200, 2400, 4},
    };
    for (const Usual& u : usual)
        if (a.width == u.w && a.height == u.h) return u.scale;
    ADD_FAILURE() << "no usual window scale known for a desktop of " << a.width << "x" << a.height;
    return 1;
}

// What lies outside the desktop (a window on its way to its place, partly
// off screen) is read as black: only the part on the desktop is asked for.
Shot read_root(int x, int y, int w, int h)
{
    Shot s;
    s.w = w;
    s.h = h;
    s.pixels.resize(static_cast<size_t>(w * h));
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, root.width), y1 = std::min(y + h, root.height);
    if (x1 <= x0 || y1 <= y0) return s;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0,
                              static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                              AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    copy_image(s, image, x0 - x, y0 - y);
    XDestroyImage(image);
    report_x_errors();
    return s;
}

namespace {

// Where the picture lies in a window (or a full screen) of the sizes the
// tests make, written out: filling it at 4:3, or at a whole scale centred
// (the largest that fits, at most 4x, or a smaller one chosen in full
// screen); both alike where the window is the picture at a whole scale,
// and filled when no whole scale fits.
enum class Laid { FILLED, WHOLE, EITHER };
struct ExpectedPlace {
    int w, h;
    Laid laid;
    ScreenRect picture;
};
constexpr ExpectedPlace EXPECTED_PLACES[] = {
    {640, 480, Laid::EITHER, {0, 0, 640, 480}},
    {1280, 960, Laid::EITHER, {0, 0, 1280, 960}},
    {1920, 1440, Laid::EITHER, {0, 0, 1920, 1440}},
    {2560, 1920, Laid::EITHER, {0, 0, 2560, 1920}},
    {1920, 1080, Laid::FILLED, {240, 0, 1440, 1080}},
    {1920, 1080, Laid::WHOLE, {320, 60, 1280, 960}},
    {1920, 1080, Laid::WHOLE, {640, 300, 640, 480}},
    {3840, 2160, Laid::FILLED, {480, 0, 2880, 2160}},
    {3840, 2160, Laid::WHOLE, {640, 120, 2560, 1920}},
    {1366, 768, Laid::FILLED, {171, 0, 1024, 768}},
    {1366, 768, Laid::WHOLE, {363, 144, 640, 480}},
    {1600, 1200, Laid::FILLED, {0, 0, 1600, 1200}},
    {1600, 1200, Laid::WHOLE, {160, 120, 1280, 960}},
    {2400, 1800, Laid::FILLED, {0, 0, 2400, 1800}},
    {2400, 1800, Laid::WHOLE, {240, 180, 1920, 1440}},
    {3200, 2400, Laid::FILLED, {0, 0, 3200, 2400}},
    {3200, 2400, Laid::WHOLE, {320, 240, 2560, 1920}},
    {800, 600, Laid::FILLED, {0, 0, 800, 600}},
    {800, 600, Laid::WHOLE, {80, 60, 640, 480}},
    {900, 700, Laid::FILLED, {0, 12, 900, 675}},
    {900, 700, Laid::WHOLE, {130, 110, 640, 480}},
    {1000, 750, Laid::FILLED, {0, 0, 1000, 750}},
    {1000, 750, Laid::WHOLE, {180, 135, 640, 480}},
    {1250, 940, Laid::FILLED, {0, 1, 1250, 937}},
    {1250, 940, Laid::WHOLE, {305, 230, 640, 480}},
    {600, 400, Laid::EITHER, {33, 0, 533, 400}},  // smaller than the picture
    {480, 360, Laid::EITHER, {0, 0, 480, 360}},   // the window on a 600x400 desktop
};
// A window maximised on a 1920-wide desktop is as tall as the window
// manager leaves it: the picture at 2x, 320 from its left, centred down.
constexpr int MAXIMISED_W = 1920;
constexpr int MAXIMISED_MIN_H = 960, MAXIMISED_MAX_H = 1079;

// The picture's place in a window of w x h, at the whole scale given (0:
// the largest there) when it does not fill; false for a size no test makes
// (a window on its way to another size).
bool expected_place(int w, int h, bool fill, int whole_scale, ScreenRect& picture)
{
    bool found = false;
    for (const ExpectedPlace& e : EXPECTED_PLACES) {
        if (e.w != w || e.h != h) continue;
        if (e.laid == Laid::EITHER) {
            picture = e.picture;
            return true;
        }
        if ((e.laid == Laid::FILLED) != fill) continue;
        if (!fill && (whole_scale > 0 ? e.picture.w != SCREEN_W_PX * whole_scale
                                      : found && e.picture.w <= picture.w))
            continue;
        picture = e.picture;
        found = true;
    }
    if (found) return true;
    if (!fill && (whole_scale == 0 || whole_scale == 2) && w == MAXIMISED_W
        && h >= MAXIMISED_MIN_H && h <= MAXIMISED_MAX_H) {
        picture = {320, (h - 960) / 2, 1280, 960};
        return true;
    }
    return false;
}

}  // namespace

// The picture lies in the window where the table above puts it for the
// window's size: filling it at 4:3 (a whole scale in a window of its
// opening size), or at the whole scale the test expects, centred. A window
// of a size the table does not know shows no picture (scale -1) until it
// takes a size it knows.
PictureGeometry GameRun::picture()
{
    PictureGeometry g;
    g.window_w = SCREEN_W_PX;
    g.window_h = SCREEN_H_PX;
    if (!window_ && pid_ > 0) window_ = drawing_window(display);  // a test that did not wait for it
    if (!window_) return g;
    XErrorTrap trap(display);  // the window may be going
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(display, window_, &a)
        || !XTranslateCoordinates(display, window_, DefaultRootWindow(display), 0, 0, &g.window_x,
                                  &g.window_y, &child)
        || trap.caught())
        return g;
    g.window_w = a.width;
    g.window_h = a.height;
    const bool fill = fit_ != PictureFit::WHOLE;
    ScreenRect placed{0, 0, 0, 0};
    if (!expected_place(a.width, a.height, fill, whole_scale_, placed)) {
        g.x = g.window_x;
        g.y = g.window_y;
        g.w = g.h = 0;
        g.scale = -1;
        return g;
    }
    g.x = g.window_x + placed.x;
    g.y = g.window_y + placed.y;
    g.w = placed.w;
    g.h = placed.h;
    const int k = placed.w / SCREEN_W_PX;
    g.scale = (placed.w == SCREEN_W_PX * k && placed.h == SCREEN_H_PX * k) ? k : 0;
    return g;
}

Shot GameRun::shot()
{
    return shot_of(SCREEN_AREA);
}

Shot GameRun::shot_of(const ScreenRect& r)
{
    Shot s;
    s.w = SCREEN_W_PX;
    s.h = SCREEN_H_PX;
    s.pixels.resize(static_cast<size_t>(s.w * s.h));
    PictureGeometry g = picture();
    if (g.scale < 0) return s;  // a window between sizes: no picture yet, all black
    if (g.scale == 0) {  // smoothed: each pixel read at its centre
        const int x0 = centre_pixel(r.x, SCREEN_W_PX, g.w);
        const int y0 = centre_pixel(r.y, SCREEN_H_PX, g.h);
        const int x1 = centre_pixel(r.right(), SCREEN_W_PX, g.w);
        const int y1 = centre_pixel(r.bottom(), SCREEN_H_PX, g.h);
        Shot area = read_root(g.x + x0, g.y + y0, x1 - x0 + 1, y1 - y0 + 1);
        for (int y = r.y; y <= r.bottom(); ++y)
            for (int x = r.x; x <= r.right(); ++x)
                s.pixels[static_cast<size_t>(y * s.w + x)] =
                    area.at(centre_pixel(x, SCREEN_W_PX, g.w) - x0,
                            centre_pixel(y, SCREEN_H_PX, g.h) - y0);
        return s;
    }
    if (g.scale == 1) {
        Shot area = read_root(g.x + r.x, g.y + r.y, r.w, r.h);
        for (int y = 0; y < r.h; ++y)
            std::copy_n(&area.pixels[static_cast<size_t>(y * r.w)], r.w,
                        &s.pixels[static_cast<size_t>((r.y + y) * s.w + r.x)]);
        return s;
    }
    XImage* image = read_root_sampled(display, g.x + r.x * g.scale, g.y + r.y * g.scale, r.w,
                                      r.h, g.scale);
    if (!image) throw std::runtime_error("XGetImage failed");
    copy_image(s, image, r.x, r.y);
    XDestroyImage(image);
    report_x_errors();
    return s;
}

Shot GameRun::window_shot()
{
    PictureGeometry g = picture();
    return read_root(g.window_x, g.window_y, g.window_w, g.window_h);
}

// A quick tap, as a finger gives it: the key down for TAP_MS, then up. The
// buffered reads of menus and prompts see every tap; what the game does
// with it is watched for by the caller.
void GameRun::tap(const std::string& key)
{
    send_key(key, true);
    sleep_ms(TAP_MS);  // how long a finger holds it
    send_key(key, false);
}

void GameRun::hold(const std::string& key, int ms)
{
    send_key(key, true);
    sleep_ms(ms);
    send_key(key, false);
}

Shot GameRun::hold_until(const std::string& key, const std::function<bool(const Shot&)>& holds,
                         const std::string& what, int timeout_ms)
{
    send_key(key, true);
    Shot s = wait_for_shot(holds, what + " (" + key + " held)", timeout_ms);
    send_key(key, false);
    return s;
}

double GameRun::shows_for(const std::function<bool(const Shot&)>& holds, int at_most_ms)
{
    double start = now_ms();
    wait_until([&] { return !holds(shot()); }, at_most_ms);
    return now_ms() - start;
}

Shot GameRun::wait_for_shot(const std::function<bool(const Shot&)>& holds, const std::string& what,
                            int timeout_ms)
{
    return wait_for_shot_of(SCREEN_AREA, holds, what, timeout_ms);
}

Shot GameRun::wait_for_shot_of(const ScreenRect& region,
                               const std::function<bool(const Shot&)>& holds,
                               const std::string& what, int timeout_ms)
{
    Awaiting awaiting(what);
    Shot s;
    double start = now_ms();
    if (wait_until([&] { return holds(s = shot_of(region)); }, timeout_ms)) return s;
    ADD_FAILURE() << "waited " << now_ms() - start << " ms for " << what;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    s.save_png(std::string("timeout-") + (test ? test->test_suite_name() + std::string("-") +
                                                     test->name()
                                               : "outside-a-test"));
    return s;
}

namespace {

// The display for keys: a held key stays down without the server's repeats,
// so that a hold lasts as long as the test says, however late it ends.
Display* keyboard()
{
    static bool repeats_off = false;
    if (!repeats_off) keys_without_repeat(display);
    repeats_off = true;
    return display;
}

}  // namespace

// The harness gives the game's window the focus itself before each press,
// as a window manager would on a click.
void GameRun::focus_game()
{
    // The game may be leaving (a key that quits it) or may have made its
    // window anew: the focus then goes to the window it draws in now, and
    // a game that has gone is no fault of the test's.
    // A window being mapped or made full screen takes no focus for a moment.
    constexpr int FOCUS_WAIT_MS = 2000;
    bool settled = wait_until(
        [&] {
            if (window_ && focus_holder(display, window_)) return true;
            if (!find_window(display, "Dorvanel!")) return true;
            window_ = drawing_window(display);
            return false;
        },
        FOCUS_WAIT_MS);
    if (!settled) ADD_FAILURE() << "the game's window took no focus";
}

void GameRun::send_key(const std::string& key, bool press)
{
    Display* d = keyboard();
    KeyCode code = key_code(d, key);
    if (!code) {
        ADD_FAILURE() << "no key " << key;
        return;
    }
    if (press) focus_game();
    // A release goes out even to a game that has gone: the X server's
    // keyboard is shared by the next game on it.
    fake_key(d, code, false, press);
}

void GameRun::type_text(const std::string& text)
{
    Display* d = keyboard();
    for (char c : text) {
        // Printable ASCII characters are their own key symbols.
        KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(c));
        KeyCode code = XKeysymToKeycode(d, sym);
        if (!code) {
            ADD_FAILURE() << "no key types '" << c << "'";
            return;
        }
        bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
        focus_game();
        // Each key held half the pace, then a pause: 60 ms a character,
        // which every prompt reads whatever it draws in between.
        fake_key(d, code, shifted, true);
        sleep_ms(TYPING_MS / 2);
        fake_key(d, code, shifted, false);
        sleep_ms(TYPING_MS / 2);
    }
}

std::string GameRun::small_disk()
{
    std::string disk = dir_ + "/disk";
    mkdir(disk.c_str(), 0755);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        return "";
    for (const char* name : {"dorvaneldata.dat", "images.dat", "images", "audio", "icon.argb"})
        link_to(std::string(GAME_DIR) + "/" + name, disk + "/" + name);
    cwd_ = disk;
    return disk;
}

void fill_disk(const std::string& disk)
{
    std::string fill = "dd if=/dev/zero of='" + disk + "/filler' bs=1k 2>/dev/null";
    EXPECT_NE(run_command(fill), 0);  // dd stops when the disk is full
}

bool GameRun::wait_for_window_over(const GameRun& other, int timeout_ms)
{
    return wait_until([&] { return wait_for_window(500) && window_ != other.window_; },
                      timeout_ms);
}

void GameRun::destroy_window()
{
    Window top = find_window(display, "Dorvanel!");
    if (!top) {
        ADD_FAILURE() << "no window to destroy";
        return;
    }
    XErrorTrap trap(display);
    XDestroyWindow(display, top);
    XSync(display, False);
}

void GameRun::resize_window(int w, int h)
{
    XErrorTrap trap(display);
    XResizeWindow(display, find_window(display, "Dorvanel!"), static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    XSync(display, False);
}

void GameRun::maximise_window()
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = find_window(display, "Dorvanel!");  // the window it manages
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2;  // asked by the player, through a pager or a key
    XErrorTrap trap(display);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
}

double GameRun::kill_x_server(int signal_number, int timeout_ms)
{
    Awaiting awaiting("the X server to end, then the game");
    end_virtual_display(signal_number);
    double from = now_ms();
    bool gone = wait_until([&] { return ended(); }, timeout_ms);
    double ms = now_ms() - from;
    display = open_virtual_display();  // for the test's next game
    window_ = 0;
    return gone ? ms : -1;
}

bool GameRun::find_window_again(int timeout_ms)
{
    window_ = 0;
    return wait_for_window(timeout_ms);
}

void GameRun::press_close_button()
{
    Window top = find_window(display, "Dorvanel!");
    if (!top) {
        ADD_FAILURE() << "no window to close";
        return;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = top;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, top, False, NoEventMask, &event);
    XFlush(display);
}

// The message boxes' log, then standard output, where the library writes a
// message when no box can be shown.
std::string GameRun::messages() const
{
    return read_text(dir_ + "/messages.log") + read_text(dir_ + "/stdout.log");
}

bool GameRun::wait_for_message(int timeout_ms)
{
    return wait_until([&] { return !messages().empty(); }, timeout_ms);
}

namespace {

std::string read_capture(const std::string& dir)
{
    std::ifstream in(dir + "/sound.wav", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Offset of the first sample: the header's length may be unfinished, so
// everything after "data" and its size is sound.
size_t first_sample(const std::string& bytes)
{
    size_t data = bytes.find("data");
    return data == std::string::npos ? bytes.size() : data + 8;
}

}  // namespace

size_t GameRun::captured_bytes() const
{
    std::string bytes = read_capture(dir_);
    return bytes.size() - std::min(bytes.size(), first_sample(bytes));
}

// RMS of the 16-bit samples, full scale 1.0, between two offsets of sound.
double GameRun::captured_rms(size_t from, size_t to) const
{
    std::string bytes = read_capture(dir_);
    size_t start = first_sample(bytes);
    double sum = 0;
    size_t count = 0;
    size_t end = bytes.size() - start < to ? bytes.size() : start + to;
    for (size_t i = start + from; i + 1 < end; i += 2, ++count) {
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i])
                                         | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        sum += static_cast<double>(v) * v;
    }
    return count ? std::sqrt(sum / count) / 32768.0 : 0.0;
}

double GameRun::captured_rms() const
{
    return captured_rms(0, SIZE_MAX);
}

GameArt& GameArt::get()
{
    static GameArt art;
    if (art.data) return art;
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
    packfile_password(RESOURCE_PASSWORD);
    art.data = load_datafile(GAME_DIR "/dorvaneldata.dat");
    if (!art.data) throw std::runtime_error("cannot read the resource datafile");
    art.primary = static_cast<FONT*>(art.data[0].dat);
    art.secondary = static_cast<FONT*>(art.data[1].dat);
    art.title = load_bmp(GAME_DIR "/images.dat#title", nullptr);
    art.skewer = load_bmp(GAME_DIR "/images.dat#shipood", nullptr);
    art.lose = load_bmp(GAME_DIR "/images.dat#lose", nullptr);
    jpgalleg_init();
    art.background = load_jpg(GAME_DIR "/images.dat#background", nullptr);
    packfile_password(nullptr);
    art.heads[0] = load_bmp(GAME_DIR "/images/head1a.bmp", nullptr);
    art.heads[1] = load_bmp(GAME_DIR "/images/head2a.bmp", nullptr);
    if (!art.title || !art.background || !art.skewer || !art.lose || !art.heads[0] || !art.heads[1])
        throw std::runtime_error("cannot read the pictures");
    return art;
}

std::vector<std::pair<int, int>> text_ink(FONT* f, const std::string& text, int x, int y)
{
    BITMAP* canvas = create_bitmap(text_length(f, text.c_str()) + 2, text_height(f) + 2);
    clear_to_color(canvas, makecol(0, 0, 0));
    textout_ex(canvas, f, text.c_str(), 0, 0, makecol(255, 255, 255), -1);
    std::vector<std::pair<int, int>> ink;
    for (int py = 0; py < canvas->h; ++py)
        for (int px = 0; px < canvas->w; ++px)
            if (getpixel(canvas, px, py) != makecol(0, 0, 0))
                ink.emplace_back(x + px, y + py);
    destroy_bitmap(canvas);
    return ink;
}

double ink_match(const Shot& s, const std::vector<std::pair<int, int>>& ink, Rgb colour)
{
    if (ink.empty()) return 0.0;
    size_t hits = 0;
    for (auto [x, y] : ink)
        hits += s.at(x, y) == colour;
    return static_cast<double>(hits) / static_cast<double>(ink.size());
}

Rgb pixel_of(BITMAP* bmp, int x, int y)
{
    int c = getpixel(bmp, x, y);
    return {getr(c), getg(c), getb(c)};
}

double background_match(const Shot& s, int x, int y, int w, int h,
                        const std::vector<std::pair<int, int>>& except)
{
    BITMAP* bg = GameArt::get().background;
    std::vector<bool> skip(static_cast<size_t>(s.w * s.h), false);
    for (auto [ex, ey] : except) skip[static_cast<size_t>(ey * s.w + ex)] = true;
    size_t hits = 0, total = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            if (skip[static_cast<size_t>(py * s.w + px)]) continue;
            ++total;
            hits += s.at(px, py) == pixel_of(bg, px, py);
        }
    return total ? static_cast<double>(hits) / static_cast<double>(total) : 0.0;
}

const char* const MENU_LABELS[5] = {"New Game", "Password", "High Scores", "Options", "Exit"};

std::vector<std::pair<int, int>> menu_item_ink(int i)
{
    FONT* f = GameArt::get().primary;
    return text_ink(f, MENU_LABELS[i], MENU_LABEL_X, menu_label_y(i, text_height(f)));
}

// The selected item is the one not drawn in peach.
int selected_item(const Shot& s)
{
    const Rgb peach{255, 215, 175};
    int selected = -1, in_peach = 0;
    for (int i = 0; i < 5; ++i) {
        if (ink_match(s, menu_item_ink(i), peach) > 0.95)
            ++in_peach;
        else
            selected = i;
    }
    return in_peach == 4 ? selected : -1;
}

bool wait_for_selected(GameRun& game, int item, int timeout_ms)
{
    int seen = -1;
    bool ok = wait_until([&] { return (seen = selected_item(game.shot())) == item; }, timeout_ms);
    if (!ok) ADD_FAILURE() << "waited for menu item " << item << " to be selected; last seen " << seen;
    return ok;
}

int marked_table_row(const Shot& s)
{
    const int font_h = text_height(GameArt::get().secondary);
    for (int row = 0; row < 10; ++row)
        if (shows_pointer(s, TABLE_NAME_X, table_row_y(row), font_h)) return row;
    return -1;
}

Shot leave_table_after_entry(GameRun& game)
{
    Shot table = game.wait_for_shot([](const Shot& s) { return marked_table_row(s) >= 0; },
                                    "the table with the new row marked");
    game.tap("Return");
    return table;
}

bool wait_for_menu(GameRun& game, int timeout_ms)
{
    Awaiting awaiting("the menu");
    bool ok = wait_until([&] { return showing_menu(game.shot()); }, timeout_ms);
    if (!ok) ADD_FAILURE() << "waited " << timeout_ms << " ms for the menu";
    return ok;
}

bool showing_menu(const Shot& s)
{
    BITMAP* title = GameArt::get().title;
    int tx = (SCREEN_W_PX - title->w) / 2, hits = 0, total = 0;
    for (int y = 0; y < title->h; y += 3)
        for (int x = 0; x < title->w; x += 3) {
            Rgb p = pixel_of(title, x, y);
            if (p == Rgb{255, 0, 255}) continue;
            ++total;
            hits += s.at(tx + x, y) == p;
        }
    return hits * 100 >= total * 99;
}

int differing_pixels(const Shot& a, const Shot& b, int x, int y, int w, int h)
{
    int n = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) n += !(a.at(px, py) == b.at(px, py));
    return n;
}

bool in_play(const Shot& s)
{
    GameArt& art = GameArt::get();
    if (ink_match(s, text_ink(art.secondary, "Score:", SCORE_TEXT_X, SCORE_TEXT_Y), Rgb{255, 255, 255}) < 0.99)
        return false;
    const Rgb peach{255, 215, 175};  // the card's title line
    for (int y = 153; y < 153 + text_height(art.secondary); ++y)
        for (int x = 230; x < 530; ++x)
            if (s.at(x, y) == peach) return false;
    return true;
}

std::vector<std::pair<int, int>> pointer_box(int label_x, int label_y, int font_h)
{
    std::vector<std::pair<int, int>> box;
    const int right = label_x - POINTER_GAP_PX + 2, left = right - POINTER_W - 3;
    const int top = label_y + (font_h - POINTER_H) / 2 - 2;
    for (int y = top; y < top + POINTER_H + 4; ++y)
        for (int x = left; x <= right; ++x) box.emplace_back(x, y);
    return box;
}

bool shows_pointer(const Shot& s, int label_x, int label_y, int font_h)
{
    int white = 0;
    for (const auto& [x, y] : pointer_box(label_x, label_y, font_h))
        white += s.at(x, y) == Rgb{255, 255, 255};
    return white >= POINTER_W * POINTER_H / 3;
}

bool shows_text_anywhere(const Shot& s, FONT* f, const std::string& text, Rgb colour)
{
    std::vector<std::pair<int, int>> ink = text_ink(f, text, 0, 0);
    if (ink.empty()) return false;
    const int w = text_length(f, text.c_str()), h = text_height(f);
    for (int y = 0; y + h <= s.h; ++y)
        for (int x = 0; x + w <= s.w; ++x) {
            bool all = true;
            for (const auto& [dx, dy] : ink)
                if (!(s.at(x + dx, y + dy) == colour)) { all = false; break; }
            if (all) return true;
        }
    return false;
}

bool showing_pause(const Shot& s)
{
    FONT* f = GameArt::get().secondary;
    int x = PLAYFIELD_CENTRE_X - text_length(f, "PAUSED") / 2;
    return ink_match(s, text_ink(f, "PAUSED", x, PAUSE_TEXT_Y), Rgb{255, 255, 255}) > 0.99;
}

// "PASSWORD:" where the game-over screen puts it beside one of the regular
// levels' passwords.
bool showing_game_over(const Shot& s)
{
    static const char* const PASSWORDS[] = {"ONSET",  "MOLTERN", "7RAVN",   "PLIVEN",   "QUIBB",
                                            "9FOX",   "TORLEK",  "MARVLEN", "SOLBERAN", "KINDRUP"};
    GameArt& art = GameArt::get();
    FONT* f = art.secondary;
    int l1 = text_length(f, "PASSWORD:");
    for (const char* password : PASSWORDS) {
        int l2 = text_length(f, password);
        if (ink_match(s, text_ink(f, "PASSWORD:", (SCREEN_W_PX - l1 - l2) / 2, GAME_OVER_TOP + art.lose->h + 2),
                      Rgb{255, 255, 255}) > 0.99)
            return true;
    }
    return false;
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void choose(GameRun& game, int item)
{
    for (int i = 0; i < item; ++i) game.tap("Down");
    wait_for_selected(game, item);
    game.tap("Return");
}

double stat_cpu_seconds(const std::string& path)
{
    std::string text = read_text(path);
    if (text.empty()) return 0;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

double now_ms()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void allow_test_time(int seconds)
{
    std::lock_guard<std::mutex> lock(watch_mutex);
    test_deadline_ms = seconds * 1000.0;
}

bool wait_for_file(const std::string& path, const std::function<bool(const std::string&)>& holds,
                   int timeout_ms)
{
    return wait_until(
        [&] {
            if (access(path.c_str(), R_OK) != 0) return false;
            return !holds || holds(read_text(path));
        },
        timeout_ms);
}

void report_x_errors()
{
    for (const std::string& e : take_x_errors()) ADD_FAILURE() << "X error: " << e;
}
