#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The integer after `key` in the header text; false when the key is missing or the number is not a
// usable dimension. `end` is left just past the number's last digit.
bool findDimension(const char *text, const char *key, int &value, const char *&end) {
    const char *at = std::strstr(text, key);
    if (!at) return false;
    char *stop = nullptr;
    errno = 0;
    const long number = std::strtol(at + std::strlen(key), &stop, 10);
    if (stop == at + std::strlen(key) || errno != 0 || number < 1 || number > MaxImageDimension) return false;
    value = int(number);
    end = stop;
    return true;
}

// Decodes one run-length scanline, component by component, into `row` (width RGBE pixels). False when
// the data ends early, a count is 0, or a run or literal goes past the end of the scanline.
bool decodeScanline(const unsigned char *&in, const unsigned char *end, unsigned char *row, int width) {
    if (end - in < 4) return false;
    in += 4;
    for (int component = 0; component < 4; component++) {
        int x = 0;
        while (x < width) {
            if (in == end) return false;
            int count = *in++;
            if (count > 128) {
                count -= 128;
                if (in == end || count > width - x) return false;
                const unsigned char value = *in++;
                for (int i = 0; i < count; i++) row[(x + i) * 4 + component] = value;
            } else {
                if (count == 0 || count > width - x || end - in < count) return false;
                for (int i = 0; i < count; i++) row[(x + i) * 4 + component] = in[i];
                in += count;
            }
            x += count;
        }
    }
    return true;
}

}  // namespace

bool Image::readHdr(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();

    char text[256];
    const size_t textBytes = file.size() < sizeof text - 1 ? file.size() : sizeof text - 1;
    std::memcpy(text, file.data(), textBytes);
    text[textBytes] = '\0';
    // Only the standard orientation is understood: rows top to bottom, pixels left to right.
    int fileHeight = 0, fileWidth = 0;
    const char *heightEnd = nullptr, *widthEnd = nullptr;
    if (!findDimension(text, "-Y ", fileHeight, heightEnd) || !findDimension(text, "+X ", fileWidth, widthEnd))
        return fail();
    // The pixels start after the line break that ends the resolution line.
    const size_t dataStart = size_t(widthEnd - text) + 1;
    if (dataStart > file.size()) return fail();
    const unsigned char *data = file.data() + dataStart;
    const size_t dataBytes = file.size() - dataStart;

    if (!setLayout(PixelFormat::RGBE8, fileWidth, fileHeight, 1, 1)) return fail();
    const size_t imageBytes = chainByteSize(0, 1);
    const bool runLength = width >= 8 && width <= 32767 && dataBytes >= 2 && data[0] == 2 && data[1] == 2;
    if (!runLength) {
        if (dataBytes < imageBytes || !allocatePixels()) return fail();
        std::memcpy(pixels, data, imageBytes);
        return true;
    }

    // Each scanline takes at least its header and two bytes per 127-pixel run of each component.
    const size_t leastScanline = 4 + 4 * 2 * ((size_t(width) + 126) / 127);
    if (dataBytes / leastScanline < size_t(height) || !allocatePixels()) return fail();
    const unsigned char *in = data, *end = data + dataBytes;
    for (int y = 0; y < height; y++) {
        if (!decodeScanline(in, end, pixels + size_t(y) * size_t(width) * 4, width)) return fail();
    }
    return true;
}
