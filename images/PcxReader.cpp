#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t PcxHeaderBytes = 128;
constexpr size_t PaletteBytes = 768;

// Expands the run-length stream until `out` is full: a byte of 192 or more repeats the next byte
// (its value less 192) times, any other byte stands for itself. Runs may cross rows and planes but
// not the end of the picture; false when the data ends first or a run is empty.
bool decodeRuns(const unsigned char *in, size_t inBytes, unsigned char *out, size_t outBytes) {
    const unsigned char *end = in + inBytes;
    size_t written = 0;
    while (written < outBytes) {
        if (in == end) return false;
        const unsigned char b = *in++;
        if (b < 192) {
            out[written++] = b;
            continue;
        }
        const size_t count = b - 192;
        if (count == 0 || in == end || count > outBytes - written) return false;
        std::memset(out + written, *in++, count);
        written += count;
    }
    return true;
}

}  // namespace

bool Image::readPcx(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *data = file.data();
    const size_t size = file.size();
    if (size < PcxHeaderBytes) return fail();

    const int bits = data[3], planes = data[65];
    const int xMin = readLE16(data + 4), yMin = readLE16(data + 6);
    const int xMax = readLE16(data + 8), yMax = readLE16(data + 10);
    const size_t lineBytes = readLE16(data + 66);  // per plane row, often padded to an even count
    const bool indexed = bits == 8 && planes == 1, trueColour = bits == 8 && planes == 3;
    if (!indexed && !trueColour) return fail();
    if (xMax < xMin || yMax < yMin || lineBytes < size_t(xMax - xMin + 1)) return fail();
    if (!setLayout(PixelFormat::RGB8, xMax - xMin + 1, yMax - yMin + 1, 1, 1)) return fail();

    // The indexed palette is the file's last 768 bytes, after the pixel data.
    if (indexed && size < PcxHeaderBytes + PaletteBytes) return fail();
    const size_t dataBytes = size - PcxHeaderBytes - (indexed ? PaletteBytes : 0);
    const size_t storedBytes = lineBytes * size_t(planes) * size_t(height);
    // A two-byte run gives at most 63 bytes.
    if (dataBytes * 32 < storedBytes) return fail();
    unsigned char *stored = static_cast<unsigned char *>(std::malloc(storedBytes));
    if (!stored || !decodeRuns(data + PcxHeaderBytes, dataBytes, stored, storedBytes) || !allocatePixels()) {
        std::free(stored);
        return fail();
    }

    const unsigned char *palette = data + size - PaletteBytes;
    for (int y = 0; y < height; y++) {
        const unsigned char *row = stored + size_t(y) * size_t(planes) * lineBytes;
        unsigned char *out = pixels + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; x++, out += 3) {
            if (indexed) {
                std::memcpy(out, palette + size_t(row[x]) * 3, 3);
            } else {
                // Each image row is a red, a green and a blue plane row.
                out[0] = row[x], out[1] = row[x + lineBytes], out[2] = row[x + 2 * lineBytes];
            }
        }
    }
    std::free(stored);
    return true;
}
