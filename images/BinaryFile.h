// A file opened for binary reading, closed when it goes out of scope. Reads either fill the whole
// request or report failure, so a short file is never taken for a complete one. (Files are written
// through the platform's OutputFile.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(const BinaryFile &) = delete;
    BinaryFile &operator=(const BinaryFile &) = delete;
    ~BinaryFile() { close(); }

    bool openForReading(const char *fileName);
    void close();

    bool read(void *destination, size_t byteCount);
    bool skip(size_t byteCount);
    // Size of a file opened for reading, and the bytes left from the current position.
    size_t size() const { return fileSize; }
    size_t remaining() const { return fileSize - position; }

private:
    FILE *file = nullptr;
    size_t fileSize = 0;
    size_t position = 0;
};

// A whole file read into memory, for formats that are parsed rather than streamed.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes();

    // Fails for a missing file, one that can't be read whole or one larger than maxBytes.
    bool load(const char *fileName, size_t maxBytes);
    const unsigned char *data() const { return bytes; }
    size_t size() const { return byteCount; }

private:
    unsigned char *bytes = nullptr;
    size_t byteCount = 0;
};

inline uint16_t readLE16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t readLE32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void writeLE32(unsigned char *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
