// The draws of play come from the C library's generator, so that a seed
// gives the games it always gave.
#include "rules/draws.h"

#include <cstdlib>

void seed_draws(unsigned seed)
{
    srand(seed);
}

int draw_below(int n)
{
    return rand() % n;
}
