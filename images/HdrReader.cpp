#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

// The next line of the header, from `at` up to its line break; false when the file ends first.
bool nextLine(const unsigned char *&at, const unsigned char *end, const char *&line, size_t &length) {
    const void *lineBreak = std::memchr(at, '\n', size_t(end - at));
    if (!lineBreak) return false;
    line = reinterpret_cast<const char *>(at);
    length = size_t(static_cast<const unsigned char *>(lineBreak) - at);
    at = static_cast<const unsigned char *>(lineBreak) + 1;
    return true;
}

bool startsWith(const char *line, size_t length, const char *prefix) {
    const size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && std::memcmp(line, prefix, prefixLength) == 0;
}

// One half of the resolution line: a sign, an axis letter, a space and a size in 1 ... MaxImageDimension.
struct Axis {
    bool positive;
    char letter;
    int size;
};
bool parseAxis(const char *&p, const char *end, Axis &axis) {
    if (end - p < 4 || (p[0] != '+' && p[0] != '-') || (p[1] != 'X' && p[1] != 'Y') || p[2] != ' ') return false;
    axis.positive = p[0] == '+', axis.letter = p[1], axis.size = 0;
    const char *digits = p += 3;
    for (; p != end && *p >= '0' && *p <= '9'; p++) {
        axis.size = axis.size * 10 + (*p - '0');
        if (axis.size > MaxImageDimension) return false;
    }
    return p != digits && axis.size > 0;
}

// Decodes one scanline of `length` RGBE pixels into `line`. A scanline of 8 to 32767 pixels may be
// run-length coded component by component, marked by 2, 2 and its length; any other is a sequence
// of pixels where 1, 1, 1, n repeats the pixel before n times (n shifted by 8 more bits for every
// repeat that directly follows). False when the data ends early, a count is 0, or a run, a literal
// or a repeat goes past the end of the scanline or has nothing to repeat.
bool decodeScanline(const unsigned char *&in, const unsigned char *end, unsigned char *line, int length) {
    if (length >= 8 && length <= 32767 && end - in >= 4 && in[0] == 2 && in[1] == 2 && in[2] < 128) {
        if ((in[2] << 8 | in[3]) != length) return false;
        in += 4;
        for (int component = 0; component < 4; component++) {
            int x = 0;
            while (x < length) {
                if (in == end) return false;
                int count = *in++;
                if (count > 128) {
                    count -= 128;
                    if (in == end || count > length - x) return false;
                    const unsigned char value = *in++;
                    for (int i = 0; i < count; i++) line[(x + i) * 4 + component] = value;
                } else {
                    if (count == 0 || count > length - x || end - in < count) return false;
                    for (int i = 0; i < count; i++) line[(x + i) * 4 + component] = in[i];
                    in += count;
                }
                x += count;
            }
        }
        return true;
    }
    int x = 0, shift = 0;
    while (x < length) {
        if (end - in < 4) return false;
        if (in[0] == 1 && in[1] == 1 && in[2] == 1) {
            const size_t count = shift < 24 ? size_t(in[3]) << shift : size_t(-1);
            if (x == 0 || count > size_t(length - x)) return false;
            for (size_t i = 0; i < count; i++, x++) std::memcpy(line + x * 4, line + (x - 1) * 4, 4);
            shift += 8;
        } else {
            std::memcpy(line + x * 4, in, 4);
            x++, shift = 0;
        }
        in += 4;
    }
    return true;
}

}  // namespace

bool Image::readHdr(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *at = file.data(), *end = file.data() + file.size();

    // "#?" and the program's name, variable lines up to an empty one, then the resolution line.
    const char *line = nullptr;
    size_t length = 0;
    if (!nextLine(at, end, line, length) || !startsWith(line, length, "#?")) return fail();
    for (;;) {
        if (!nextLine(at, end, line, length)) return fail();
        if (length == 0) break;
        // Only RGB values are read: XYZ ones would be taken for colours.
        if (startsWith(line, length, "FORMAT=") &&
            (length != 22 || !startsWith(line, length, "FORMAT=32-bit_rle_rgbe")))
            return fail();
    }
    // Two axes, each with a sign and a size: the first is the one scanlines step along, the second the
    // one pixels of a scanline step along. "-Y h +X w" is rows from the top, pixels from the left; +Y
    // goes up the picture and -X leftwards.
    if (!nextLine(at, end, line, length)) return fail();
    const char *p = line, *lineEnd = line + length;
    Axis across, along;
    if (!parseAxis(p, lineEnd, across) || p == lineEnd || *p++ != ' ' || !parseAxis(p, lineEnd, along) ||
        p != lineEnd || across.letter == along.letter)
        return fail();
    const bool rowScanlines = across.letter == 'Y';
    const int fileWidth = rowScanlines ? along.size : across.size, fileHeight = rowScanlines ? across.size : along.size;

    if (!setLayout(PixelFormat::RGBE8, fileWidth, fileHeight, 1, 1)) return fail();
    // Every scanline takes at least one 4-byte pixel or run-length header.
    if (size_t(end - at) / 4 < size_t(across.size)) return fail();
    unsigned char *scanline = static_cast<unsigned char *>(std::malloc(size_t(along.size) * 4));
    if (!scanline || !allocatePixels()) {
        std::free(scanline);
        return fail();
    }
    for (int s = 0; s < across.size; s++) {
        if (!decodeScanline(at, end, scanline, along.size)) {
            std::free(scanline);
            return fail();
        }
        for (int i = 0; i < along.size; i++) {
            int x, y;
            if (rowScanlines) {
                y = across.positive ? height - 1 - s : s;
                x = along.positive ? i : width - 1 - i;
            } else {
                x = across.positive ? s : width - 1 - s;
                y = along.positive ? height - 1 - i : i;
            }
            std::memcpy(pixels + (size_t(y) * size_t(width) + size_t(x)) * 4, scanline + size_t(i) * 4, 4);
        }
    }
    std::free(scanline);
    return true;
}
