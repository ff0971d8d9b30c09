// Why a file operation failed, in words for a message to the user: the system's reason ("No space
// left on device") or what was wrong with the file ("not a regular file"). Empty while nothing failed.
#pragma once

#include <cstdio>
#include <cstring>

struct FileError {
    char reason[128] = "";

    bool failed() const { return reason[0] != '\0'; }
    // Always false, so that a failing step can say why and return in one statement.
    bool set(const char *text) {
        std::snprintf(reason, sizeof(reason), "%s", text);
        return false;
    }
    bool setFromErrno(int code) { return set(std::strerror(code)); }
};
