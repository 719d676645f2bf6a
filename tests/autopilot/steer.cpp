// The autopilot's steering, on the real rules' state: the in-process game
// tests and the autopilot game in the window both play with it.
#include "rules/world.h"
#include "steer.h"

#include <algorithm>
#include <cmath>

#include "rules/kinds.h"
#include "rules/level_table.h"
#include "rules/falling.h"
#include "rules/skewer.h"

namespace {

bool row_needs(const ObjectKind* kind)
{
    for (int r = 0; r < world.current_level.row_count; ++r)
        if (world.current_level.rows[r].kind == kind) return world.row_dead[r] < world.current_level.rows[r].quota;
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
        const FallingObject& o = world.falling[i];
        if (!o.active) continue;
        if (gun) {
            if (o.y > 0 && (!best || o.y > best->y)) best = &o;
            continue;
        }
        int h = o.kind->h;
        double arrival = (py - (o.y + h)) / o.speed;
        double leaves = (py - (o.y - 1 + h / 3)) / o.speed;
        double centre = o.x + o.kind->w / 2.0;
        double travel = std::max(0.0, std::abs(centre - px) - 6) / world.skewer.step;
        if (travel > leaves) continue;
        if (!row_needs(o.kind)) arrival += 1000;
        if (arrival < best_arrival) {
            best_arrival = arrival;
            best = &o;
        }
    }
    return best;
}

}  // namespace

PlayKeys steer(bool miss)
{
    bool gun = world.skewer.mode == SKEWER_GUN;
    const FallingObject* target = next_target(gun);
    PlayKeys keys{};
    if (!target) return keys;
    int centre = static_cast<int>(target->x) + target->kind->w / 2;
    int px = static_cast<int>(world.skewer.x) + world.skewer.w / 2;
    if (miss) centre = centre < 150 ? centre + 150 : centre - 150;  // stay well away
    keys.right = px < centre - 6;
    keys.left = px > centre + 6;
    keys.space = gun && !keys.left && !keys.right;
    return keys;
}
