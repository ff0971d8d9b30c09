#include "platform/UserDirectories.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (!buffer || folderLength + 1 + nameLength >= bufferSize) return false;
    std::memmove(buffer, folder, folderLength);
    size_t at = folderLength;
    if (nameLength > 0 && (at == 0 || buffer[at - 1] != '/')) buffer[at++] = '/';
    std::memcpy(buffer + at, name, nameLength + 1);
    return true;
}

FileReadResult readWholeFile(const char *path, unsigned maxBytes, Array<char> &contents) {
    contents.release();
    FILE *file = std::fopen(path, "rb");
    if (!file) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        std::fclose(file);
        return FileReadResult::Failed;
    }
    // Read up to the limit, not just the size seen, so a file that grows meanwhile is still bounded.
    contents.reserve(static_cast<unsigned>(info.st_size) + 1);
    char chunk[4096];
    size_t got;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        if (contents.getCount() + got > maxBytes) {
            tooLarge = true;
            break;
        }
        for (size_t i = 0; i < got; i++) contents.add(chunk[i]);
    }
    bool failed = std::ferror(file) || tooLarge;
    std::fclose(file);
    if (failed) {
        contents.release();
        return FileReadResult::Failed;
    }
    contents.add('\0');
    return FileReadResult::Read;
}
