// A file replaced by a new one renamed over it, the links to it followed,
// and the new files of killed games cleared.
#include "store/replace_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char NEW_FILE_ENDING[] = ".new";

// The folder that holds the file: its path up to the last slash, or ".".
std::string folder_of(const std::string& target)
{
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? "." : target.substr(0, slash + 1);
}

// The owner and group stay as far as the system lets us keep them.
void keep_owner(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Makes the rename lasting: the folder's entry is synced too.
void sync_folder(const std::string& target)
{
    int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

int open_new_file(const std::string& name)
{
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

std::string new_file_name(const std::string& target, pid_t pid)
{
    return target + "." + std::to_string(pid) + NEW_FILE_ENDING;
}

bool write_all(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

int replace_file(const std::string& target, const char* bytes, size_t length, bool* folder_refused)
{
    if (folder_refused)
        *folder_refused = false;
    struct stat old;
    const bool existed = stat(target.c_str(), &old) == 0;
    const std::string temp = new_file_name(target, getpid());
    int fd = open_new_file(temp);
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0)  // left by a killed game of our pid
        fd = open_new_file(temp);
    if (fd < 0) {
        const int error = errno;
        if (folder_refused)
            *folder_refused = error == EACCES || error == EPERM || error == EROFS;
        return error;
    }
    if (existed) {  // the owner first: a change of owner may clear the set-id bits
        keep_owner(fd, old);
        fchmod(fd, old.st_mode & 07777);
    }
    int error = 0;
    if (!write_all(fd, bytes, length) || fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        if (folder_refused)
            *folder_refused = existed && (error == EPERM || error == EACCES);
    }
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    sync_folder(target);
    return 0;
}

void remove_dead_copies(const std::string& target)
{
    int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;  // missing, or not ours to list: nothing of ours to clear
    // A file system without locks is cleared all the same.
    if (flock(folder, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
        remove_dead_copies(folder, target);
    close(folder);
}

void remove_dead_copies(int folder_fd, const std::string& target)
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
        if (end == name + prefix.size() || strcmp(end, NEW_FILE_ENDING) != 0 || pid <= 0
            || pid == getpid())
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
