// Opening a regular file for reading, and nothing else; clearing a killed
// save's new files.
#include "store/plain_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opened without waiting, then looked at: a FIFO put in the file's place
// between a look and an open cannot block us.
FILE* open_plain_file(const char* path, int& error)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = EISDIR;
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        error = errno;
        close(fd);
    }
    return file;
}

void remove_stale_copies(int folder_fd, const std::string& target)
{
    const std::string prefix = target.substr(target.rfind('/') + 1) + ".";
    int listed = dup(folder_fd);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0) close(listed);
        return;
    }
    rewinddir(folder);
    while (dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
            continue;
        char* end = nullptr;
        long pid = strtol(name + prefix.size(), &end, 10);
        if (end == name + prefix.size() || strcmp(end, ".new") != 0 || pid <= 0 || pid == getpid())
            continue;
        struct stat info;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH
            && fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(folder_fd, name, 0);
    }
    closedir(folder);
}

std::string followed_links(const std::string& path)
{
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0)
            break;
        link[n] = '\0';
        std::string folder = target.substr(0, target.rfind('/') + 1);
        target = (link[0] == '/') ? std::string(link) : folder + link;
    }
    return target;
}
