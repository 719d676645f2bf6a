// "settings.ini": a comment line, then one "key=value" line per setting.
// Read once at start-up and written whole after each change, by
// store/kept_settings; a file it could not read is left as it is.
#include "store/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "store/plain_file.h"
#include "store/replace_file.h"
#include "platform/present.h"

const char* const SETTINGS_FILE = "settings.ini";

namespace {

const char BYTE_ORDER_MARK[] = "\xef\xbb\xbf";  // UTF-8's, which some editors put first
const char* const SCALE_AUTO = "auto";
const char* const SCALE_FILL = "fill";
const char* const DISPLAY_WINDOW = "window";
const char* const DISPLAY_FULL_SCREEN = "fullscreen";

bool not_ours = false;         // the file read at start-up is not to be written over
bool write_failure_told = false;
std::string text_on_disk;      // what the file holds, as last read whole or written
LinesNotTaken lines_not_taken; // of the file read at start-up
std::string note;              // what the options screen tells of the file

// A piece of a line, its ends trimmed of blanks.
struct Piece {
    const char* text;
    size_t length;
    bool is(const char* word) const
    {
        return strlen(word) == length && memcmp(text, word, length) == 0;
    }
};

Piece trimmed(const char* text, size_t length)
{
    while (length > 0 && (*text == ' ' || *text == '\t')) {
        ++text;
        --length;
    }
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r'))
        --length;
    return {text, length};
}

// A whole number from 0 to `most`, digits only; false for anything else.
bool parse_number(const Piece& value, int most, int& number)
{
    if (value.length == 0 || value.length > 3)
        return false;
    int n = 0;
    for (size_t i = 0; i < value.length; ++i) {
        if (value.text[i] < '0' || value.text[i] > '9')
            return false;
        n = n * 10 + (value.text[i] - '0');
    }
    if (n > most)
        return false;
    number = n;
    return true;
}

bool parse_switch(const Piece& value, const char* on, const char* off, bool& result)
{
    if (value.is(on) || value.is(off)) {
        result = value.is(on);
        return true;
    }
    return false;
}

// What a line's key takes, in words, for the player who wrote it.
const char* allowed_for(const Piece& key)
{
    if (key.is("scale"))
        return "scale is 1 to 4, auto or fill";
    if (key.is("display"))
        return "display is window or fullscreen";
    if (key.is("music_volume"))
        return "music_volume is 0 to 255";
    if (key.is("effects_volume"))
        return "effects_volume is 0 to 255";
    if (key.is("sound"))
        return "sound is on or off";
    return "a line is key=value";
}

// Whether a line holds a byte no text has: a NUL or another control byte.
bool has_control_bytes(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 32 && c != '\t' && c != '\r') || c == 127)
            return true;
    }
    return false;
}

// One line that is neither blank nor a comment; false when it is no line of ours.
bool parse_line(const Piece& line, GameSettings& settings)
{
    const char* equals = static_cast<const char*>(memchr(line.text, '=', line.length));
    if (!equals)
        return false;
    Piece key = trimmed(line.text, static_cast<size_t>(equals - line.text));
    Piece value = trimmed(equals + 1, line.length - static_cast<size_t>(equals + 1 - line.text));
    if (key.is("scale")) {
        if (value.is(SCALE_AUTO) || value.is(SCALE_FILL)) {
            settings.scale = value.is(SCALE_FILL) ? FILL_SCALE : NO_SCALE_CHOSEN;
            return true;
        }
        int scale = 0;
        if (!parse_number(value, MAX_SCALE, scale) || scale < MIN_SCALE)
            return false;
        settings.scale = scale;
        return true;
    }
    if (key.is("display"))
        return parse_switch(value, DISPLAY_FULL_SCREEN, DISPLAY_WINDOW, settings.full_screen);
    if (key.is("music_volume"))
        return parse_number(value, VOLUME_MAX, settings.music_volume);
    if (key.is("effects_volume"))
        return parse_number(value, VOLUME_MAX, settings.effects_volume);
    if (key.is("sound"))
        return parse_switch(value, "on", "off", settings.sound_on);
    return key.length > 0;  // a key of a later version: passed over
}

// Tells in one line why the file is left as it is.
void tell_not_ours(const std::string& path, const char* reason)
{
    fprintf(stderr, "dorvanel: %s %s; this run uses the default for each setting it could not "
            "read and leaves the file as it is\n", path.c_str(), reason);
}

// Makes each missing folder above the file, for the player's eyes only.
int make_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

}  // namespace

int parse_settings(const char* text, size_t length, GameSettings& settings,
                   LinesNotTaken* not_taken)
{
    if (length > static_cast<size_t>(SETTINGS_FILE_MAX_BYTES))
        return -1;
    if (length >= 3 && memcmp(text, BYTE_ORDER_MARK, 3) == 0) {
        text += 3;
        length -= 3;
    }
    int bad_line = 0;
    size_t start = 0;
    for (int number = 1; start < length; ++number) {
        const char* end = static_cast<const char*>(memchr(text + start, '\n', length - start));
        size_t line_length = end ? static_cast<size_t>(end - (text + start)) : length - start;
        const char* raw = text + start;
        Piece line = trimmed(raw, line_length);
        start += line_length + 1;
        bool text_line = line_length <= static_cast<size_t>(SETTINGS_LINE_MAX_BYTES)
                         && !has_control_bytes(raw, line_length);
        if (text_line && (line.length == 0 || line.text[0] == '#' || line.text[0] == ';'))
            continue;
        GameSettings read = settings;  // a bad line changes nothing
        if (text_line && parse_line(line, read)) {
            settings = read;
            continue;
        }
        if (bad_line == 0)
            bad_line = number;
        if (!not_taken)
            continue;
        if (!text_line) {
            not_taken->unreadable = true;
            continue;
        }
        if (not_taken->line == 0) {
            not_taken->line = number;
            not_taken->text.assign(line.text, std::min(line.length, size_t{SHOWN_LINE_MAX_CHARS}));
            const char* equals = static_cast<const char*>(memchr(line.text, '=', line.length));
            not_taken->allowed = equals ? allowed_for(trimmed(line.text, static_cast<size_t>(equals - line.text)))
                                        : allowed_for(Piece{"", 0});
        }
        // Kept within what the file may hold beside the game's own lines.
        if (not_taken->kept.size() + line.length < static_cast<size_t>(SETTINGS_KEPT_MAX_BYTES)) {
            not_taken->kept.append(line.text, line.length);
            not_taken->kept += '\n';
        }
    }
    return bad_line;
}

