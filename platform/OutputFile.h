// A file written from its start to its end, with every write and the closing checked. A file whose
// writing failed, or that is dropped before it is finished, is removed again, so that a file cut short
// never passes for a complete one. Only the regular file that was opened is ever removed: a device
// such as /dev/full, a pipe, or whatever has taken the name since, is left alone.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <sys/types.h>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    // An unfinished file is discarded.
    ~OutputFile() { discard(); }

    // Creates or truncates the file. False, with errno telling why, when it can't be opened.
    bool open(const char *path);
    bool isOpen() const { return file != nullptr; }

    // False once a write has failed (finish then tells why); the writes after it do nothing.
    bool write(const void *bytes, size_t byteCount);
    bool print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // Hands the buffered bytes to the system, so that a file written over a long time is on disk as it
    // grows and a full disk shows at the write that meets it.
    bool flush();

    // Closes the file. False, with the file removed and errno telling why, when any write or the
    // closing failed (or the file wasn't open).
    bool finish();
    // Closes and removes the file, for a writer that gives up part-way; errno is kept as it was.
    void discard();

private:
    bool failWith(int error);
    void removeOpenedFile();

    FILE *file = nullptr;
    std::string path;
    int firstError = 0;
    // What was opened, so that only that file is removed.
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// The message for a failed write of the file, with the reason errno holds:
// Couldn't write "path": No space left on device
std::string writeFailureText(const char *path);
