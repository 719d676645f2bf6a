// The high-score table and "high.dat": ten lines "%d %s\n", best first.
#include "store/high_scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pacing.h"
#include "store/plain_file.h"
#include "store/replace_file.h"

HighScoreEntry high_scores[HIGH_SCORE_ROWS] = {};

const HighScoreEntry DEFAULT_HIGH_SCORES[HIGH_SCORE_ROWS] = {
    {"Gorbin", 1200},   {"Rev_avaze", 1000}, {"Potato_Head", 950}, {"Quonk", 900},
    {"Gorbin", 850},    {"X-Factor", 800},   {"Potato_Head", 700}, {"NAKNIK!", 600},
    {"Tibbo", 450},     {"Dolbo", 300},
};

const char* const HIGH_SCORE_FILE = "high.dat";

namespace {

constexpr int LINE_BYTES = 50;         // 49 characters and the terminator
constexpr int MAX_TABLE_LINES = 1000;  // a longer file is no table of ours
constexpr int LOCK_WAIT_MS = 1200;     // the longest wait for another program's lock
constexpr int LEAVING_LOCK_WAIT_MS = 600;  // the same for the last save of a game closed or stopped
constexpr int LOCK_RETRY_MS = 5;       // a held lock is tried again this often
constexpr int LATER_SAVE_PAUSE_MS = 200;  // a save left to the background is tried this often
constexpr const char* LOCK_HELD = "another program holds the table's lock";
const char BYTE_ORDER_MARK[] = "\xef\xbb\xbf";  // UTF-8's, which some editors put first

// Reads one line, keeping its first 49 characters; the rest of a longer
// line is skipped, so it cannot shift the rows after it. Bytes are counted,
// not searched for, so a NUL inside a line ends only its own row. The bytes
// kept, or -1 at the end of the file.
int read_row_line(FILE* file, char* line)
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
    return any ? n : -1;
}

