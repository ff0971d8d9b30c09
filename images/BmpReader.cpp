#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstring>

namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr size_t InfoHeaderBytes = 40;
constexpr uint32_t Uncompressed = 0, BitFields = 3;

}  // namespace

bool Image::readBmp(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *data = file.data();
    const size_t size = file.size();
    if (size < FileHeaderBytes + InfoHeaderBytes || data[0] != 'B' || data[1] != 'M') return fail();

    const uint32_t pixelOffset = readLE32(data + 10);
    const uint32_t infoBytes = readLE32(data + 14);
    const int32_t fileWidth = int32_t(readLE32(data + 18));
    const int32_t fileHeight = int32_t(readLE32(data + 22));
    const int bitCount = readLE16(data + 28);
    const uint32_t compression = readLE32(data + 30);
    if (infoBytes < InfoHeaderBytes || infoBytes > size - FileHeaderBytes) return fail();

    // 32-bit pixels may come with bit fields, but only those of the usual blue, green, red, alpha order.
    // The masks follow the 40-byte header, inside a longer one or after it.
    bool supported = compression == Uncompressed && (bitCount == 8 || bitCount == 24 || bitCount == 32);
    if (bitCount == 32 && compression == BitFields) {
        const size_t masks = FileHeaderBytes + InfoHeaderBytes;
        supported = size >= masks + 12 && readLE32(data + masks) == 0xFF0000 && readLE32(data + masks + 4) == 0xFF00 &&
                    readLE32(data + masks + 8) == 0xFF;
    }
    if (!supported) return fail();

    // A negative height marks rows stored top to bottom.
    const bool topToBottom = fileHeight < 0;
    const int64_t rows = topToBottom ? -int64_t(fileHeight) : int64_t(fileHeight);
    if (rows > MaxImageDimension) return fail();
    if (!setLayout(bitCount == 32 ? PixelFormat::RGBA8 : PixelFormat::RGB8, fileWidth, int(rows), 1, 1)) return fail();

    unsigned char palette[256][3];
    if (bitCount == 8) {
        const uint32_t usedColours = readLE32(data + 46);
        const size_t entries = usedColours == 0 ? 256 : usedColours;
        const size_t paletteStart = FileHeaderBytes + infoBytes;
        if (entries > 256 || entries * 4 > size - paletteStart) return fail();
        std::memset(palette, 0, sizeof palette);
        for (size_t i = 0; i < entries; i++) {
            const unsigned char *entry = data + paletteStart + i * 4;
            palette[i][0] = entry[2], palette[i][1] = entry[1], palette[i][2] = entry[0];
        }
    }

    // Each stored row is padded to a multiple of 4 bytes; the last row may lack its padding.
    const size_t inPixelBytes = size_t(bitCount / 8);
    const size_t rowBytes = size_t(width) * inPixelBytes;
    const size_t stride = (rowBytes + 3) & ~size_t(3);
    if (pixelOffset > size || (size - pixelOffset) < stride * size_t(height - 1) + rowBytes) return fail();
    if (!allocatePixels()) return fail();

    const int outBytes = bytesPerPixel(format);
    for (int y = 0; y < height; y++) {
        const unsigned char *in = data + pixelOffset + size_t(topToBottom ? y : height - 1 - y) * stride;
        unsigned char *out = pixels + size_t(y) * size_t(width) * size_t(outBytes);
        for (int x = 0; x < width; x++, in += inPixelBytes, out += outBytes) {
            if (bitCount == 8) {
                std::memcpy(out, palette[in[0]], 3);
            } else {
                out[0] = in[2], out[1] = in[1], out[2] = in[0];
                if (bitCount == 32) out[3] = in[3];
            }
        }
    }
    return true;
}
