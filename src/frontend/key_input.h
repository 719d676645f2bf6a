// Waiting for keys on the screens around play, in a way that gives way at
// once when the player closes the window.
#pragma once

// The next key from the buffer (as readkey gives it), or -1 when the window
// is being closed.
int read_key_unless_closing();
// Waits until Enter, still held from the screen before, is released.
void wait_for_enter_release();
