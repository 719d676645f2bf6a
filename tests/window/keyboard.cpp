// Keys through the X server's test extension (XTEST).
#include "keyboard.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "virtual_display.h"

// Fakes keyboard input through XTEST: turns off key repeat, gives the focus to the parent of a
// drawing window, maps X key names to key codes, and presses or releases keys with Shift around
// them. Each faked key is followed by a sync, so the server has handled it before the call
// returns.
void keys_without_repeat(Display* d)
{
    XKeyboardControl control = {};
    control.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(d, KBAutoRepeatMode, &control);
}

bool focus_holder(Display* d, Window drawing)
{
    XErrorTrap trap(d);  // the window may go at any moment
    Window root, holder = 0, *children = nullptr;
    unsigned count = 0;
    // The holder is the drawing window's parent; a window already gone leaves it 0 or raises an
    // error the trap catches.
    if (XQueryTree(d, drawing, &root, &holder, &children, &count) && children) XFree(children);
    if (!holder || trap.caught()) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == holder || focus == drawing) return true;
    XSetInputFocus(d, holder, RevertToParent, CurrentTime);
    return !trap.caught();
}

KeyCode key_code(Display* d, const std::string& name)
{
    KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

void fake_key(Display* d, KeyCode code, bool shifted, bool press)
{
    KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    // Shift goes down before the key's press and up after its release, so a shifted tap makes four
    // events.
    if (shifted && press) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, code, press, CurrentTime);
    if (shifted && !press) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XSync(d, False);
}
