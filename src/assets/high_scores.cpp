// The high-score table and "high.dat": ten lines "%d %s\n", best first.
#include "assets/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

HighScoreEntry high_scores[HIGH_SCORE_ROWS] = {};

const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS] = {
    {"Gorbin", 1200},   {"Rev_avaze", 1000}, {"Potato_Head", 950}, {"Quonk", 900},
    {"Gorbin", 850},    {"X-Factor", 800},   {"Potato_Head", 700}, {"NAKNIK!", 600},
    {"Tibbo", 450},     {"Dolbo", 300},
};

const char* const HIGH_SCORE_FILE = "high.dat";

namespace {

constexpr int LINE_BYTES = 50;  // 49 characters and the terminator

// Reads one line of up to 49 characters; the rest of a longer line is
// skipped, so it cannot shift the rows after it. False at the end of file.
bool read_row_line(FILE* file, char* line)
{
    if (!fgets(line, LINE_BYTES, file))
        return false;
    if (!strchr(line, '\n')) {
        int c;
        while ((c = fgetc(file)) != EOF && c != '\n') {
        }
    }
    return true;
}

// A row from one line: the score, then the first word cut to 15
// characters and at its first byte that is not a printable character. A
// line that does not parse gives an empty row.
HighScoreEntry parse_row(const char* line)
{
    HighScoreEntry row = {};
    int score = 0;
    char word[LINE_BYTES] = "";
    int fields = sscanf(line, "%d %49s", &score, word);
    if (fields >= 1) {
        row.score = score;
        int n = 0;
        while (fields == 2 && n < HIGH_SCORE_NAME_SIZE - 1 && word[n] >= 33 && word[n] <= 126) {
            row.name[n] = word[n];
            ++n;
        }
    }
    return row;
}

}  // namespace

void load_high_scores(const char* path)
{
    // Only a plain file is a table; anything else (a directory, a device)
    // counts as missing.
    struct stat info;
    FILE* file = (stat(path, &info) == 0 && S_ISREG(info.st_mode)) ? fopen(path, "rb") : nullptr;
    if (!file) {
        std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
        return;
    }
    read_high_scores(file);
    fclose(file);
}

void read_high_scores(FILE* file)
{
    char line[LINE_BYTES];
    for (HighScoreEntry& row : high_scores)
        row = read_row_line(file, line) ? parse_row(line) : HighScoreEntry{};
    // A file we did not write may be out of order; equal scores keep file order.
    std::stable_sort(high_scores, high_scores + HIGH_SCORE_ROWS,
                     [](const HighScoreEntry& a, const HighScoreEntry& b) {
                         return a.score > b.score;
                     });
}

void save_high_scores(const char* path)
{
    std::string temp = std::string(path) + ".new";
    FILE* file = fopen(temp.c_str(), "wb");
    if (!file)
        return;
    bool ok = true;
    for (const HighScoreEntry& row : high_scores)
        ok = ok && fprintf(file, "%d %s\n", row.score, row.name) > 0;
    ok = (fflush(file) == 0) && (fsync(fileno(file)) == 0) && ok;
    ok = (fclose(file) == 0) && ok;
    if (!ok || rename(temp.c_str(), path) != 0)
        remove(temp.c_str());
}

int find_high_score_slot(int32_t new_score)
{
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        if (high_scores[i].score < new_score)
            return i;
    }
    return -1;
}

void open_high_score_slot(int index)
{
    for (int i = HIGH_SCORE_ROWS - 1; i > index; --i)
        high_scores[i] = high_scores[i - 1];
}
