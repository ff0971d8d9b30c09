// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <unistd.h>

class TemporaryFolder {
public:
    TemporaryFolder() {
        // A writable array, as mkdtemp puts the chosen name in place of the X's.
        char pattern[] = "/tmp/qv-platform-XXXXXX";
        // On failure folder stays empty, which tells the destructor to remove nothing.
        if (mkdtemp(pattern)) folder = pattern;
    }
    ~TemporaryFolder() {
        // FTW_DEPTH visits the contents before their folder, which can only be removed once empty.
        // FTW_PHYS removes symbolic links themselves instead of following them out of the folder.
        if (!folder.empty())
            nftw(folder.c_str(), [](const char *path, const struct stat *, int, FTW *) { return std::remove(path); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
    // A copy would remove the same folder a second time, while the other object may still use it.
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    std::string path(const char *name) const { return folder + "/" + name; }
    const std::string &root() const { return folder; }

    static void write(const std::string &path, const std::string &text) {
        // Binary mode keeps line ends as given; an existing file is replaced.
        FILE *file = std::fopen(path.c_str(), "wb");
        if (!file) return;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    static std::string read(const std::string &path) {
        // A missing file reads as empty text, so use exists to tell the two apart.
        std::string text;
        FILE *file = std::fopen(path.c_str(), "rb");
        if (!file) return text;
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, got);
        std::fclose(file);
        return text;
    }
    static bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

private:
    std::string folder;
};
