// Hands a libFuzzer input to readers that take a file name: one file per extension and process,
// rewritten for every input, in memory where the system allows (creating and deleting a file per
// input would make the run wait on the file system). The files are removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

namespace fuzz_input {

inline std::map<std::string, std::string> &paths() {
    static std::map<std::string, std::string> byExtension;
    return byExtension;
}

inline void removeFiles() {
    for (const auto &entry : paths()) std::remove(entry.second.c_str());
}

// The path of this process's file for names ending in `extension` (".obj", or "" for none).
inline const std::string &path(const char *extension) {
    std::string &found = paths()[extension];
    if (found.empty()) {
        const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        found = std::string(folder) + "/qv_fuzz_" + std::to_string(getpid()) + extension;
        static const bool registered = std::atexit(removeFiles) == 0;
        (void)registered;
    }
    return found;
}

// Writes the bytes to the extension's file; null when it can't be written.
inline const char *write(const char *extension, const uint8_t *data, size_t size) {
    const std::string &file = path(extension);
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out) return nullptr;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written ? file.c_str() : nullptr;
}

}  // namespace fuzz_input
