// The autopilot of the in-process game tests: the rules' tick with its
// commands, and a won level followed as the flow follows it.
#include "autopilot.h"

#include "rules/level_flow.h"
#include "rules/world.h"
#include "rules_fixture.h"
#include "steer.h"

// Plays until a win, a loss or the tick cap, replaying the rules from reset_play with the given
// seed; level 0 counts as started before the first tick.
GameRecord play_game(unsigned seed, bool miss, void (*after_tick)())
{
    reset_play(0, seed);
    GameRecord record;
    record.levels_started.insert(0);
    KeyLatches latches{};
    // At 45 ticks a second the cap is one hour of play; a game still undecided then returns
    // GAME_UNDECIDED.
    while (record.end_state == GAME_UNDECIDED && record.ticks < 45 * 60 * 60) {
        PlayKeys keys = steer(miss);
        const TickEvents& events = tick(commands_from_keys(keys, latches));
        ++record.ticks;
        if (after_tick) after_tick();
        // Loss is checked first, so a tick with both events ends the game lost.
        if (has_event(events, EVENT_LEVEL_LOST)) {
            record.end_state = GAME_LOST;
        } else if (has_event(events, EVENT_LEVEL_WON)) {
            ++record.levels_won;
            // When advance_level has no further level, the game is won.
            if (!advance_level()) {
                record.end_state = GAME_WON;
                break;
            }
            // Finds the new level's index by its password; the last match wins, 0 if none matches.
            int playing_level = 0;
            for (int n = 0; n < LEVEL_COUNT; ++n)
                if (world.current_level.password == levels[n].password) playing_level = n;
            record.levels_started.insert(playing_level);
            // The scores on arriving at each bonus level, compared with their thresholds by the
            // tests.
            if (playing_level == PIMMET_LEVEL) record.score_at_pimmet = world.score;
            if (playing_level == SKARVEL_LEVEL) record.score_at_skarvel = world.score;
        }
    }
    return record;
}
