// The autopilot of the in-process game tests.
#include "autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/startup.h"
#include "levels/level_flow.h"
#include "play/game_loop.h"
#include "play/shots.h"
#include "play/skewer.h"
#include "play_fixture.h"

namespace {

bool row_needs(const ObjectKind* kind)
{
    for (int r = 0; r < current_level.row_count; ++r)
        if (current_level.rows[r].kind == kind) return row_dead[r] < current_level.rows[r].quota;
    return false;
}

// The object the autopilot goes for: with the gun the lowest one in reach of
// a shot; otherwise the head it can reach that comes down soonest, heads
// whose quota is still open first.
const FallingObject* next_target(bool gun)
{
    int px, py;
    skewer_tip(px, py);
    const FallingObject* best = nullptr;
    double best_arrival = 1e9;
    for (int i = 0; i < HEAD_SLOTS; ++i) {
        const FallingObject& o = falling[i];
        if (!o.active) continue;
        if (gun) {
            if (o.y > 0 && (!best || o.y > best->y)) best = &o;
            continue;
        }
        int h = o.kind->image->h;
        double arrival = (py - (o.y + h)) / o.speed;
        double leaves = (py - (o.y - 1 + h / 3)) / o.speed;
        double centre = o.x + o.kind->image->w / 2.0;
        double travel = std::max(0.0, std::abs(centre - px) - 6) / skewer.step;
        if (travel > leaves) continue;
        if (!row_needs(o.kind)) arrival += 1000;
        if (arrival < best_arrival) {
            best_arrival = arrival;
            best = &o;
        }
    }
    return best;
}

PlayKeys steer(bool miss)
{
    bool gun = skewer.mode == SKEWER_GUN;
    const FallingObject* target = next_target(gun);
    PlayKeys keys{};
    if (!target) return keys;
    int centre = static_cast<int>(target->x) + target->kind->image->w / 2;
    int px = static_cast<int>(skewer.x) + skewer.w / 2;
    if (miss) centre = centre < 150 ? centre + 150 : centre - 150;  // stay well away
    keys.right = px < centre - 6;
    keys.left = px > centre + 6;
    keys.space = gun && !keys.left && !keys.right;
    return keys;
}

}  // namespace

GameRecord play_game(unsigned seed, bool miss, void (*after_tick)())
{
    reset_play(0, seed);
    pause_handler = [] { paused = false; return PlayKeys{}; };
    GameRecord record;
    record.end_state = STATE_PLAYING;
    record.levels_started.insert(0);
    int playing_level = 0;
    while (game_state == STATE_PLAYING && record.ticks < 45 * 60 * 60) {
        run_logic_tick(steer(miss));
        ++record.ticks;
        if (after_tick) after_tick();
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
    if (game_state == STATE_WON) ++record.levels_won;
    record.end_state = game_state;
    return record;
}
