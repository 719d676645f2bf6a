// Scratch folders for tests: made under TMPDIR (else /tmp), and removed with
// all they hold, read-only parts included.
#pragma once

#include <string>

// A fresh empty folder named NAME-XXXXXX under the temporary directory.
std::string make_scratch_dir(const std::string& name = "dorvanel-test");

// Removes the folder and everything in it, making it writable first; kept
// when KEEP_SCRATCH is set, for looking at after a failure.
void remove_scratch_dir(const std::string& path);
