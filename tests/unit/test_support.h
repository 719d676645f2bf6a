// Shared set-up for the in-process tests: the library without a display,
// scratch directories (scratch.h) and small file helpers.
#pragma once

#include <string>

#include "scratch.h"

// Starts the library with no system driver (memory bitmaps, datafiles,
// makecol) at 32 bits per pixel, once per test program.
void init_library_without_display();

// One of the game's two fonts (0 primary, 1 secondary) from its resource
// datafile, loaded once.
struct FONT;
FONT* game_font(int index);

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);