bool blank_line(const char* line, int length)
{
    for (int i = 0; i < length; ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
            return false;
    return true;
}

// A row from one line: the score (at most 32 bits), then the first word cut
// to 15 characters and at its first byte that is not a printable character.
// False for a line that is not a row: no number, or a number run into other
// characters.
bool parse_row(const char* line, HighScoreEntry& row)
{
    row = {};
    char* end = nullptr;
    long long score = strtoll(line, &end, 10);
    if (end == line || (*end != '\0' && !isspace(static_cast<unsigned char>(*end))))
        return false;
    // A score beyond 32 bits is clamped, never wrapped into a row nobody beats.
    row.score = static_cast<int32_t>(std::clamp<long long>(score, INT32_MIN, INT32_MAX));
    char word[LINE_BYTES] = "";
    if (sscanf(end, " %49s", word) != 1)
        return true;
    for (int n = 0; n < HIGH_SCORE_NAME_SIZE - 1 && word[n] >= 33 && word[n] <= 126; ++n)
        row.name[n] = word[n];
    return true;
}

// Puts a row among the first `count` rows of a table, below its equals;
// with ten there already, the lowest goes.
void insert_row(HighScoreEntry* table, int& count, const HighScoreEntry& row)
{
    int slot = 0;
    while (slot < count && table[slot].score >= row.score)
        ++slot;
    if (slot == HIGH_SCORE_ROWS)
        return;
    if (count < HIGH_SCORE_ROWS)
        ++count;
    for (int i = count - 1; i > slot; --i)
        table[i] = table[i - 1];
    table[slot] = row;
}

// The ten best rows of an open file into a table, best first, equal scores
// in file order, empty rows where the file has fewer than ten. Blank lines
// are passed over, and a byte-order mark before the first line; so is any
// other line that is not a row, and the number of the first such line, or
// of an eleventh row, which a rewrite would drop, is returned (0 when there
// is none): that file is not ours to rewrite.
int read_rows(FILE* file, HighScoreEntry* table)
{
    char line[LINE_BYTES];
    int count = 0, rows = 0, bad_line = 0;
    int length = 0;
    for (int number = 1; (length = read_row_line(file, line)) >= 0; ++number) {
        const char* text = line;
        if (number == 1 && length >= 3 && memcmp(text, BYTE_ORDER_MARK, 3) == 0) {
            text += 3;
            length -= 3;
        }
        if (blank_line(text, length))
            continue;
        if (number > MAX_TABLE_LINES) {
            bad_line = bad_line ? bad_line : number;
            break;
        }
        HighScoreEntry row;
        const bool is_row = parse_row(text, row);
        if (is_row)
            insert_row(table, count, row);
        if (bad_line == 0 && (!is_row || ++rows > HIGH_SCORE_ROWS))
            bad_line = number;
    }
    while (count < HIGH_SCORE_ROWS)
        insert_row(table, count, HighScoreEntry{});
    return bad_line;
}

std::mutex table_mutex;  // the table, the rows entered and the failure text
HighScoreEntry entered_rows[HIGH_SCORE_ROWS];  // in the order entered, not saved yet
int entered_count = 0;
bool table_loaded = false;
bool table_unreadable = false;  // the table on disk was not ours to rewrite at start
char save_failure[160] = "";
bool lock_was_held = false;  // the last save failed on another program's lock alone
std::atomic<const std::atomic<bool>*> leave_flag{nullptr};

// Notes why the table was not saved: on standard error at once, and for the
// screens that show the table.
void tell_save_failure(const char* path, const char* reason)
{
    fprintf(stderr, "dorvanel: the high-score table was not saved to %s: %s\n", path, reason);
    snprintf(save_failure, sizeof save_failure, "Scores not saved: %s", reason);
}

// Why a file with a line that is not a row is left as it is.
void describe_bad_line(char* text, size_t size, const char* path, int bad_line)
{
    snprintf(text, size, "line %d of %s is not a row of the table", bad_line, path);
}

// Takes an advisory lock, trying again every few milliseconds until the
// deadline; a wait that began before the player asked to leave ends when
// they do. False when the lock was not had. A file system that has no such
// locks is saved to without one, as it always was.
bool wait_for_lock(int fd, int operation, int64_t deadline_ms)
{
    const std::atomic<bool>* leave = leave_flag;
    const bool leaving_already = leave && *leave;
    if (leaving_already)  // the last save of a game asked to end: it ends soon, row or no row
        deadline_ms = std::min(deadline_ms, monotonic_ns() / NS_PER_MS + LEAVING_LOCK_WAIT_MS);
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (monotonic_ns() / NS_PER_MS >= deadline_ms || (leave && !leaving_already && *leave))
            return false;
        usleep(LOCK_RETRY_MS * 1000);
    }
}

// Reads the table a file holds now into `table`; without the save's locks,
// under a shared lock on the file when one comes by the deadline, so that
// a rewrite in place is never read half done. 0, or the error that stopped
// it (ENOENT when there is none); `bad_line` is the first line that is not
// a row, or 0.
int read_table_file(const char* path, HighScoreEntry* table, int& bad_line,
                    int64_t share_deadline_ms = -1)
{
    int error = 0;
    bad_line = 0;
    FILE* file = open_plain_file(path, error);  // a directory, a device, a FIFO: never a table
    if (!file)
        return error;
    if (share_deadline_ms >= 0)
        wait_for_lock(fileno(file), LOCK_SH, share_deadline_ms);
    bad_line = read_rows(file, table);
    fclose(file);
    return 0;
}

}  // namespace

