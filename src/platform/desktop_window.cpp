// The window's class, its icon and its focus: the one place besides the
// library that speaks to X. dress_window runs after every graphics mode set.
#include "platform/desktop_window.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

const char* const WINDOW_CLASS = "dorvanel";
const char* const WINDOW_TITLE = "Dorvanel!";
const char* const WINDOW_ICON_FILE = "icon.argb";

std::atomic<bool> focus_lost{false};

namespace {

constexpr unsigned long MAX_ICON_SIDE_PX = 1024;
constexpr size_t CARDINAL_BYTES = 4;  // the file's values, whatever a long holds here

std::vector<unsigned long> icon_cardinals;
bool icon_read = false;

// Runs on the library's thread: it only raises the flag.
void on_focus_out()
{
    focus_lost = true;
}

// Runs on the library's thread: the player is back before play noticed.
void on_focus_in()
{
    focus_lost = false;
}

unsigned long cardinal_at(const std::string& bytes, size_t at)
{
    unsigned long value = 0;
    for (size_t i = 0; i < CARDINAL_BYTES; ++i)
        value |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The icon file is read once, at the first mode set; without it the window
// keeps the desktop's default icon and the game goes on.
const std::vector<unsigned long>& window_icon()
{
    if (!icon_read) {
        icon_read = true;
        std::ifstream in(WINDOW_ICON_FILE, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!parse_window_icon(bytes, icon_cardinals))
            fprintf(stderr, "dorvanel: %s is missing or damaged; the window goes without our icon\n",
                    WINDOW_ICON_FILE);
    }
    return icon_cardinals;
}

}  // namespace

bool parse_window_icon(const std::string& bytes, std::vector<unsigned long>& cardinals)
{
    cardinals.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2 * CARDINAL_BYTES)
            break;
        unsigned long w = cardinal_at(bytes, at), h = cardinal_at(bytes, at + CARDINAL_BYTES);
        if (w == 0 || h == 0 || w > MAX_ICON_SIDE_PX || h > MAX_ICON_SIDE_PX)
            break;
        size_t size_bytes = (2 + w * h) * CARDINAL_BYTES;
        if (bytes.size() - at < size_bytes)
            break;
        for (size_t i = 0; i < size_bytes; i += CARDINAL_BYTES)
            cardinals.push_back(cardinal_at(bytes, at + i));
        at += size_bytes;
    }
    if (at != bytes.size() || bytes.empty()) {
        cardinals.clear();
        return false;
    }
    return true;
}

void name_window_class()
{
    xwin_set_window_name(WINDOW_CLASS, WINDOW_CLASS);
}

void dress_window()
{
    set_display_switch_callback(SWITCH_OUT, on_focus_out);
    set_display_switch_callback(SWITCH_IN, on_focus_in);
    if (!_xwin.display)
        return;
    const std::vector<unsigned long>& icon = window_icon();
    XLOCK();
    Atom net_wm_icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    Atom net_wm_pid = XInternAtom(_xwin.display, "_NET_WM_PID", False);
    Atom net_wm_name = XInternAtom(_xwin.display, "_NET_WM_NAME", False);
    Atom utf8_string = XInternAtom(_xwin.display, "UTF8_STRING", False);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    // The process id means something only with the machine it runs on.
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    char* host_list[] = {host};
    XTextProperty machine = {};
    bool have_machine = host[0] && XStringListToTextProperty(host_list, 1, &machine);
    // The library keeps a managed window, and a window of its own in full
    // screen: whichever the desktop is shown carries both.
    for (Window window : {_xwin.wm_window, _xwin.fs_window}) {
        if (window == None)
            continue;
        XClassHint hint;
        hint.res_name = const_cast<char*>(WINDOW_CLASS);
        hint.res_class = const_cast<char*>(WINDOW_CLASS);
        XSetClassHint(_xwin.display, window, &hint);
        if (!icon.empty())
            XChangeProperty(_xwin.display, window, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(icon.data()),
                            static_cast<int>(icon.size()));
        XChangeProperty(_xwin.display, window, net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XChangeProperty(_xwin.display, window, net_wm_name, utf8_string, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(WINDOW_TITLE),
                        static_cast<int>(strlen(WINDOW_TITLE)));
        if (have_machine)
            XSetWMClientMachine(_xwin.display, window, &machine);
    }
    if (have_machine)
        XFree(machine.value);
    XFlush(_xwin.display);
    XUNLOCK();
}

bool take_focus_loss()
{
    return focus_lost.exchange(false);
}
