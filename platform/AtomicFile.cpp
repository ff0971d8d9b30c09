/*
 * Replaces files through a temporary neighbour and follows links to find the file to replace.
 * resolveFileLinks has to run first, because a rename onto a link replaces the link itself. The
 * temporary name carries the writer's process number, which keeps two processes apart and lets a
 * later write find out whether the writer still runs. Errors are recorded right after the failing
 * call, before any clean-up can change errno.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links in a row as the system itself follows.
const int maxLinkHops = 40;

bool writeAll(int fd, const char *bytes, unsigned length, FileError &error) {
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return error.setFromErrno(errno);
        // Without progress the loop would never end, so a write of nothing counts as an I/O error;
        // a short write just continues with the rest.
        if (written == 0) return error.setFromErrno(EIO);
        bytes += written;
        length -= static_cast<unsigned>(written);
    }
    return true;
}

// Splits path into its folder ("." when it has none) and its name.
void splitPath(const char *path, char *folder, unsigned folderSize, const char *&name) {
    const char *slash = std::strrchr(path, '/');
    name = slash ? slash + 1 : path;
    if (!slash) {
        std::snprintf(folder, folderSize, ".");
        return;
    }
    // For a file directly under the root the slash is the folder: "/a" gives "/", while "/x/a"
    // gives "/x".
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    std::snprintf(folder, folderSize, "%.*s", static_cast<int>(length), path);
}

// The temporary file of the process pid for the file named name: "<name>.<pid>.tmp".
bool temporaryOf(const char *entry, const char *name, long &pid) {
    size_t nameLength = std::strlen(name);
    if (std::strncmp(entry, name, nameLength) != 0 || entry[nameLength] != '.') return false;
    const char *digits = entry + nameLength + 1;
    char *end = nullptr;
    errno = 0;
    long parsed = std::strtol(digits, &end, 10);
    // strtol would also take leading blanks or a sign, so the first character must be a digit. For
    // the name "a.obj", "a.obj.123.tmp" gives 123 and "a.obj.tmp" is refused.
    if (end == digits || *digits < '0' || *digits > '9' || errno || std::strcmp(end, ".tmp") != 0) return false;
    pid = parsed;
    return true;
}

// What killed writers left behind never becomes the file, so it only takes room.
void removeStaleTemporaries(const char *folder, const char *name) {
    DIR *listing = opendir(folder);
    if (!listing) return;
    while (const dirent *entry = readdir(listing)) {
        long pid = 0;
        if (!temporaryOf(entry->d_name, name, pid) || pid <= 0 || pid == static_cast<long>(getpid())) continue;
        // Signal 0 sends nothing and just tests whether the process exists. Only ESRCH proves that
        // it is gone; a refusal for lack of permission means it runs under another user, so its
        // file stays.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
}

// The rename is only on disk once the folder is; a file system that can't flush folders has
// nothing to flush.
bool flushFolder(const char *folder, FileError &error) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error.setFromErrno(errno);
    bool flushed = fsync(fd) == 0 || errno == EINVAL || error.setFromErrno(errno);
    close(fd);
    return flushed;
}

}  // namespace

bool resolveFileLinks(const char *path, char *target, unsigned targetSize, FileError &error) {
    if (std::strlen(path) >= targetSize) return error.setFromErrno(ENAMETOOLONG);
    std::snprintf(target, targetSize, "%s", path);
    for (int hops = 0;; hops++) {
        struct stat info;
        // lstat looks at the link itself. A missing file ends the search successfully, since the
        // write may create it.
        if (lstat(target, &info) != 0) return errno == ENOENT || error.setFromErrno(errno);
        if (!S_ISLNK(info.st_mode)) return true;
        if (hops == maxLinkHops) return error.setFromErrno(ELOOP);
        char link[4096];
        ssize_t length = readlink(target, link, sizeof(link) - 1);
        if (length < 0) return error.setFromErrno(errno);
        link[length] = '\0';
        // A relative link is relative to the folder the link is in.
        char folder[4096];
        // The folder is copied out because target is overwritten below. With target "cfg/a" and
        // link "../b" the next target is "cfg/../b".
        const char *name;
        splitPath(target, folder, sizeof(folder), name);
        int printed = link[0] == '/' || !std::strchr(target, '/')
                          ? std::snprintf(target, targetSize, "%s", link)
                          : std::snprintf(target, targetSize, "%s/%s", folder, link);
        if (printed < 0 || static_cast<unsigned>(printed) >= targetSize) return error.setFromErrno(ENAMETOOLONG);
    }
}

bool writeFileAtomically(const char *path, const char *bytes, unsigned length, FileError &error) {
    char folder[4096];
    const char *name;
    splitPath(path, folder, sizeof(folder), name);
    removeStaleTemporaries(folder, name);

    char temporary[4200];
    int printed = std::snprintf(temporary, sizeof(temporary), "%s.%ld.tmp", path, static_cast<long>(getpid()));
    if (printed < 0 || static_cast<size_t>(printed) >= sizeof(temporary)) return error.setFromErrno(ENAMETOOLONG);
    // O_TRUNC empties what an earlier process with the same number left, and O_NOFOLLOW refuses a
    // link at that name. The mode stays private until the old file's is copied below.
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return error.setFromErrno(errno);
    bool written = true;
    struct stat old;
    if (stat(path, &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) written = error.setFromErrno(errno);
    written = written && writeAll(fd, bytes, length, error);
    // The bytes must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (written && fsync(fd) != 0) written = error.setFromErrno(errno);
    // A failing close also counts as a failed write, but doesn't replace an earlier reason.
    if (close(fd) != 0 && written) written = error.setFromErrno(errno);
    if (written && rename(temporary, path) != 0) written = error.setFromErrno(errno);
    if (!written) {
        unlink(temporary);
        return false;
    }
    return flushFolder(folder, error);
}

bool makeFolders(const char *path) {
    char partial[4096];
    size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof(partial)) return false;
    std::memcpy(partial, path, length + 1);
    // Cuts the path at each slash in turn, so "a/b" makes "a" and then "a/b". Starting at 1 keeps
    // a leading slash from giving an empty path.
    for (size_t i = 1; i <= length; i++) {
        if (partial[i] != '/' && partial[i] != '\0') continue;
        char kept = partial[i];
        partial[i] = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST) return false;
        partial[i] = kept;
    }
    struct stat info;
    if (stat(path, &info) != 0) return false;
    // mkdir's EEXIST is accepted above for plain files too, so the type decides here; stat
    // succeeded and left no reason of its own.
    errno = ENOTDIR;
    return S_ISDIR(info.st_mode);
}
