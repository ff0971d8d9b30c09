#include "platform/DesktopFolder.h"

#include "platform/UserDirectories.h"

#include <cstring>

namespace {

// The value of XDG_DESKTOP_DIR="..." in the user-dirs file: "$HOME/..." or an absolute path.
bool desktopFromUserDirs(const char *home, char *buffer, unsigned bufferSize) {
    char configFolder[4096], userDirsPath[4096];
    if (!getUserConfigDirectory(configFolder, sizeof(configFolder)) ||
        !joinPath(userDirsPath, sizeof(userDirsPath), configFolder, "user-dirs.dirs"))
        return false;
    Array<char> text;
    if (readWholeFile(userDirsPath, 1 << 16, text) != FileReadResult::Read) return false;

    const char key[] = "XDG_DESKTOP_DIR=\"";
    for (char *line = text.data(); line && *line;) {
        char *end = std::strchr(line, '\n');
        if (end) *end = '\0';
        while (*line == ' ' || *line == '\t') line++;
        if (std::strncmp(line, key, sizeof(key) - 1) == 0) {
            char *value = line + sizeof(key) - 1;
            char *close = std::strchr(value, '"');
            if (!close) return false;
            *close = '\0';
            if (std::strncmp(value, "$HOME", 5) == 0 && (value[5] == '/' || value[5] == '\0'))
                return joinPath(buffer, bufferSize, home, value + 5);
            if (value[0] != '/') return false;
            return joinPath(buffer, bufferSize, "/", value);
        }
        line = end ? end + 1 : nullptr;
    }
    return false;
}

}  // namespace

bool getDesktopFolder(char *buffer, unsigned bufferSize) {
    char home[4096];
    if (!buffer || bufferSize == 0 || !getHomeDirectory(home, sizeof(home))) return false;
    if (desktopFromUserDirs(home, buffer, bufferSize)) return true;
    return joinPath(buffer, bufferSize, home, "Desktop");
}
