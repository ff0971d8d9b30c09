#include "platform/FileLock.h"

#include "platform/SystemServices.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save takes milliseconds; a holder that keeps the lock this long is stuck.
const int64_t patienceSeconds = 5;
const unsigned pollMilliseconds = 2;

}  // namespace

bool FileLock::acquire(const char *file, FileError &error) {
    release();
    int printed = std::snprintf(lockPath, sizeof(lockPath), "%s.lock", file);
    if (printed < 0 || static_cast<size_t>(printed) >= sizeof(lockPath)) return error.setFromErrno(ENAMETOOLONG);
    const int64_t deadline = getPerformanceCounter() + patienceSeconds * getPerformanceFrequency();
    for (;;) {
        int candidate = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (candidate < 0) return error.setFromErrno(errno);
        while (flock(candidate, LOCK_EX | LOCK_NB) != 0) {
            int cause = errno;
            if (cause == EINTR) continue;
            if (cause != EWOULDBLOCK || getPerformanceCounter() > deadline) {
                close(candidate);
                return cause == EWOULDBLOCK ? error.set("another program keeps it locked") : error.setFromErrno(cause);
            }
            sleepMilliseconds(pollMilliseconds);
        }
        // The holder we waited for may have removed the lock file on letting go, and someone else
        // made a new one meanwhile: only a lock on the file that is there now counts.
        struct stat held, current;
        if (fstat(candidate, &held) == 0 && stat(lockPath, &current) == 0 && held.st_dev == current.st_dev &&
            held.st_ino == current.st_ino) {
            fd = candidate;
            return true;
        }
        close(candidate);
    }
}

void FileLock::release() {
    if (fd < 0) return;
    // Removed while still held, so nobody can take the lock on a file that is about to go.
    unlink(lockPath);
    close(fd);
    fd = -1;
}
