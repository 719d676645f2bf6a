// A seeded game in which the skewer, never moved, catches a smart bomb
// early: the in-process tests replay it on the rules, the window tests in
// the game itself (DORVANEL_SEED).
#pragma once

constexpr unsigned BOMB_SEED = 77;
constexpr int BOMB_TICK = 374;  // the tick of play that catches it (8.3 s in)
constexpr int SCORE_BEFORE_BOMB = 0;
constexpr int SCORE_AFTER_BOMB = 12;  // four heads bombed, 3 points each
