#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t TgaHeaderBytes = 18;

// Expands run-length packets into `out` until it is full. Packets may cross rows, but not the end of
// the picture; false when the data ends first.
bool decodePackets(const unsigned char *in, size_t inBytes, unsigned char *out, size_t outBytes, size_t pixelBytes) {
    const unsigned char *end = in + inBytes;
    size_t written = 0;
    while (written < outBytes) {
        if (in == end) return false;
        const unsigned char packet = *in++;
        const size_t bytes = (size_t(packet & 0x7F) + 1) * pixelBytes;
        if (bytes > outBytes - written) return false;
        if (packet & 0x80) {
            if (size_t(end - in) < pixelBytes) return false;
            for (size_t i = 0; i < bytes; i += pixelBytes) std::memcpy(out + written + i, in, pixelBytes);
            in += pixelBytes;
        } else {
            if (size_t(end - in) < bytes) return false;
            std::memcpy(out + written, in, bytes);
            in += bytes;
        }
        written += bytes;
    }
    return true;
}

}  // namespace

bool Image::readTga(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *data = file.data();
    const size_t size = file.size();
    if (size < TgaHeaderBytes) return fail();

    const int idBytes = data[0];
    const bool hasColourMap = data[1] == 1;
    const int imageType = data[2];
    const int mapFirst = readLE16(data + 3), mapLength = readLE16(data + 5), mapEntryBits = data[7];
    const int pixelBits = data[16];
    const bool topToBottom = (data[17] & 0x20) != 0;
    const bool hasAlphaBits = (data[17] & 0x0F) != 0;
    const int pixelBytes = pixelBits / 8;

    // Types 1 to 3 are colour-mapped, true-colour and grey pixels; 9 to 11 the same run-length coded.
    const int baseType = imageType & ~8;
    if (baseType < 1 || baseType > 3 || (imageType & ~11) != 0) return fail();
    if (pixelBits != 8 && pixelBits != 16 && pixelBits != 24 && pixelBits != 32) return fail();
    const bool colourMapped = baseType == 1;
    if (colourMapped && (!hasColourMap || pixelBits != 8 || (mapEntryBits != 24 && mapEntryBits != 32)))
        return fail();
    const size_t mapBytes = hasColourMap ? size_t(mapLength) * size_t((mapEntryBits + 7) / 8) : 0;
    if (TgaHeaderBytes + size_t(idBytes) + mapBytes > size) return fail();
    const unsigned char *colourMap = data + TgaHeaderBytes + idBytes;
    const unsigned char *fileData = colourMap + mapBytes;
    const size_t fileDataBytes = size - TgaHeaderBytes - size_t(idBytes) - mapBytes;

    PixelFormat imageFormat = PixelFormat::RGBA8;
    if (pixelBits == 8) imageFormat = colourMapped ? PixelFormat::RGB8 : PixelFormat::R8;
    else if (pixelBits == 24) imageFormat = PixelFormat::RGB8;
    if (!setLayout(imageFormat, readLE16(data + 12), readLE16(data + 14), 1, 1)) return fail();
    const size_t rowBytes = size_t(width) * size_t(pixelBytes);
    const size_t storedBytes = rowBytes * size_t(height);

    // A packet of at most 1 + pixelBytes bytes gives at most 128 pixels.
    const bool runLength = (imageType & 8) != 0;
    if (runLength ? fileDataBytes * 128 < size_t(width) * size_t(height) : fileDataBytes < storedBytes) return fail();
    const unsigned char *stored = fileData;
    unsigned char *decoded = nullptr;
    if (runLength) {
        decoded = static_cast<unsigned char *>(std::malloc(storedBytes));
        if (!decoded || !decodePackets(fileData, fileDataBytes, decoded, storedBytes, size_t(pixelBytes))) {
            std::free(decoded);
            return fail();
        }
        stored = decoded;
    }

    // Every index must name an entry of the colour map.
    bool ok = true;
    for (size_t i = 0; colourMapped && ok && i < storedBytes; i++)
        ok = stored[i] >= mapFirst && stored[i] - mapFirst < mapLength;
    if (!ok || !allocatePixels()) {
        std::free(decoded);
        return fail();
    }
    const int outBytes = bytesPerPixel(format);
    for (int y = 0; y < height; y++) {
        // Rows are stored bottom to top unless the descriptor says otherwise.
        const unsigned char *in = stored + size_t(topToBottom ? y : height - 1 - y) * rowBytes;
        unsigned char *out = pixels + size_t(y) * size_t(width) * size_t(outBytes);
        for (int x = 0; x < width; x++, in += pixelBytes, out += outBytes) {
            switch (pixelBits) {
                case 8:
                    if (colourMapped) {
                        const unsigned char *colour = colourMap + size_t(in[0] - mapFirst) * size_t(mapEntryBits / 8);
                        out[0] = colour[2], out[1] = colour[1], out[2] = colour[0];
                    } else {
                        out[0] = in[0];
                    }
                    break;
                case 16: {
                    const int w = readLE16(in);
                    out[0] = uint8_t(((w >> 10) & 31) * 8);
                    out[1] = uint8_t(((w >> 5) & 31) * 8);
                    out[2] = uint8_t((w & 31) * 8);
                    // Without attribute bits the top bit means nothing and the pixel is opaque.
                    out[3] = !hasAlphaBits || (w & 0x8000) ? 255 : 0;
                    break;
                }
                case 24: out[0] = in[2], out[1] = in[1], out[2] = in[0]; break;
                default: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3]; break;
            }
        }
    }
    std::free(decoded);
    return true;
}
