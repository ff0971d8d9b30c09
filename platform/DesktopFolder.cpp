/*
 * Reads one setting from a small text file and falls back to a fixed name under the home
 * directory. The parser edits the loaded text in place, first cutting off a line and then the
 * quoted value, and reports one of three outcomes. The public function turns each outcome into
 * success, failure or the fallback, so it looks up the home directory before it parses anything.
 */
#include "platform/DesktopFolder.h"

#include "platform/UserDirectories.h"

#include <cstring>

namespace {

// Missing also covers an unreadable file and a value of the wrong form; it alone leads to the
// fallback.
enum class UserDirsDesktop { Missing, Found, TooLong };

// The value of XDG_DESKTOP_DIR="..." in the user-dirs file: "$HOME/..." or an absolute path. A
// value that does not fit the buffer is not missing: falling back to ~/Desktop would put the
// files somewhere the user did not choose.
UserDirsDesktop desktopFromUserDirs(const char *home, char *buffer, unsigned bufferSize) {
    char configFolder[4096], userDirsPath[4096];
    if (!getUserConfigDirectory(configFolder, sizeof(configFolder)) ||
        !joinPath(userDirsPath, sizeof(userDirsPath), configFolder, "user-dirs.dirs"))
        return UserDirsDesktop::Missing;
    Array<char> text;
    if (readWholeFile(userDirsPath, 1 << 16, text) != FileReadResult::Read) return UserDirsDesktop::Missing;

    const char key[] = "XDG_DESKTOP_DIR=\"";
    for (char *line = text.data(); line && *line;) {
        char *end = std::strchr(line, '\n');
        // Ending the line here keeps the search for the closing quote from running on into the
        // next line.
        if (end) *end = '\0';
        while (*line == ' ' || *line == '\t') line++;
        if (std::strncmp(line, key, sizeof(key) - 1) == 0) {
            char *value = line + sizeof(key) - 1;
            char *close = std::strchr(value, '"');
            if (!close) return UserDirsDesktop::Missing;
            *close = '\0';
            bool fits;
            // "$HOME/Pictures" leaves "/Pictures" to join to home, while "$HOMES/a" fails the
            // check of value[5] and ends as Missing.
            if (std::strncmp(value, "$HOME", 5) == 0 && (value[5] == '/' || value[5] == '\0'))
                fits = joinPath(buffer, bufferSize, home, value + 5);
            else if (value[0] == '/')
                fits = joinPath(buffer, bufferSize, "/", value);
            else
                return UserDirsDesktop::Missing;
            return fits ? UserDirsDesktop::Found : UserDirsDesktop::TooLong;
        }
        line = end ? end + 1 : nullptr;
    }
    return UserDirsDesktop::Missing;
}

}  // namespace

bool getDesktopFolder(char *buffer, unsigned bufferSize) {
    char home[4096];
    if (!buffer || bufferSize == 0 || !getHomeDirectory(home, sizeof(home))) return false;
    switch (desktopFromUserDirs(home, buffer, bufferSize)) {
    case UserDirsDesktop::Found: return true;
    case UserDirsDesktop::TooLong: return false;
    case UserDirsDesktop::Missing: break;
    }
    return joinPath(buffer, bufferSize, home, "Desktop");
}
