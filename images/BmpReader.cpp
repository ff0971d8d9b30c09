#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t FileHeaderBytes = 14;
// OS/2 1.x headers hold 16-bit sizes and 3-byte palette entries; OS/2 2.x headers are 16 to 64 bytes,
// of which only the fields present are read; Windows headers are 40 bytes and the 52, 56, 108 and
// 124-byte ones that add colour masks and colour-space fields.
constexpr uint32_t Os2HeaderBytes = 12, InfoHeaderBytes = 40, V2HeaderBytes = 52, V3HeaderBytes = 56,
                   V4HeaderBytes = 108, V5HeaderBytes = 124;
constexpr uint32_t Uncompressed = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3;
constexpr size_t MaxPixelsPerRunByte = 4096;

// One channel of a 16- or 32-bit pixel: a run of contiguous bits, widened to 8 bits by repeating them
// (5 bits abcde give abcdeabc) or cut to its top 8 bits.
struct Channel {
    int shift = 0, bits = 0;  // 0 bits: the channel is absent

    bool set(uint32_t mask) {
        shift = 0, bits = 0;
        if (mask == 0) return true;
        while (!(mask & 1)) mask >>= 1, shift++;
        while (mask & 1) mask >>= 1, bits++;
        return mask == 0;  // contiguous bits
    }
    uint8_t value(uint32_t pixel) const {
        const uint32_t v = uint32_t(uint64_t(pixel) >> shift) & uint32_t((uint64_t(1) << bits) - 1);
        if (bits >= 8) return uint8_t(v >> (bits - 8));
        uint32_t repeated = 0;
        int filled = 0;
        for (; filled < 8; filled += bits) repeated = repeated << bits | v;
        return uint8_t(repeated >> (filled - 8));
    }
};

// The rows of a run-length picture: pairs of a count and a palette index (two for 4 bits, used in
// turn), or a 0 followed by an escape: end of line, end of picture, a move right and up, or a literal
// run padded to a whole 16-bit word. Pixels a move or an early end of line skips keep index 0. Rows
// are `width` indices, the stored row with its padding, which some writers fill with runs too.
// False when the data ends before the end-of-picture code or anything would land outside the rows.
bool decodeRunLength(const unsigned char *in, size_t inBytes, bool fourBits, unsigned char *indices, int width,
                     int height) {
    std::memset(indices, 0, size_t(width) * size_t(height));
    const unsigned char *end = in + inBytes;
    int x = 0, y = 0;
    for (;;) {
        if (end - in < 2) return false;
        const int count = in[0], value = in[1];
        in += 2;
        if (count > 0) {
            if (y >= height || count > width - x) return false;
            unsigned char *out = indices + size_t(y) * size_t(width) + size_t(x);
            for (int i = 0; i < count; i++) out[i] = uint8_t(fourBits ? (i & 1 ? value & 15 : value >> 4) : value);
            x += count;
        } else if (value == 0) {
            x = 0, y++;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - in < 2) return false;
            x += in[0], y += in[1];
            in += 2;
            if (x > width || y > height || (y == height && x > 0)) return false;
        } else {
            const size_t bytes = fourBits ? (size_t(value) + 1) / 2 : size_t(value);
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (y >= height || value > width - x || size_t(end - in) < padded) return false;
            unsigned char *out = indices + size_t(y) * size_t(width) + size_t(x);
            for (int i = 0; i < value; i++)
                out[i] = fourBits ? uint8_t(i & 1 ? in[i / 2] & 15 : in[i / 2] >> 4) : in[i];
            in += padded;
            x += value;
        }
    }
}

}  // namespace

