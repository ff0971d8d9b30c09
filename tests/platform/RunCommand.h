// Runs a shell command for a test: its exit status (-1 when it didn't exit normally) and everything it
// printed on standard output and standard error.
#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

inline int runCommand(const std::string &command, std::string &output) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
