// Scratch folders under TMPDIR, removed whatever a test left in them.
#include "scratch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

std::string make_scratch_dir(const std::string& name)
{
    const char* tmpdir = getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/" + name + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!mkdtemp(path.data()))
        throw std::runtime_error("cannot make a folder " + pattern + ": " + strerror(errno));
    return path.data();
}

void remove_scratch_dir(const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty() || getenv("KEEP_SCRATCH")) return;
    std::error_code ignored;
    // A folder is made writable and enterable before the walk goes into it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator entry(path, ignored), end; entry != end;
         entry.increment(ignored)) {
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path, ignored);
}
