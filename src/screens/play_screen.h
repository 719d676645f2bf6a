// One frame of the play screen: the composed playfield, the score panel, the
// quota counters; its static frame; and the overlays shown over it.
#pragma once

#include <allegro.h>

#include "rules/ticks.h"

struct Burst;

constexpr int BOMB_FLASH_FRAMES = 4;
// White frames of a smart bomb still to show; set on the bomb, counted down
// by the play loop as it shows them.
extern int bomb_flash;

constexpr int CAPTION_STEADY_TICKS = 3 * TICKS_PER_SECOND;  // the effect caption blinks after this
constexpr int CAPTION_BLINK_TICKS = 50;    // 25 shown, 25 hidden

// Hands presenting the columns play's frames change apart: the panels left
// of the playfield's frame, the frame in four columns (heads fall apart from
// each other), and what lies right of it. Called once at start-up.
void hand_play_columns_to_presenting();
// The veiled backdrops of the playfield and the two panels, made once.
void make_play_panels();
// The static layout of play on both pages: background, kinds panel with
// the level's icons, the playfield's double frame.
void draw_play_frame();
// Playfield, score panel and quota counters on draw_page.
void draw_play_layers();
// Over the layers on draw_page (the card also redraws the kinds panel's
// icons on both pages): the level's card, the game-over picture with the
// password, the won message.
// What the game-over screen offers under the password.
extern const char* const REPLAY_HINT;
void draw_intro_card();
void draw_game_over();
void draw_won_message();
void draw_burst(const Burst& burst, BITMAP* target);
// Whether the effect caption shows with this many ticks of effect left.
bool effect_caption_visible(int effect_timer);
// The score panel with its second line (time left, or the effect) on draw_page.
void draw_score_panel();
// Where the marks of the quota lines stand, and one mark (met, lost, one to
// spare; nothing for an open row) with its top left at (x, y).
int quota_mark_x();
void draw_quota_mark(BITMAP* target, int state, int x, int y);
// A quota line's colour: white while open, green met, red lost, blinking
// red and white with one head to spare.
int row_colour(int row);
// The counter line of every quota row on draw_page, with its mark.
void draw_counter_lines();
