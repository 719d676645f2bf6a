// The autopilot's keys for one tick: it moves the skewer under the next head
// it can still catch and shoots while it has the gun; `miss` keeps the
// skewer well away from every head instead.
#pragma once

#include "rules/commands.h"

PlayKeys steer(bool miss);
