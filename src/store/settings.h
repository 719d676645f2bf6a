// The player's settings kept between runs in "settings.ini" under
// $XDG_CONFIG_HOME/dorvanel (~/.config/dorvanel): its lines, and the file's
// reading and writing. store/kept_settings gathers and applies the values.
#pragma once

#include "sound/volume.h"

#include <cstddef>
#include <string>

constexpr int SETTINGS_FILE_MAX_BYTES = 4096;   // a longer file is none of ours
constexpr int SETTINGS_LINE_MAX_BYTES = 200;    // a longer line is none of ours
extern const char* const SETTINGS_FILE;         // "settings.ini"

struct GameSettings {
    int scale = 0;              // the whole scale 1 to 4, FILL_SCALE, or NO_SCALE_CHOSEN (0)
    bool full_screen = false;
    int music_volume = 0;       // 0 to VOLUME_MAX
    int effects_volume = 0;     // 0 to VOLUME_MAX
    bool sound_on = true;       // the S key's switch
    bool operator==(const GameSettings& o) const
    {
        return scale == o.scale && full_screen == o.full_screen && music_volume == o.music_volume
               && effects_volume == o.effects_volume && sound_on == o.sound_on;
    }
};

// The lines of a file written by hand that the game did not take: the
// first of them named for the player, all of them kept as written.
struct LinesNotTaken {
    int line = 0;            // the first one's number; 0: every line was taken
    std::string text;        // as it stands, cut to SHOWN_LINE_MAX_CHARS
    const char* allowed = "";  // what its key takes, in words
    std::string kept;        // every line not taken, each with its newline
    bool unreadable = false; // a NUL, a control byte or a line too long: no text of ours
};
constexpr int SHOWN_LINE_MAX_CHARS = 18;
// The lines not taken that a save keeps, at most: the file stays within
// SETTINGS_FILE_MAX_BYTES with the game's own lines.
constexpr int SETTINGS_KEPT_MAX_BYTES = SETTINGS_FILE_MAX_BYTES - 512;

// Reads the lines of a settings file into `settings`: each value it can
// read replaces the one there, the rest stay. Blank lines, comments ("#" or
// ";" first) and keys of no setting of ours are passed over. 0 when every
// line was read, else the number of the first that was not (a line with no
// "=", a value out of range, a NUL, a line too long); -1 for a text longer
// than SETTINGS_FILE_MAX_BYTES, of which nothing is taken. What was not
// taken goes into `not_taken` when given.
int parse_settings(const char* text, size_t length, GameSettings& settings,
                   LinesNotTaken* not_taken = nullptr);
// The whole file for these settings, a comment line first, then the lines
// not taken as they were written; its length.
int format_settings(const GameSettings& settings, char* text, int size,
                    const std::string& kept = "");
// Where the file is: $XDG_CONFIG_HOME/dorvanel/settings.ini, or
// $HOME/.config/dorvanel/settings.ini when XDG_CONFIG_HOME is unset or not
// an absolute path; "" when HOME is no absolute path either.
std::string settings_path();

// Reads the file into `settings` (missing: they stay as they are). Lines
// of text the game does not take (a value out of range, a misspelt word)
// are told in one line on standard error and kept as written by every
// save; the other lines count as usual. A file that cannot be read at all
// (not a regular file, unreadable, too long, no text) gives what it can, is
// told the same way and is never written over in this run; false then. The
// new files of games killed in a save are cleared beside it.
bool load_settings(const std::string& path, GameSettings& settings);
// What the player should be told on screen of the settings file: its first
// line not taken, the file left alone, or a save that failed; "" when all
// is well. At most two lines of SETTINGS_NOTE_LINE_CHARS, split by '\n'.
std::string settings_note();
constexpr int SETTINGS_NOTE_LINE_CHARS = 43;
// Writes the whole file anew: a new file beside it (its folders made when
// missing) renamed over the old one, whose owner and mode it keeps; a link
// stays a link, the file it names replaced. Nothing is written when the
// file read at load was not ours to rewrite, or holds these settings
// already. False, with one line on standard error, when the write failed.
bool save_settings(const std::string& path, const GameSettings& settings);
