#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t PcxHeaderBytes = 128;
constexpr size_t HeaderPaletteOffset = 16;
constexpr size_t PaletteBytes = 768;
constexpr unsigned char PaletteMarker = 12;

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
    if (size < PcxHeaderBytes || data[0] != 10 || data[2] != 1) return fail();

    // Pixels are 8-bit palette indices, or 8-bit red, green, blue (and alpha) planes, or indices of
    // 1, 2 or 4 bits packed into one plane, or of 1 bit in each of up to 4 planes (bit n in plane n).
    const int bits = data[3], planes = data[65];
    const int xMin = readLE16(data + 4), yMin = readLE16(data + 6);
    const int xMax = readLE16(data + 8), yMax = readLE16(data + 10);
    const size_t lineBytes = readLE16(data + 66);  // per plane row, often padded to an even count
    const bool trailerPalette = bits == 8 && planes == 1, trueColour = bits == 8 && (planes == 3 || planes == 4);
    const bool packed = (bits == 1 || bits == 2 || bits == 4) && planes == 1,
               bitPlanes = bits == 1 && planes >= 1 && planes <= 4;
    if (!trailerPalette && !trueColour && !packed && !bitPlanes) return fail();
    if (xMax < xMin || yMax < yMin || lineBytes < (size_t(xMax - xMin + 1) * size_t(bits) + 7) / 8) return fail();
    if (!setLayout(planes == 4 && bits == 8 ? PixelFormat::RGBA8 : PixelFormat::RGB8, xMax - xMin + 1, yMax - yMin + 1,
                   1, 1))
        return fail();

    // The 256-colour palette is the file's last 768 bytes, after a marker that follows the pixel data;
    // up to 16 colours are in the header, except that 1-bit pictures are black and white.
    const unsigned char blackAndWhite[6] = {0, 0, 0, 255, 255, 255};
    const unsigned char *palette = data + HeaderPaletteOffset;
    size_t dataBytes = size - PcxHeaderBytes;
    if (trailerPalette) {
        if (dataBytes < PaletteBytes + 1 || data[size - PaletteBytes - 1] != PaletteMarker) return fail();
        palette = data + size - PaletteBytes;
        dataBytes -= PaletteBytes + 1;
    } else if (bits == 1 && planes == 1) {
        palette = blackAndWhite;
    } else if (data[1] == 3) {
        // Version 3 files hold no palette and mean the painting program's default one.
        return fail();
    }
    const size_t storedBytes = lineBytes * size_t(planes) * size_t(height);
    // A two-byte run gives at most 63 bytes.
    if (dataBytes * 32 < storedBytes) return fail();
    unsigned char *stored = static_cast<unsigned char *>(std::malloc(storedBytes));
    if (!stored || !decodeRuns(data + PcxHeaderBytes, dataBytes, stored, storedBytes) || !allocatePixels()) {
        std::free(stored);
        return fail();
    }

    const int outBytes = bytesPerPixel(format);
    for (int y = 0; y < height; y++) {
        const unsigned char *row = stored + size_t(y) * size_t(planes) * lineBytes;
        unsigned char *out = pixels + size_t(y) * size_t(width) * size_t(outBytes);
        for (int x = 0; x < width; x++, out += outBytes) {
            if (trueColour) {
                // Each image row is a red, a green, a blue and maybe an alpha plane row.
                for (int c = 0; c < planes; c++) out[c] = row[size_t(x) + size_t(c) * lineBytes];
                continue;
            }
            int index = 0;
            if (bits == 8) {
                index = row[x];
            } else if (packed) {
                const int bit = x * bits;
                index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            } else {
                for (int p = 0; p < planes; p++)
                    index |= ((row[size_t(p) * lineBytes + size_t(x / 8)] >> (7 - x % 8)) & 1) << p;
            }
            std::memcpy(out, palette + size_t(index) * 3, 3);
        }
    }
    std::free(stored);
    return true;
}
