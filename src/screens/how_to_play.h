// The "How to play" page that F1 opens from the main menu: the keys, the
// skewer and its runs, the quota panel, the power-ups and the passwords.
#pragma once

#include <allegro.h>

extern const char* const HOW_TO_PLAY_HINT;  // "F1: how to play", at MENU_HINT_X, MENU_HINT_BOTTOM

// Draws the menu's hint on a page.
void draw_how_to_play_hint(BITMAP* target);
// Draws the whole page on a screen-sized bitmap; false when some text ran
// past the bottom of its panel (never, as the tests check).
bool draw_how_to_play(BITMAP* target);
// Shows the page until any key; the menu then draws itself anew.
void show_how_to_play();