int format_settings(const GameSettings& settings, char* text, int size, const std::string& kept)
{
    char scale[8];
    if (settings.scale >= MIN_SCALE && settings.scale <= MAX_SCALE)
        snprintf(scale, sizeof scale, "%d", settings.scale);
    else
        snprintf(scale, sizeof scale, "%s", settings.scale == FILL_SCALE ? SCALE_FILL : SCALE_AUTO);
    int n = snprintf(text, static_cast<size_t>(size),
                     "# Dorvanel's settings, written by the game when they change.\n"
                     "scale=%s\n"
                     "display=%s\n"
                     "music_volume=%d\n"
                     "effects_volume=%d\n"
                     "sound=%s\n",
                     scale, settings.full_screen ? DISPLAY_FULL_SCREEN : DISPLAY_WINDOW,
                     settings.music_volume, settings.effects_volume,
                     settings.sound_on ? "on" : "off");
    if (!kept.empty() && n < size)
        n += snprintf(text + n, static_cast<size_t>(size - n),
                      "# Lines the game does not take, kept as they were written:\n%s",
                      kept.c_str());
    return n < size ? n : size - 1;
}

std::string settings_path()
{
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/dorvanel/" + SETTINGS_FILE;
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/dorvanel/" + SETTINGS_FILE;
    return "";
}

bool load_settings(const std::string& path, GameSettings& settings)
{
    not_ours = false;
    write_failure_told = false;
    text_on_disk.clear();
    lines_not_taken = LinesNotTaken{};
    note.clear();
    if (path.empty()) {
        not_ours = true;
        fputs("dorvanel: neither XDG_CONFIG_HOME nor HOME names a folder; the settings are not "
              "kept\n", stderr);
        note = "no folder for settings.ini (HOME)\nthe settings of this run are not kept";
        return false;
    }
    remove_dead_copies(followed_links(path));  // whether or not a setting changes later
    int error = 0;
    FILE* file = open_plain_file(path.c_str(), error);  // a FIFO or a device: never read
    if (!file) {
        if (error == ENOENT)
            return true;  // made at the first save
        not_ours = true;
        tell_not_ours(path, error == EISDIR ? "is not a regular file"
                                            : (std::string("cannot be read: ") + strerror(error)).c_str());
        return false;
    }
    char text[SETTINGS_FILE_MAX_BYTES + 1];
    size_t length = fread(text, 1, sizeof text, file);
    const bool failed = ferror(file);
    fclose(file);
    if (failed) {
        not_ours = true;
        tell_not_ours(path, "cannot be read");
        return false;
    }
    // Lines of text that are not taken are kept; a file with no text is
    // left as it is, with what could be read of it.
    LinesNotTaken read;
    GameSettings taken = settings;
    int bad_line = parse_settings(text, length, taken, &read);
    if (bad_line == 0 || (bad_line > 0 && !read.unreadable)) {
        settings = taken;
        text_on_disk.assign(text, length);
        lines_not_taken = read;
        if (bad_line > 0) {
            fprintf(stderr, "dorvanel: line %d of %s is not taken (%s); it is kept as written\n",
                    read.line, path.c_str(), read.allowed);
            note = std::string(SETTINGS_FILE) + ", line " + std::to_string(read.line) + ": \""
                   + read.text + "\"\n" + read.allowed + "; line kept";
        }
        return true;
    }
    parse_settings(text, length, settings);  // what can be read of it
    not_ours = true;
    char reason[96];
    if (bad_line < 0)
        snprintf(reason, sizeof reason, "is longer than %d bytes", SETTINGS_FILE_MAX_BYTES);
    else
        snprintf(reason, sizeof reason, "has a line that is no setting (line %d)", bad_line);
    tell_not_ours(path, reason);
    note = std::string(SETTINGS_FILE) + " is not read as text\nthe settings of this run are not kept";
    return false;
}

bool save_settings(const std::string& path, const GameSettings& settings)
{
    if (not_ours || path.empty())
        return false;
    char text[SETTINGS_FILE_MAX_BYTES + 512];
    const std::string wanted(
        text, static_cast<size_t>(format_settings(settings, text, sizeof text, lines_not_taken.kept)));
    if (wanted == text_on_disk)
        return true;
    // A link to the file (kept with the player's other dotfiles) stays a
    // link, also when the file it names is not made yet.
    const std::string target = followed_links(path);
    int error = make_folders(target);
    if (error == 0)
        error = replace_file(target, wanted.data(), wanted.size());
    if (error != 0) {
        if (!write_failure_told)
            fprintf(stderr, "dorvanel: the settings were not saved to %s: %s\n", path.c_str(),
                    strerror(error));
        write_failure_told = true;
        note = std::string("the settings were not saved:\n") + strerror(error);
        return false;
    }
    remove_dead_copies(target);
    text_on_disk = wanted;
    return true;
}

std::string settings_note()
{
    return note;
}
