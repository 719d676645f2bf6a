// The one source of play's random draws, seeded once at start-up (or by a
// test that replays a game); every draw of the rules goes through it, in
// the orders the rules give.
#pragma once

void seed_draws(unsigned seed);
// A whole number from 0 to n - 1.
int draw_below(int n);
