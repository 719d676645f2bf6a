// Shared set-up for the in-process tests: the library without a display,
// scratch directories and small file helpers.
#pragma once

#include <string>

// Starts the library with no system driver (memory bitmaps, datafiles,
// makecol) at 32 bits per pixel, once per test program.
void init_library_without_display();

// One of the game's two fonts (0 primary, 1 secondary) from its resource
// datafile, loaded once.
struct FONT;
FONT* game_font(int index);

// A fresh empty directory under the system's temporary directory.
std::string make_scratch_dir();

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
