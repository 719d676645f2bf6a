// Entry point: start up, run the screens until the player quits, shut down.
#include <allegro.h>

#include "app/startup.h"

int main()
{
    start_up();
    run_state_loop();
    shut_down();
    return 0;
}
END_OF_MAIN()
