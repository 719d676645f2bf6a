// Starting Xvfb for the tests, and small Xlib helpers.
#include "virtual_display.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

Display* display = nullptr;
pid_t xvfb_pid = -1;

void stop_xvfb()
{
    if (display) XCloseDisplay(display);
    display = nullptr;
    if (xvfb_pid > 0) {
        kill(xvfb_pid, SIGTERM);
        waitpid(xvfb_pid, nullptr, 0);
    }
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
        for (unsigned i = 0; i < count && !found; ++i)
            found = search(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Display* open_virtual_display()
{
    if (display)
        return display;
    for (int n = 90 + getpid() % 50; n < 400; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(lock.c_str(), F_OK) == 0)
            continue;
        std::string name = ":" + std::to_string(n);
        xvfb_pid = fork();
        if (xvfb_pid == 0) {
            int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !display; ++i) {
            sleep_ms(50);
            display = XOpenDisplay(name.c_str());
        }
        if (display) {
            setenv("DISPLAY", name.c_str(), 1);
            atexit(stop_xvfb);
            return display;
        }
        kill(xvfb_pid, SIGKILL);
        waitpid(xvfb_pid, nullptr, 0);
    }
    throw std::runtime_error("cannot start Xvfb");
}

int virtual_display_pid()
{
    return xvfb_pid;
}

Window find_window(Display* d, const char* title)
{
    return search(d, DefaultRootWindow(d), title);
}

unsigned long window_pixel(Display* d, Window window, int x, int y)
{
    XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}