void load_high_scores(const char* path)
{
    remove_dead_copies(followed_links(path));  // whether or not a row is saved later
    HighScoreEntry table[HIGH_SCORE_ROWS] = {};
    int bad_line = 0;
    int error = read_table_file(path, table, bad_line, monotonic_ns() / NS_PER_MS + LOCK_WAIT_MS);
    std::lock_guard<std::mutex> hold(table_mutex);
    table_loaded = true;
    entered_count = 0;
    table_unreadable = false;
    save_failure[0] = '\0';
    if (error == 0) {
        std::copy(table, table + HIGH_SCORE_ROWS, high_scores);
        if (bad_line == 0)
            return;
        // A line we did not write: the rows around it are played with, and
        // the file stays as it is, so that no row in it is ever lost.
        table_unreadable = true;
        char reason[128];
        describe_bad_line(reason, sizeof reason, path, bad_line);
        fprintf(stderr, "dorvanel: %s; this run plays with the rows it could read and saves no "
                "scores, so that the file stays as it is\n", reason);
        snprintf(save_failure, sizeof save_failure, "Scores not saved: %s", reason);
        return;
    }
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

bool read_high_scores(FILE* file)
{
    return read_rows(file, high_scores) == 0;
}

void end_lock_waits_when(const std::atomic<bool>& leave)
{
    leave_flag = &leave;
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

bool high_score_rows_unsaved()
{
    std::lock_guard<std::mutex> hold(table_mutex);
    return entered_count > 0;
}

std::string high_score_save_failure()
{
    std::lock_guard<std::mutex> hold(table_mutex);  // a save in the background may write it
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

// Where the folder cannot take a new file, or will not let it replace the
// table (a sticky shared folder, the table another's), but the table itself
// is writable: the table is rewritten where it is, under the lock on the
// file. An existing file is opened without O_CREAT, which such a folder may
// refuse for another's file. 0, or the error that stopped it.
int rewrite_in_place(const char* path, const char* text, int length)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!write_all(fd, text, static_cast<size_t>(length)) || ftruncate(fd, length) != 0
        || fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Replaces the table with the text; where the folder refuses that, the
// table is rewritten in place. 0, or the error that stopped it.
int replace_table(const std::string& target, const char* text, int length)
{
    bool folder_refused = false;
    const int error = replace_file(target, text, static_cast<size_t>(length), &folder_refused);
    if (error != 0 && folder_refused)
        return rewrite_in_place(target.c_str(), text, length);
    return error;
}

// The locks of one save: the table's folder, which a rename leaves in place,
// where the folder may be opened, and the table file itself, which works in
// any folder. Let go when closed.
struct TableLocks {
    int folder = -1;
    int file = -1;
    ~TableLocks()
    {
        if (file >= 0) close(file);
        if (folder >= 0) close(folder);
    }
};

// Takes both locks by the deadline: 0, ETIMEDOUT while another holds one,
// or the error that stopped it. The file's lock is taken again when the file
// was replaced while it was waited for.
int lock_table(const std::string& target, int64_t deadline_ms, TableLocks& locks)
{
    std::string folder = target.substr(0, target.rfind('/') + 1);
    locks.folder = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (locks.folder < 0 && errno != EACCES)  // a folder we may enter but not list: the file's lock
        return errno;
    if (locks.folder >= 0 && !wait_for_lock(locks.folder, LOCK_EX, deadline_ms))
        return ETIMEDOUT;
    for (;;) {
        int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat opened, named;
        if (fd < 0)
            return 0;  // no table yet, or none we may read: the save says why
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            close(fd);
            return 0;
        }
        if (!wait_for_lock(fd, LOCK_EX, deadline_ms)) {
            close(fd);
            return ETIMEDOUT;
        }
        if (stat(target.c_str(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino) {
            locks.file = fd;
            return 0;
        }
        close(fd);
        if (monotonic_ns() / NS_PER_MS >= deadline_ms)
            return ETIMEDOUT;
    }
}

}  // namespace

namespace {

// How a save tells of another program's lock: the scores not saved (a last
// save), waiting for it (a save left to the background), or not again.
enum class HeldLock { NOT_SAVED, WAITED_FOR, TOLD };

// One save, waiting up to lock_wait_ms for another program's lock.
bool save_table(const char* path, int lock_wait_ms, HeldLock telling)
{
    const int64_t deadline_ms = monotonic_ns() / NS_PER_MS + lock_wait_ms;
    {
        std::lock_guard<std::mutex> hold(table_mutex);
        if (table_unreadable)
            return false;  // told when it was loaded
    }
    std::string target = followed_links(path);
    // One game at a time. The lock is waited for without the table's own
    // lock, so that a row can be entered meanwhile; a lock that stays held
    // leaves the rows here, for the next save.
    TableLocks locks;
    int error = lock_table(target, deadline_ms, locks);
    std::lock_guard<std::mutex> hold(table_mutex);
    lock_was_held = error == ETIMEDOUT;
    if (error == ETIMEDOUT) {
        if (telling == HeldLock::NOT_SAVED) {
            tell_save_failure(path, LOCK_HELD);
        } else if (telling == HeldLock::WAITED_FOR) {
            fprintf(stderr, "dorvanel: another program holds the lock of %s; the scores are saved "
                    "as soon as it lets go\n", path);
            snprintf(save_failure, sizeof save_failure, "Scores wait: %s", LOCK_HELD);
        }
        return false;
    }
    if (error != 0) {
        tell_save_failure(path, strerror(error));
        return false;
    }
    if (locks.folder >= 0)
        remove_dead_copies(locks.folder, target);
    HighScoreEntry table[HIGH_SCORE_ROWS];
    int bad_line = 0;
    error = read_table_file(target.c_str(), table, bad_line);  // under the save's own locks
    if (error == 0 && bad_line != 0) {
        char reason[128];
        describe_bad_line(reason, sizeof reason, path, bad_line);
        tell_save_failure(path, reason);
        return false;
    }
    if (error == 0) {
        merge_high_score_rows(table, entered_rows, entered_count);
    } else if (error == ENOENT) {
        std::copy(high_scores, high_scores + HIGH_SCORE_ROWS, table);  // its rows are in it
        error = 0;
    } else if (error == EISDIR) {
        char reason[64];
        snprintf(reason, sizeof reason, "%s is not a file", path);
        tell_save_failure(path, reason);
        return false;
    }
    if (error == 0) {
        char text[HIGH_SCORE_ROWS * 32];
        int length = format_table(table, text, sizeof text);
        error = replace_table(target, text, length);
    }
    if (error != 0) {
        tell_save_failure(path, strerror(error));
        return false;
    }
    std::copy(table, table + HIGH_SCORE_ROWS, high_scores);
    entered_count = 0;
    save_failure[0] = '\0';
    return true;
}

// The save left to the background: whether its thread runs (detached, so
// that a fatal exit never waits for it), the wish to stop it, and a save it
// made that the player has not been told of yet.
std::atomic<bool> later_saving{false};
std::atomic<bool> stop_later_save{false};
std::atomic<bool> saved_later{false};

// Tries the save again until every row is saved, the save fails for
// another reason (which it tells; the next save tries again), or the game
// stops it. It decides to end under the table's lock, so that a row entered
// meanwhile is never left to a thread that has gone.
void save_when_free(std::string path)
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(LATER_SAVE_PAUSE_MS));
        const bool saved = !stop_later_save && save_table(path.c_str(), 0, HeldLock::TOLD);
        if (saved) {
            fprintf(stderr, "dorvanel: the high-score table was saved to %s once the lock was "
                    "free\n", path.c_str());
            saved_later = true;
        }
        std::lock_guard<std::mutex> hold(table_mutex);
        if (stop_later_save || (saved && entered_count == 0) || (!saved && !lock_was_held)) {
            later_saving = false;
            return;
        }
    }
}

}  // namespace

bool save_high_scores(const char* path)
{
    return save_table(path, LOCK_WAIT_MS, HeldLock::NOT_SAVED);
}

bool save_high_scores_soon(const char* path)
{
    {
        std::lock_guard<std::mutex> hold(table_mutex);
        if (later_saving)  // a save waits for the lock already, and takes every row entered
            return false;
    }
    if (save_table(path, LOCK_WAIT_MS, HeldLock::WAITED_FOR))
        return true;
    std::lock_guard<std::mutex> hold(table_mutex);
    if (!lock_was_held || entered_count == 0)
        return false;
    stop_later_save = false;
    later_saving = true;
    std::thread(save_when_free, std::string(path)).detach();
    return false;
}

void stop_saving_when_lock_frees()
{
    stop_later_save = true;
    while (later_saving)  // a pause and one try at most
        std::this_thread::sleep_for(std::chrono::milliseconds(LOCK_RETRY_MS));
}

bool take_later_save()
{
    return saved_later.exchange(false);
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
