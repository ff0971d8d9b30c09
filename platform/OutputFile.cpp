/*
 * Wraps a C stream and remembers the first error, so a caller can write many pieces and check once
 * at finish. The device and inode numbers noted on opening later decide whether the name may be
 * removed. Both finish and discard close the stream before the removal and leave errno meaningful
 * after it.
 */
#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

bool OutputFile::open(const char *name) {
    // An earlier file still unfinished is dropped first, even if the new one then fails to open.
    discard();
    file = std::fopen(name, "wb");
    if (!file) return false;
    path = name;
    firstError = 0;
    struct stat opened;
    regular = fstat(fileno(file), &opened) == 0 && S_ISREG(opened.st_mode);
    device = regular ? opened.st_dev : 0;
    inode = regular ? opened.st_ino : 0;
    return true;
}

bool OutputFile::failWith(int error) {
    // The first error is kept as the cause of later ones. An errno of 0 becomes EIO, since
    // firstError == 0 means no failure.
    if (!firstError) firstError = error ? error : EIO;
    return false;
}

bool OutputFile::write(const void *bytes, size_t byteCount) {
    if (!file || firstError) return false;
    if (std::fwrite(bytes, 1, byteCount, file) != byteCount) return failWith(errno);
    return true;
}

bool OutputFile::print(const char *format, ...) {
    if (!file || firstError) return false;
    va_list arguments;
    va_start(arguments, format);
    const int printed = std::vfprintf(file, format, arguments);
    va_end(arguments);
    return printed >= 0 || failWith(errno);
}

bool OutputFile::flush() {
    if (!file || firstError) return false;
    return std::fflush(file) == 0 || failWith(errno);
}

bool OutputFile::finish() {
    if (!file) {
        errno = EBADF;
        return false;
    }
    // The error flag catches a failure that a buffered write left for later.
    if (std::ferror(file)) failWith(EIO);
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file) != 0) failWith(errno);
    file = nullptr;
    if (!firstError) return true;
    removeOpenedFile();
    // Set last, because the removal can change errno.
    errno = firstError;
    return false;
}

void OutputFile::discard() {
    if (!file) return;
    const int kept = errno;
    std::fclose(file);
    file = nullptr;
    removeOpenedFile();
    errno = kept;
}

// The name is looked up again without following links: it is removed only while it still names the
// regular file that was opened.
void OutputFile::removeOpenedFile() {
    struct stat now;
    if (regular && lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == device &&
        now.st_ino == inode)
        unlink(path.c_str());
}

// Reads errno, so call it before anything else can change that.
std::string writeFailureText(const char *path) {
    return std::string("Couldn't write \"") + path + "\": " + std::strerror(errno);
}
