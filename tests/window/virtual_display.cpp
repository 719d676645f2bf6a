// Starting Xvfb for the tests, and small Xlib helpers.
#include "virtual_display.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

Display* display = nullptr;
pid_t xvfb_pid = -1;     // the server the tests and the game talk to
pid_t host_pid = -1;     // the Xvfb under a nested server, or -1
pid_t openbox_pid = -1;

struct DesktopKind {
    int w = 640, h = 480;
    bool window_manager = false;
    int depth = 24;
    bool resizable = false;  // a nested server (Xephyr) whose size RandR can change
    bool operator==(const DesktopKind& o) const
    {
        return w == o.w && h == o.h && window_manager == o.window_manager && depth == o.depth
               && resizable == o.resizable;
    }
};
// The desktop of a test that asks for none: 640x480, where the game's window
// is 640x480 too; DORVANEL_TEST_SCALE=k (2 to 4) runs the suite on an
// 800k x 600k desktop instead, where the game's window takes scale k.
DesktopKind usual_desktop()
{
    DesktopKind kind;
    const char* scale = getenv("DORVANEL_TEST_SCALE");
    if (scale && scale[0] >= '2' && scale[0] <= '4' && scale[1] == '\0') {
        kind.w = 800 * (scale[0] - '0');
        kind.h = 600 * (scale[0] - '0');
    }
    return kind;
}
DesktopKind wanted = usual_desktop(), running;
std::vector<std::string> x_errors;  // reported by the test that made them
int trap_depth = 0;
int trapped_errors = 0;

// Ends the X server with the signal, then its window manager, which goes
// with it.
void stop_servers(int signal_number)
{
    if (display) XCloseDisplay(display);
    display = nullptr;
    end_server(xvfb_pid, signal_number);
    xvfb_pid = -1;
    end_server(host_pid, SIGTERM);
    host_pid = -1;
    end_server(openbox_pid, SIGTERM);
    openbox_pid = -1;
}

// At the test program's exit the server goes without a goodbye: the
// connection closes with the process.
void stop_xvfb()
{
    display = nullptr;
    end_server(xvfb_pid, SIGTERM);
    xvfb_pid = -1;
    end_server(host_pid, SIGTERM);
    host_pid = -1;
    end_server(openbox_pid, SIGTERM);
    openbox_pid = -1;
}

