// The ten-row high-score table, its file "high.dat" and the placement rule.
// Loaded by start_up, saved by shut_down, placed into at the end of a game.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int HIGH_SCORE_ROWS = 10;
constexpr int HIGH_SCORE_NAME_SIZE = 16;  // bytes, terminator included

struct HighScoreEntry {
    char name[HIGH_SCORE_NAME_SIZE];
    int32_t score;
};

extern HighScoreEntry high_scores[HIGH_SCORE_ROWS];
extern const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS];
extern const char* const HIGH_SCORE_FILE;

void load_high_scores(const char* path = HIGH_SCORE_FILE);
// Fills the table from an open file: ten lines, each cut at 49 characters,
// missing or unreadable lines as empty rows, then ordered best first.
void read_high_scores(FILE* file);
// Writes a whole new file beside the old one and renames it over it, so a
// failed write never loses the table already on disk; a link is followed
// and the file's permissions are kept. Where the folder refuses a new file,
// a writable "high.dat" is rewritten in place. Silent on failure.
void save_high_scores(const char* path = HIGH_SCORE_FILE);
int find_high_score_slot(int32_t new_score);
void open_high_score_slot(int index);
