// Points the user's home at a temporary folder while it lives, so the desktop folder is its
// "Desktop" (made empty) unless a user-dirs file in its "config" folder names another.
#pragma once

#include "tests/platform/TemporaryFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

class TemporaryHome {
public:
    explicit TemporaryHome(const TemporaryFolder &folder) {
        if (const char *home = std::getenv("HOME")) savedHome = home;
        setenv("HOME", folder.root().c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.path("config").c_str(), 1);
        mkdir(folder.path("config").c_str(), 0700);
        mkdir(folder.path("Desktop").c_str(), 0700);
    }
    ~TemporaryHome() {
        setenv("HOME", savedHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

private:
    std::string savedHome;
};
