// One frame of the play screen: the composed playfield, the score panel, the
// quota counters, then the overlay of the current state or a flip.
#pragma once

#include <allegro.h>

struct Burst;

constexpr int CAPTION_STEADY_TICKS = 135;  // the effect caption blinks after this
constexpr int CAPTION_BLINK_TICKS = 50;    // 25 shown, 25 hidden

void draw_play_screen();
void draw_burst(const Burst& burst, BITMAP* target);
// Whether the effect caption shows with this many ticks of effect left.
bool effect_caption_visible(int effect_timer);
// The score panel with its second line (time left, or the effect) on draw_page.
void draw_score_panel();
// The counter line of every quota row on draw_page.
void draw_counter_lines();
