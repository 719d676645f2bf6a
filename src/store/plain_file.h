// Opening the game's own text files ("high.dat", "heads.ini") only when they
// are regular files: a FIFO or a device in their place must not block or
// flood start-up; clearing the new files a killed save left; following the
// links to a file about to be replaced. Used by the high-score table, the
// settings and the asset loader.
#pragma once

#include <cstdio>
#include <string>

// The file opened for reading in binary mode, or null with `error` set
// (EISDIR for anything that is not a regular file, whatever it is).
FILE* open_plain_file(const char* path, int& error);

// Removes the new files that games ended in the middle of a save left
// beside a file of the folder (`<name>.<pid>.new` whose process is gone).
void remove_stale_copies(int folder_fd, const std::string& target);

// The file a path names, its links followed, also to a file not made yet
// (a link kept with the player's other files stays a link when the file it
// names is written).
std::string followed_links(const std::string& path);
