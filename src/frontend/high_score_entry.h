// The name entry after a game whose score earns a place in the table.
#pragma once

constexpr int ENTRY_NAME_MAX_CHARS = 14;

// Opens the row at the position, takes the player's name and stores it with
// the game's score. With the window closing it keeps the name typed so far.
void enter_high_score(int position);
// Appends a typed character to the name when it may go in: printable, no
// blank, while fewer than fourteen are typed.
void add_name_char(char* name, int& length, int c);
