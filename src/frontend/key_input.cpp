// Key waits of the front end, honouring the close button.
#include "frontend/key_input.h"

#include <allegro.h>

#include "app/startup.h"

namespace {
constexpr int POLL_MS = 5;
}

int read_key_unless_closing()
{
    while (!keypressed()) {
        if (close_requested)
            return -1;
        rest(POLL_MS);
    }
    return readkey();
}

void wait_for_enter_release()
{
    while (key[KEY_ENTER] && !close_requested)
        rest(1);
}