bool Image::readBmp(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *data = file.data();
    const size_t size = file.size();
    if (size < FileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return fail();

    const uint32_t pixelOffset = readLE32(data + 10);
    const uint32_t infoBytes = readLE32(data + 14);
    const bool os2 = infoBytes == Os2HeaderBytes;
    const bool os2Version2 = infoBytes >= 16 && infoBytes <= 64 && infoBytes != InfoHeaderBytes &&
                             infoBytes != V2HeaderBytes && infoBytes != V3HeaderBytes;
    const bool windows = infoBytes == InfoHeaderBytes || infoBytes == V2HeaderBytes || infoBytes == V3HeaderBytes ||
                         infoBytes == V4HeaderBytes || infoBytes == V5HeaderBytes;
    if ((!os2 && !os2Version2 && !windows) || infoBytes > size - FileHeaderBytes) return fail();
    const unsigned char *info = data + FileHeaderBytes;
    // Fields a short OS/2 2.x header leaves out are 0.
    auto field = [&](uint32_t offset) { return offset + 4 <= infoBytes ? readLE32(info + offset) : 0; };

    const int64_t fileWidth = os2 ? readLE16(info + 4) : int32_t(readLE32(info + 4));
    const int64_t fileHeight = os2 ? readLE16(info + 6) : int32_t(readLE32(info + 8));
    const int planes = readLE16(info + (os2 ? 8 : 12));
    const int bitCount = readLE16(info + (os2 ? 10 : 14));
    const uint32_t compression = os2 ? Uncompressed : field(16);
    if (planes != 1) return fail();

    // Which compression each depth allows; OS/2 2.x gives 3 and 4 other meanings (Huffman, 24-bit
    // runs), neither of which is read here.
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    bool supported = false;
    switch (compression) {
        case Uncompressed: supported = indexed || bitCount == 16 || bitCount == 24 || bitCount == 32; break;
        case RunLength8: supported = bitCount == 8; break;
        case RunLength4: supported = bitCount == 4; break;
        case BitFields: supported = !os2Version2 && (bitCount == 16 || bitCount == 32); break;
        default: break;
    }
    if (!supported) return fail();
    const bool runLength = compression == RunLength8 || compression == RunLength4;

    // Colour masks: those of a V2+ header are inside it, those of a 40-byte header follow it. Without
    // bit fields the colours are 5-5-5 or 8-8-8; the alpha mask of a V3+ header applies either way.
    uint32_t masks[4] = {0, 0, 0, 0};
    size_t paletteStart = FileHeaderBytes + infoBytes;
    if (compression == BitFields) {
        if (infoBytes == InfoHeaderBytes) {
            if (size - paletteStart < 12) return fail();
            for (int i = 0; i < 3; i++) masks[i] = readLE32(data + paletteStart + 4 * size_t(i));
            paletteStart += 12;
        } else {
            for (int i = 0; i < 3; i++) masks[i] = field(40 + 4 * uint32_t(i));
        }
    } else if (bitCount == 16) {
        masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    if (windows && infoBytes >= V3HeaderBytes && (bitCount == 16 || bitCount == 32)) masks[3] = field(52);
    Channel channels[4];
    uint32_t usedBits = 0;
    for (int i = 0; i < 4 && (bitCount == 16 || bitCount == 32); i++) {
        if (!channels[i].set(masks[i]) || (masks[i] & usedBits) != 0) return fail();
        if (i < 3 && masks[i] == 0) return fail();
        if (bitCount == 16 && masks[i] > 0xFFFF) return fail();
        usedBits |= masks[i];
    }
    const bool alpha = masks[3] != 0;

    // A negative height marks rows stored top to bottom, which run-length pictures can't be.
    const bool topToBottom = fileHeight < 0;
    const int64_t rows = topToBottom ? -fileHeight : fileHeight;
    if (rows > MaxImageDimension || (topToBottom && runLength)) return fail();
    if (!setLayout(alpha ? PixelFormat::RGBA8 : PixelFormat::RGB8, int(fileWidth), int(rows), 1, 1)) return fail();

    unsigned char palette[256][3];
    if (indexed) {
        const size_t entryBytes = os2 ? 3 : 4, tableEntries = size_t(1) << bitCount;
        size_t entries = os2 ? tableEntries : field(32);
        if (entries == 0) entries = tableEntries;
        // OS/2 1.x files may hold a shorter table, which then ends where the pixels begin.
        if (os2 && pixelOffset > paletteStart && (pixelOffset - paletteStart) / entryBytes < entries)
            entries = (pixelOffset - paletteStart) / entryBytes;
        if (entries > tableEntries || paletteStart > size || entries * entryBytes > size - paletteStart) return fail();
        std::memset(palette, 0, sizeof palette);
        for (size_t i = 0; i < entries; i++) {
            const unsigned char *entry = data + paletteStart + i * entryBytes;
            palette[i][0] = entry[2], palette[i][1] = entry[1], palette[i][2] = entry[0];
        }
    }
    if (pixelOffset > size) return fail();
    const unsigned char *stored = data + pixelOffset;
    const size_t storedBytes = size - pixelOffset;

    // Each stored row is padded to a multiple of 4 bytes; the last row may lack its padding.
    const size_t rowBytes = (size_t(width) * size_t(bitCount) + 7) / 8;
    const size_t stride = (rowBytes + 3) & ~size_t(3);
    if (runLength ? storedBytes < 2 : storedBytes < stride * size_t(height - 1) + rowBytes) return fail();
    // Moves and the end-of-picture code let a few run-length bytes stand for a picture of any size.
    // Real files spend two bytes on each run of up to 255 pixels and on each row's end, so one that
    // claims over MaxPixelsPerRunByte pixels for each stored byte (a blank row 8192 pixels wide in
    // two bytes) is refused rather than expanded to a gigabyte.
    if (runLength && size_t(width) * size_t(height) / MaxPixelsPerRunByte > storedBytes) return fail();
    unsigned char *indices = nullptr;
    if (runLength) {
        indices = static_cast<unsigned char *>(std::malloc(stride * 8 / size_t(bitCount) * size_t(height)));
        if (!indices || !decodeRunLength(stored, storedBytes, compression == RunLength4, indices,
                                         int(stride * 8 / size_t(bitCount)), height)) {
            std::free(indices);
            return fail();
        }
    }
    if (!allocatePixels()) {
        std::free(indices);
        return fail();
    }

    const int outBytes = bytesPerPixel(format);
    for (int y = 0; y < height; y++) {
        const size_t storedRow = size_t(topToBottom ? y : height - 1 - y);
        const unsigned char *in =
            runLength ? indices + storedRow * stride * 8 / size_t(bitCount) : stored + storedRow * stride;
        unsigned char *out = pixels + size_t(y) * size_t(width) * size_t(outBytes);
        for (int x = 0; x < width; x++, out += outBytes) {
            if (runLength) {
                std::memcpy(out, palette[in[x]], 3);
            } else if (indexed) {
                const int bit = x * bitCount;
                const int index = (in[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1);
                std::memcpy(out, palette[index], 3);
            } else if (bitCount == 24) {
                const unsigned char *p = in + size_t(x) * 3;
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            } else {
                const unsigned char *p = in + size_t(x) * size_t(bitCount / 8);
                const uint32_t word = bitCount == 16 ? readLE16(p) : readLE32(p);
                for (int c = 0; c < outBytes; c++) out[c] = channels[c].value(word);
            }
        }
    }
    std::free(indices);
    return true;
}
