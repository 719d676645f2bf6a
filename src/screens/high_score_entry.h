// The name entry after a game whose score earns a place in the table.
#pragma once

#include "store/high_scores.h"

constexpr int ENTRY_NAME_MAX_CHARS = 14;

// Shows the table with the game's score at the position and takes the
// player's name: returns the row to enter (with the window closing, the
// name typed so far). The table itself is not changed.
HighScoreEntry enter_high_score(int position);
// Appends a typed character to the name when it may go in: printable, no
// blank, while fewer than fourteen are typed, and while the name with its
// cursor stays within its field.
void add_name_char(char* name, int& length, int c);