// Starts an X server that chooses a free display number itself and writes it
// to a pipe (so that test programs side by side never share one); its
// name, or "" when it did not start.
std::string start_server(pid_t& pid, const std::vector<std::string>& command)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test program that crashed
        close(fds[0]);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        std::vector<std::string> words = command;
        words.insert(words.begin() + 1, {"-displayfd", std::to_string(fds[1])});
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// Starts openbox on the display and waits until it has started: it names
// itself on the root before it takes requests, so the sign is a marker its
// start-up command leaves once it is ready.
void start_window_manager()
{
    char marker[] = "/tmp/dorvanel-openbox-XXXXXX";
    int fd = mkstemp(marker);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    unlink(marker);
    std::string startup = std::string("touch ") + marker;
    openbox_pid = fork();
    if (openbox_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits for the marker with a deadline on the clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (access(marker, F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("openbox did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    unlink(marker);
}

Window search(Display* d, Window w, const char* title)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = strcmp(name, title) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = count; i-- > 0 && !found;)  // topmost first: the newest game's
            found = search(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

// Records an X error instead of ending the program, as Xlib's default
// handler would: a window may go at any moment while the game runs.
int record_x_error(Display* d, XErrorEvent* e)
{
    char text[160] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    char line[256];
    snprintf(line, sizeof line, "%s (request %d, resource 0x%lx)", text, e->request_code,
             e->resourceid);
    if (trap_depth > 0)
        ++trapped_errors;
    else
        x_errors.push_back(line);
    return 0;
}

}  // namespace

// The X server only looks for a termination request between two waits: a
// SIGTERM that lands after its last look and before it sleeps leaves it
// asleep until some client speaks, which at a test program's exit none
// does (a waitpid without end, until ctest's time-out). So the signal is
// sent again every 100 ms, and after 5 s the server is killed.
void end_server(int pid, int signal_number)
{
    if (pid <= 0) return;
    constexpr int RESEND_MS = 100, GIVE_UP_MS = 5000;
    for (int waited = 0; waited < GIVE_UP_MS; waited += RESEND_MS) {
        kill(pid, signal_number);
        for (int ms = 0; ms < RESEND_MS; ms += 5) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            sleep_ms(5);
        }
    }
    fprintf(stderr, "process %d did not end in %d ms of signal %d: killed\n", pid, GIVE_UP_MS,
            signal_number);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

XErrorTrap::XErrorTrap(Display* d) : display_(d), before_(trapped_errors)
{
    XSync(display_, False);
    ++trap_depth;
}

XErrorTrap::~XErrorTrap()
{
    XSync(display_, False);
    --trap_depth;
}

bool XErrorTrap::caught()
{
    XSync(display_, False);
    return trapped_errors != before_;
}

std::vector<std::string> take_x_errors()
{
    if (display) XSync(display, False);
    std::vector<std::string> errors;
    errors.swap(x_errors);
    return errors;
}

VirtualDesktop::VirtualDesktop(int w, int h, bool window_manager, int depth)
{
    wanted = {w, h, window_manager, depth};
    open_virtual_display();
}

VirtualDesktop::~VirtualDesktop()
{
    wanted = usual_desktop();
}

ResizableDesktop::ResizableDesktop(int w, int h)
{
    wanted = {w, h, false, 24, true};
    open_virtual_display();
}

ResizableDesktop::~ResizableDesktop()
{
    wanted = usual_desktop();
}

bool set_desktop_size(int w, int h)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        execlp("xrandr", "xrandr", "-s", size.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // xrandr ends once the server has answered its request: the root has
    // its new size by now, or never will.
    XWindowAttributes a;
    XGetWindowAttributes(display, DefaultRootWindow(display), &a);
    return a.width == w && a.height == h;
}

Display* open_virtual_display()
{
    if (display && running == wanted)
        return display;
    static bool stop_registered = false;
    if (display) stop_xvfb();
    running = wanted;
    XSetErrorHandler(record_x_error);
    const std::string size = std::to_string(running.w) + "x" + std::to_string(running.h);
    std::string name = start_server(xvfb_pid, {"Xvfb", "-screen", "0",
                                               size + "x" + std::to_string(running.depth),
                                               "-nolisten", "tcp", "-noreset"});
    if (name.empty()) {
        end_server(xvfb_pid, SIGKILL);
        throw std::runtime_error("cannot start Xvfb");
    }
    if (running.resizable) {  // Xephyr on the Xvfb, which becomes its host
        host_pid = xvfb_pid;
        setenv("DISPLAY", name.c_str(), 1);
        name = start_server(xvfb_pid, {"Xephyr", "-screen", size, "-resizeable", "-nolisten",
                                       "tcp", "-noreset"});
        if (name.empty()) {
            end_server(xvfb_pid, SIGKILL);
            throw std::runtime_error("cannot start Xephyr");
        }
    }
    display = XOpenDisplay(name.c_str());
    if (!display) {
        kill(xvfb_pid, SIGKILL);
        waitpid(xvfb_pid, nullptr, 0);
        throw std::runtime_error("cannot open the display of Xvfb " + name);
    }
    setenv("DISPLAY", name.c_str(), 1);
    if (!stop_registered) atexit(stop_xvfb);
    stop_registered = true;
    if (running.window_manager) start_window_manager();
    return display;
}

void end_virtual_display(int signal_number)
{
    stop_servers(signal_number);
}

int virtual_display_pid()
{
    return xvfb_pid;
}

Window find_window(Display* d, const char* title)
{
    XErrorTrap trap(d);  // windows come and go while the tree is walked
    return search(d, DefaultRootWindow(d), title);
}

unsigned long window_pixel(Display* d, Window window, int x, int y)
{
    XErrorTrap trap(d);
    XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}
