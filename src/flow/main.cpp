// Entry point: start up, run the menu and the games until the player quits,
// shut down.
#include <allegro.h>

#include "flow/game_flow.h"

int main()
{
    start_up();
    run_game_flow();
    shut_down();
    return 0;
}
END_OF_MAIN()
