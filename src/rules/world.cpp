// The one world of play, and the list of what its last tick did.
#include "rules/world.h"

World world;

bool has_event(const TickEvents& events, EventType type)
{
    for (int i = 0; i < events.count; ++i) {
        if (events.list[i].type == type)
            return true;
    }
    return false;
}

void note_event(EventType type, int kind, int value, int row, int x, int y)
{
    TickEvents& events = world.events;
    if (events.count == MAX_TICK_EVENTS) {
        events.overflowed = true;
        return;
    }
    events.list[events.count++] = Event{type, kind, value, row, x, y};
}
