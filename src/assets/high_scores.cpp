// The high-score table and "high.dat": ten lines "%d %s\n", best first.
#include "assets/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/plain_file.h"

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

// A row from one line: the score (at most 32 bits), then the first word cut to 15
// characters and at its first byte that is not a printable character. A
// line that does not parse gives an empty row.
HighScoreEntry parse_row(const char* line)
{
    HighScoreEntry row = {};
    // A score beyond 32 bits is clamped, never wrapped into a row nobody beats.
    char* end = nullptr;
    long long score = strtoll(line, &end, 10);
    if (end == line)
        return row;
    row.score = static_cast<int32_t>(std::clamp<long long>(score, INT32_MIN, INT32_MAX));
    char word[LINE_BYTES] = "";
    if (sscanf(end, " %49s", word) != 1)
        return row;
    for (int n = 0; n < HIGH_SCORE_NAME_SIZE - 1 && word[n] >= 33 && word[n] <= 126; ++n)
        row.name[n] = word[n];
    return row;
}

}  // namespace

namespace {

// Ten rows from an open file into a table, best first.
void read_rows(FILE* file, HighScoreEntry* table)
{
    char line[LINE_BYTES];
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
        table[i] = read_row_line(file, line) ? parse_row(line) : HighScoreEntry{};
    // A file we did not write may be out of order; equal scores keep file order.
    std::stable_sort(table, table + HIGH_SCORE_ROWS,
                     [](const HighScoreEntry& a, const HighScoreEntry& b) {
                         return a.score > b.score;
                     });
}

std::mutex table_mutex;  // the table, the rows entered and the failure text
HighScoreEntry entered_rows[HIGH_SCORE_ROWS];  // in the order entered, not saved yet
int entered_count = 0;
bool table_loaded = false;
bool table_unreadable = false;  // the table on disk could not be read at start
char save_failure[160] = "";

// Notes why the table was not saved: on standard error at once, and for the
// screens that show the table.
void tell_save_failure(const char* path, const char* reason)
{
    fprintf(stderr, "dorvanel: the high-score table was not saved to %s: %s\n", path, reason);
    snprintf(save_failure, sizeof save_failure, "Scores not saved: %s", reason);
}

// Reads the table a file holds now into `table`; 0, or the error that
// stopped it (ENOENT when there is none).
int read_table_file(const char* path, HighScoreEntry* table)
{
    int error = 0;
    FILE* file = open_plain_file(path, error);  // a directory, a device, a FIFO: never a table
    if (!file)
        return error;
    read_rows(file, table);
    fclose(file);
    return 0;
}

}  // namespace

void load_high_scores(const char* path)
{
    std::lock_guard<std::mutex> hold(table_mutex);
    table_loaded = true;
    entered_count = 0;
    table_unreadable = false;
    save_failure[0] = '\0';
    int error = read_table_file(path, high_scores);
    if (error == 0)
        return;
    std::copy(DEFAULT_HIGH_SCORES, DEFAULT_HIGH_SCORES + HIGH_SCORE_ROWS, high_scores);
    // Missing, or not a file: the table comes into being at the first save.
    // A file we may not read belongs to someone: it is never written over.
    if (error != ENOENT && error != EISDIR && error != ENOTDIR) {
        table_unreadable = true;
        fprintf(stderr, "dorvanel: %s cannot be read (%s); this run plays with the built-in "
                "table and saves no scores, so that the file stays as it is\n", path,
                strerror(error));
        snprintf(save_failure, sizeof save_failure, "Scores not saved: %s cannot be read (%s)",
                 path, strerror(error));
    }
}

void read_high_scores(FILE* file)
{
    read_rows(file, high_scores);
}

void merge_high_score_rows(HighScoreEntry* table, const HighScoreEntry* rows, int count)
{
    for (int r = 0; r < count; ++r) {
        int slot = 0;
        while (slot < HIGH_SCORE_ROWS && table[slot].score >= rows[r].score)
            ++slot;
        if (slot == HIGH_SCORE_ROWS)
            continue;
        for (int i = HIGH_SCORE_ROWS - 1; i > slot; --i)
            table[i] = table[i - 1];
        table[slot] = rows[r];
    }
}

