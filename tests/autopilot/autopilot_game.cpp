// The real game with the autopilot's hands on the keys of play: menus,
// cards, pauses and the name entry are the game's own and take the keys the
// test presses; only play's keys come from the autopilot. It plays its best
// until the level after the first bonus level, and misses from then on, so
// that a seeded game goes through cards, a bonus level and a lost level.
#include <allegro.h>

#include "rules/world.h"
#include "flow/game_flow.h"
#include "rules/level_flow.h"
#include "rules/falling.h"
#include "steer.h"

namespace {

PlayKeys autopilot_keys()
{
    bool after_bonus = world.pimmet_bonus_done && !world.powerups_suppressed;
    return steer(after_bonus);
}

}  // namespace

int main()
{
    play_keys_source = autopilot_keys;
    start_up();
    run_game_flow();
    shut_down();
    return 0;
}
END_OF_MAIN()
