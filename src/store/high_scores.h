// The ten-row high-score table, its file "high.dat" and the placement rule.
// Loaded by start_up, saved by shut_down, placed into at the end of a game.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int HIGH_SCORE_ROWS = 10;
constexpr int HIGH_SCORE_NAME_SIZE = 16;  // bytes, terminator included

struct HighScoreEntry {
    char name[HIGH_SCORE_NAME_SIZE];
    int32_t score;
};

extern HighScoreEntry high_scores[HIGH_SCORE_ROWS];
extern const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS];
extern const char* const HIGH_SCORE_FILE;

// Fills the table from the file, or from the defaults when there is none.
// A table that is there but cannot be read is never written over: the run
// plays with the defaults and saves nowhere, and says why. So is one with a
// line that is not a row, whose rows are played with. The new files of
// games killed in a save are cleared beside it.
void load_high_scores(const char* path = HIGH_SCORE_FILE);
// Fills the table from an open file: the ten best rows, each line cut at 49
// characters, blank lines and a byte-order mark at the start passed over,
// empty rows where there are fewer, ordered best first. False when a line
// is not a row (no number, a number run into other characters) or is an
// eleventh row: the ten best rows are kept and the file is not ours to
// rewrite.
bool read_high_scores(FILE* file);
// Puts a finished game's row into the table at its place and keeps it for
// the next save. Safe against a save running on another thread.
void enter_high_score_row(int index, const HighScoreEntry& row);
// Enters a row at its place when it earns one; its index, or -1.
int place_high_score(const HighScoreEntry& row);
// Whether start-up has loaded the table (a fatal failure saves it then).
bool high_scores_loaded();
// Whether rows entered in this run wait for a save that has not yet
// written them.
bool high_score_rows_unsaved();
// Saves the table where other games may be saving theirs: under locks on
// the table's folder and on the table itself it reads the file as it is
// now, adds the rows entered here since the last save (the table then holds
// the result), and writes a whole new file of a name of its own that is
// renamed over the old one, so a failed write never loses the table on
// disk. A link is followed (one to a file not made yet makes that file);
// the file's owner and mode are kept. Where the folder refuses a new file or
// its rename, a writable table is rewritten in place. Another program's
// lock is waited for 1.2 s at most; then the rows stay here for the next
// save. A failure is told on standard error and kept for the screens;
// false then.
bool save_high_scores(const char* path = HIGH_SCORE_FILE);
// The save at a game's end: as save_high_scores, but a table locked by
// another program is said to wait, and a thread of its own tries the save
// again every fifth of a second until it is made (or fails for another
// reason), never holding up the game. False while it waits; at once when
// such a save waits already, which takes the new rows too.
bool save_high_scores_soon(const char* path = HIGH_SCORE_FILE);
// Ends that thread; before the last save at shut-down.
void stop_saving_when_lock_frees();
// True once after that thread saved the table, for telling the player.
bool take_later_save();
// A wait for the lock that is under way when this flag rises (the player
// asked to leave) ends then; one begun later, as at shut-down, runs its time.
void end_lock_waits_when(const std::atomic<bool>& leave);
// Why the table was not saved, for one line of the table's screens; empty
// while nothing went wrong.
std::string high_score_save_failure();
// Merges rows into a table of ten, each below the rows of its score: file
// order among equals, the ten best kept.
void merge_high_score_rows(HighScoreEntry* table, const HighScoreEntry* rows, int count);
int find_high_score_slot(int32_t new_score);
void open_high_score_slot(int index);
