/*
 * Finds the user's home and configuration folders, joins paths and reads whole files into memory.
 * The configuration folder comes from the environment or is built from the home folder, which in
 * turn falls back to the user database. The path functions write into the caller's buffer and
 * return false when the result does not fit, rather than cutting it.
 */
#include "platform/UserDirectories.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool copyText(char *buffer, unsigned bufferSize, const char *text) {
    size_t length = std::strlen(text);
    if (!buffer || length >= bufferSize) return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

}  // namespace

bool getHomeDirectory(char *buffer, unsigned bufferSize) {
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return copyText(buffer, bufferSize, home);
    // getpwuid returns storage that later calls may overwrite, so the folder is copied out at
    // once.
    const passwd *user = getpwuid(getuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' && copyText(buffer, bufferSize, user->pw_dir);
}

bool getUserConfigDirectory(char *buffer, unsigned bufferSize) {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    const char *configured = std::getenv("XDG_CONFIG_HOME");
    if (configured && configured[0] == '/') return copyText(buffer, bufferSize, configured);
    char home[4096];
    return getHomeDirectory(home, sizeof(home)) && joinPath(buffer, bufferSize, home, ".config");
}

bool joinPath(char *buffer, unsigned bufferSize, const char *folder, const char *name) {
    size_t folderLength = std::strlen(folder);
    while (folderLength > 1 && folder[folderLength - 1] == '/') folderLength--;
    while (*name == '/') name++;
    size_t nameLength = std::strlen(name);
    // Counts a separator even where none is added. "/home/u" and ".config" need 7 + 1 + 7
    // characters and the zero, so 16 bytes.
    if (!buffer || folderLength + 1 + nameLength >= bufferSize) return false;
    // memmove allows folder to be the buffer itself, for extending a path in place; name must not
    // lie in the buffer.
    std::memmove(buffer, folder, folderLength);
    size_t at = folderLength;
    // The root keeps its slash and gets no second one: "/" and "b" give "/b", while "/a/" and "/b"
    // give "/a/b".
    if (nameLength > 0 && (at == 0 || buffer[at - 1] != '/')) buffer[at++] = '/';
    std::memcpy(buffer + at, name, nameLength + 1);
    return true;
}

FileReadResult readWholeFile(const char *path, unsigned maxBytes, Array<char> &contents, FileError *error) {
    contents.release();
    FileError ignored;
    FileError &why = error ? *error : ignored;
    // Opening a FIFO for reading would wait for a writer; non-blocking it opens at once and the
    // check below refuses it.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Just ENOENT counts as missing, and it leaves error untouched; other failures to open are
        // reported.
        if (errno == ENOENT) return FileReadResult::Missing;
        why.setFromErrno(errno);
        return FileReadResult::Failed;
    }
    struct stat info;
    bool usable = false;
    if (fstat(fd, &info) != 0)
        why.setFromErrno(errno);
    else if (S_ISDIR(info.st_mode))
        why.setFromErrno(EISDIR);
    else if (!S_ISREG(info.st_mode))
        why.set("not a regular file");
    else if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        why.setFromErrno(EFBIG);
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        why.setFromErrno(errno);
    else
        usable = true;
    if (!usable) {
        close(fd);
        return FileReadResult::Failed;
    }
    // Read up to the limit, not just the size seen, so a file that grows meanwhile is still bounded.
    contents.reserve(static_cast<unsigned>(info.st_size) + 1);
    char chunk[16384];
    bool failed = false;
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof(chunk));
        // A signal before data arrived is no error; the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            if (failed) why.setFromErrno(errno);
            break;
        }
        // Checked before the chunk is added, in 64 bits so the sum can't wrap. Exactly maxBytes is
        // still accepted.
        if (contents.getCount() + static_cast<unsigned long long>(got) > maxBytes) {
            failed = true;
            why.setFromErrno(EFBIG);
            break;
        }
        for (ssize_t i = 0; i < got; i++) contents.add(chunk[i]);
    }
    close(fd);
    if (failed) {
        // A partial file is not handed out; on failure the array is empty, without even the zero.
        contents.release();
        return FileReadResult::Failed;
    }
    // The zero makes the count one more than the file's size, so an empty file gives a count of 1.
    contents.add('\0');
    return FileReadResult::Read;
}
