// Opening a regular file for reading, and nothing else.
#include "store/plain_file.h"

#include <cerrno>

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
