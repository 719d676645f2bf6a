// The password prompt of the menu: up to ten letters and digits, looked up
// among the levels' passwords.
#pragma once

constexpr int PASSWORD_MAX_CHARS = 10;

// The index of the level whose password was typed, or -1 (Esc, no match,
// or the window closing).
int enter_password();
// Appends a typed character when it may go into a password: letters (made
// upper case) and digits, while fewer than ten are typed.
void add_password_char(char* text, int& length, int c);
// The level whose password this is, ignoring case; -1 if none.
int find_password_level(const char* text);
