/*
 * Reads files through C stdio, keeping size and position beside the handle so that each request is
 * checked against the bytes left before the stream is touched. Reading and skipping need a
 * successful open first and return false without one. FileBytes builds on this to bring a whole
 * file into one malloc buffer that it owns.
 */
#include "images/BinaryFile.h"

#include <cstdlib>

bool BinaryFile::openForReading(const char *fileName) {
    close();
    file = std::fopen(fileName, "rb");
    if (!file) return false;
    long end = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        close();
        return false;
    }
    fileSize = size_t(end);
    position = 0;
    return true;
}

void BinaryFile::close() {
    if (file) std::fclose(file);
    file = nullptr;
    fileSize = position = 0;
}

bool BinaryFile::read(void *destination, size_t byteCount) {
    if (!file || byteCount > remaining()) return false;
    if (std::fread(destination, 1, byteCount, file) != byteCount) return false;
    position += byteCount;
    return true;
}

bool BinaryFile::skip(size_t byteCount) {
    if (!file || byteCount > remaining()) return false;
    // Seeks from the file's start to the counted position, which moves only after success.
    if (std::fseek(file, long(position + byteCount), SEEK_SET) != 0) return false;
    position += byteCount;
    return true;
}

FileBytes::~FileBytes() { std::free(bytes); }

bool FileBytes::load(const char *fileName, size_t maxBytes) {
    std::free(bytes);
    bytes = nullptr;
    byteCount = 0;
    BinaryFile file;
    if (!file.openForReading(fileName) || file.size() > maxBytes) return false;
    // One spare byte so that an empty file still gets a buffer.
    unsigned char *buffer = static_cast<unsigned char *>(std::malloc(file.size() + 1));
    if (!buffer) return false;
    if (!file.read(buffer, file.size())) {
        std::free(buffer);
        return false;
    }
    // Set only after the full read, so a failed load leaves null and size 0.
    bytes = buffer;
    byteCount = file.size();
    return true;
}
