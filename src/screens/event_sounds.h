// What play's events sound like: the effects of catching, shooting and the
// bomb, a level's tune and its end, the S key. The play loop and the flow
// hand every tick's and every level start's events here.
#pragma once

#include "rules/events.h"

void play_event_sounds(const TickEvents& events);
