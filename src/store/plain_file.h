// Opening the game's own text files ("high.dat", "heads.ini") only when they
// are regular files: a FIFO or a device in their place must not block or
// flood start-up. Used by the high-score table, the settings and the asset
// loader.
#pragma once

#include <cstdio>

// The file opened for reading in binary mode, or null with `error` set
// (EISDIR for anything that is not a regular file, whatever it is).
FILE* open_plain_file(const char* path, int& error);

