// The autopilot of the in-process game tests.
#include "autopilot.h"

#include "platform/lifecycle.h"
#include "rules/level_flow.h"
#include "screens/game_loop.h"
#include "rules/shots.h"
#include "rules/skewer.h"
#include "play_fixture.h"
#include "steer.h"

// Runs one game from level 0 with the given seed. Steering with steer(miss) goes one logic tick at
// a time until the state leaves STATE_PLAYING or 45 * 60 * 60 = 162000 ticks pass. after_tick, if
// given, runs after every tick.
GameRecord play_game(unsigned seed, bool miss, void (*after_tick)())
{
    reset_play(0, seed);
    // The pause handler clears the pause and returns no keys, so a pause never stalls the loop.
    pause_handler = [] { paused = false; return PlayKeys{}; };
    GameRecord record;
    record.end_state = STATE_PLAYING;
    record.levels_started.insert(0);
    int playing_level = 0;
    while (game_state == STATE_PLAYING && record.ticks < 45 * 60 * 60) {
        run_logic_tick(steer(miss));
        ++record.ticks;
        if (after_tick) after_tick();
        // Reaching STATE_LEVEL_INTRO means the level was won. The level is found by matching the
        // password pointer, and play goes straight back to STATE_PLAYING in place of the card.
        if (game_state == STATE_LEVEL_INTRO) {  // what the intro card does
            ++record.levels_won;
            playing_level = static_cast<int>(current_level.password - levels[0].password);
            for (int n = 0; n < LEVEL_COUNT; ++n)
                if (current_level.password == levels[n].password) playing_level = n;
            record.levels_started.insert(playing_level);
            if (playing_level == PIMMET_LEVEL) record.score_at_pimmet = score;
            if (playing_level == SKARVEL_LEVEL) record.score_at_skarvel = score;
            game_state = STATE_PLAYING;
        }
    }
    // Winning the last level ends in STATE_WON with no intro card, so that win is counted here.
    if (game_state == STATE_WON) ++record.levels_won;
    record.end_state = game_state;
    return record;
}
