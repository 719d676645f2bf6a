// The credits after a won game: the thank-you and credit lines, the ten
// characters rolling across the screen with their names, and "GOODBYE!".
#pragma once

#include <allegro.h>

#include "rules/ticks.h"
#include "screens/screen_regions.h"

constexpr int CREDIT_CHARACTERS = 10;  // the eight heads, Pimmet and Skarvel
constexpr int CREDIT_STEP_PX = 4;      // per tick
constexpr int CREDIT_HOLD_TICKS = 2 * TICKS_PER_SECOND;  // upright in the middle
constexpr int CREDIT_START_ANGLE = 192;
constexpr int GOODBYE_TICKS = 113;

constexpr int NO_STRIP = -10000;  // no character has left yet

// The state of the rolling characters, advanced tick by tick.
struct CreditsRoll {
    int k = 0;  // the character on stage, an index into kinds
    BITMAP* picture = nullptr;
    int x = 0, y = CREDIT_Y;
    int gone_x = NO_STRIP;  // where the character before left the screen
    int angle = CREDIT_START_ANGLE;
    int step = 0;
    int centre_steps = 0;
    int hold = 0;
    bool moving = true;
    bool goodbye = false;
    bool done = false;
};

void start_credits_roll(CreditsRoll& roll, int screen_w);
// One tick of the roll; Esc held ends it.
void advance_credits_roll(CreditsRoll& roll, int screen_w, bool esc_held);
// The backdrop with the banner and the credit lines, on both pages.
void draw_credits_backdrop();
// One frame: the strip the last character left erased, the rolling
// picture, its name while it stands, the goodbye.
void draw_credits_frame(const CreditsRoll& roll);
void run_credits();
