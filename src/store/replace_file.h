// Replacing one of the player's files whole, so that a failed or killed
// write never leaves it half written: a new file beside it renamed over it.
// Also following the links to such a file and clearing the new files a
// killed game left. Used by the high-score table and the settings.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

// The new file a process writes beside `target` before the rename:
// "<target>.<pid>.new".
std::string new_file_name(const std::string& target, pid_t pid);

// Writes every byte, again after a short write or a signal. False with
// errno set when the write failed.
bool write_all(int fd, const char* bytes, size_t length);

// Replaces the file's contents with `bytes`: this process's new file beside
// it (made with O_EXCL; one of our pid left by a killed game is cleared
// first), written whole and synced, takes the old file's owner (as far as
// the system lets us) and mode, and is renamed over the old file; the
// folder is synced then. A new file is made 0666 less the umask. On failure
// the old file is as it was and the new one is gone. 0, or the error that
// stopped it; `folder_refused`, when given, tells whether the folder would
// not take the new file or let it replace an existing one (the old file
// may still be writable where it is).
int replace_file(const std::string& target, const char* bytes, size_t length,
                 bool* folder_refused = nullptr);

// Removes the new files that games ended in the middle of a replacement
// left beside `target` (its pid no longer alive). Looked for while no other
// game holds the folder's lock, so none of a game starting its save is
// taken; the form with the folder open is for a caller holding that lock.
void remove_dead_copies(const std::string& target);
void remove_dead_copies(int folder_fd, const std::string& target);

// The file a path names, its links followed, also to a file not made yet
// (a link kept with the player's other files stays a link when the file it
// names is replaced).
std::string followed_links(const std::string& path);
