// The logic tick that play, its cards and the credits count in, and its
// length by the timer's clock. Durations of play are seconds times
// TICKS_PER_SECOND.
#pragma once

#include <cstdint>

constexpr int TICKS_PER_SECOND = 45;
// The timer's period: BPS_TO_TIMER(45) = 26515 counts of its 1193181 Hz clock.
constexpr int64_t TICK_NS = 26515LL * 1000000000LL / 1193181LL;
