// Ways to make writes fail in a test without going near the machine's own files: a node of the full
// device (every write: "No space left on device") made in the test's folder, and a limit on the size
// of the files this process writes, past which a write fails part-way ("File too large").
#pragma once

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// A character device like /dev/full at the path; false where nodes can't be made.
inline bool makeFullDevice(const std::string &path) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

inline bool isCharacterDevice(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// While it lives, no file this process writes grows beyond `bytes`; the signal the limit sends is
// ignored, so the write that meets it fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit previous;
    void (*previousHandler)(int);
};
