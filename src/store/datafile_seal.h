// The seal our build puts at the end of each datafile: a mark, the length of
// what it covers and a CRC-32 of it. The library reads a datafile up to its
// last object and never looks at the seal; start-up checks it first, since
// the library's loader may crash on a truncated or damaged file.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t crc32_of(const unsigned char* data, size_t size);
// True when the file ends with a seal that matches what comes before it.
bool datafile_intact(const char* path);
// Appends a seal to a datafile (replacing one already there); false on error.
bool seal_datafile(const char* path);
