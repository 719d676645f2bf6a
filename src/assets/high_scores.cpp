// The high-score table and "high.dat": ten lines "%d %s\n", best first.
#include "assets/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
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

// Reads one line, keeping its first 49 characters; the rest of a longer
// line is skipped, so it cannot shift the rows after it. Bytes are counted,
// not searched for, so a NUL inside a line ends only its own row. False at
// the end of the file.
bool read_row_line(FILE* file, char* line)
{
    int n = 0, c = EOF;
    bool any = false;
    while ((c = getc(file)) != EOF) {
        any = true;
        if (n < LINE_BYTES - 1)
            line[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    line[n] = '\0';
    return any;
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

namespace {

// The whole table as the file holds it; its length in bytes.
int format_table(char* text, int size)
{
    int n = 0;
    for (const HighScoreEntry& row : high_scores)
        n += snprintf(text + n, static_cast<size_t>(size - n), "%d %s\n", row.score, row.name);
    return n;
}

bool write_all(int fd, const char* text, int length)
{
    while (length > 0) {
        ssize_t written = write(fd, text, static_cast<size_t>(length));
        if (written <= 0)
            return false;
        text += written;
        length -= static_cast<int>(written);
    }
    return true;
}

// The owner and group stay as far as the system lets us keep them.
void keep_owner(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0)
        return;
}

// Where the folder cannot take a new file but the table itself is
// writable (a shared games folder): the table is rewritten where it is.
void rewrite_in_place(const char* path, const char* text, int length)
{
    int fd = open(path, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return;
    if (write_all(fd, text, length) && ftruncate(fd, length) == 0)
        fsync(fd);
    close(fd);
}

}  // namespace

void save_high_scores(const char* path)
{
    char text[HIGH_SCORE_ROWS * 32];
    int length = format_table(text, sizeof text);
    // A link is followed: the file it points to is replaced, the link stays.
    char resolved[PATH_MAX];
    std::string target = realpath(path, resolved) ? resolved : path;
    struct stat old;
    bool existed = stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return;
    std::string temp = target + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            rewrite_in_place(target.c_str(), text, length);
        return;
    }
    if (existed) {  // the new file takes the old one's owner and permissions
        keep_owner(fd, old);
        fchmod(fd, old.st_mode & 07777);
    }
    bool ok = write_all(fd, text, length) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0)
        unlink(temp.c_str());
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
