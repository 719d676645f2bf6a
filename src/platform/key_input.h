// Waiting for keys on the screens around play and in its pause, in a way
// that gives way at once when the player closes the window.
#pragma once

// Waits until a key is in the buffer (true), or the window is being closed.
bool wait_for_keypress_unless_closing();
// The next key from the buffer (as readkey gives it), or -1 when the window
// is being closed.
int read_key_unless_closing();
// Waits until Enter, still held from the screen before, is released.
void wait_for_enter_release();
// Waits until a key (a scan code), still held from the screen before, is released.
void wait_for_key_release(int scancode);
// Waits until the key is pressed and released again, or the time is up, or
// the window is being closed; true when the key was pressed.
bool wait_for_key_unless_closing(int scancode, int ms);
// The same for either of two keys: the scan code of the one pressed (once
// released), or -1 when the time is up or the window is being closed.
int wait_for_either_key_unless_closing(int first, int second, int ms);

// Reads one key for a line being typed: Backspace deletes the last
// character, any other key goes to `add`, which decides whether it belongs.
// Returns the key's scan code, or -1 when the window is being closed.
int edit_line_key(char* text, int& length, void (*add)(char* text, int& length, int c));