namespace {

// Puts a row into the table and among the rows the next save adds; the
// table's lock is held.
void enter_row(int index, const HighScoreEntry& row)
{
    open_high_score_slot(index);
    high_scores[index] = row;
    // Kept in the order entered; when ten wait already, the lowest goes.
    if (entered_count == HIGH_SCORE_ROWS) {
        int lowest = 0;
        for (int i = 1; i < HIGH_SCORE_ROWS; ++i)
            if (entered_rows[i].score <= entered_rows[lowest].score) lowest = i;
        if (entered_rows[lowest].score >= row.score)
            return;
        std::copy(entered_rows + lowest + 1, entered_rows + HIGH_SCORE_ROWS, entered_rows + lowest);
        --entered_count;
    }
    entered_rows[entered_count++] = row;
}

}  // namespace

void enter_high_score_row(int index, const HighScoreEntry& row)
{
    std::lock_guard<std::mutex> hold(table_mutex);
    enter_row(index, row);
}

int place_high_score(const HighScoreEntry& row)
{
    std::lock_guard<std::mutex> hold(table_mutex);
    int index = find_high_score_slot(row.score);
    if (index >= 0)
        enter_row(index, row);
    return index;
}

bool high_scores_loaded()
{
    return table_loaded;
}

const char* high_score_save_failure()
{
    return save_failure;
}

namespace {

// The whole table as the file holds it; its length in bytes.
int format_table(const HighScoreEntry* table, char* text, int size)
{
    int n = 0;
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
        n += snprintf(text + n, static_cast<size_t>(size - n), "%d %s\n", table[i].score,
                      table[i].name);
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
// 0, or the error that stopped it.
int rewrite_in_place(const char* path, const char* text, int length)
{
    int fd = open(path, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!write_all(fd, text, length) || ftruncate(fd, length) != 0 || fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The file a path names, links followed, also to a file not made yet.
std::string resolve_table_path(const char* path)
{
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0)
            break;
        link[n] = '\0';
        std::string folder = target.substr(0, target.rfind('/') + 1);
        target = (link[0] == '/') ? std::string(link) : folder + link;
    }
    return target;
}

// Writes the text to a new file of this process's own name in the table's
// folder and renames it over the table. 0, or the error that stopped it.
int replace_table(const std::string& target, const char* text, int length)
{
    struct stat old;
    bool existed = stat(target.c_str(), &old) == 0;
    std::string temp = target + "." + std::to_string(getpid()) + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0)  // left by a killed game of our pid
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS)
            return rewrite_in_place(target.c_str(), text, length);
        return error;
    }
    if (existed) {  // the new file takes the old one's owner and permissions
        keep_owner(fd, old);
        fchmod(fd, old.st_mode & 07777);
    }
    int error = 0;
    if (!write_all(fd, text, length) || fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temp.c_str());
    return error;
}

}  // namespace

bool save_high_scores(const char* path)
{
    std::lock_guard<std::mutex> hold(table_mutex);
    if (table_unreadable)
        return false;  // told when it was loaded
    std::string target = resolve_table_path(path);
    // One game at a time: the lock is on the folder, which a rename leaves
    // in place, and is let go when the folder is closed or the game ends.
    std::string folder = target.substr(0, target.rfind('/') + 1);
    int folder_fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder_fd < 0) {
        tell_save_failure(path, strerror(errno));
        return false;
    }
    while (flock(folder_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    HighScoreEntry table[HIGH_SCORE_ROWS];
    int error = read_table_file(target.c_str(), table);
    if (error == 0) {
        merge_high_score_rows(table, entered_rows, entered_count);
    } else if (error == ENOENT) {
        std::copy(high_scores, high_scores + HIGH_SCORE_ROWS, table);  // its rows are in it
        error = 0;
    } else if (error == EISDIR) {
        char reason[64];
        snprintf(reason, sizeof reason, "%s is not a file", path);
        tell_save_failure(path, reason);
        close(folder_fd);
        return false;
    }
    if (error == 0) {
        char text[HIGH_SCORE_ROWS * 32];
        int length = format_table(table, text, sizeof text);
        error = replace_table(target, text, length);
    }
    close(folder_fd);
    if (error != 0) {
        tell_save_failure(path, strerror(error));
        return false;
    }
    std::copy(table, table + HIGH_SCORE_ROWS, high_scores);
    entered_count = 0;
    save_failure[0] = '\0';
    return true;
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
