// Keeps programs that share a file from changing it at the same time: while a FileLock holds a
// file, every other one waits. The lock is advisory, on a lock file "<file>.lock" beside it, which
// the holder removes when it lets go; the system releases it when a holder dies.
#pragma once

#include "platform/FileError.h"

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock() { release(); }

    // Waits a few seconds at most for another holder to let go; false, with the reason, when the
    // lock file can't be made (a read-only folder) or the file stays locked.
    bool acquire(const char *file, FileError &error);
    void release();

private:
    int fd = -1;
    char lockPath[4200] = "";
};
