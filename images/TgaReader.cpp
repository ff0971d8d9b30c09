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

// Colours of 15, 16, 24 or 32 bits, as pixels or colour-map entries, are blue-green-red words or bytes;
// 15 and 24 bits give RGB8, 16 and 32 bits RGBA8.
PixelFormat colourFormat(int bits) { return bits == 15 || bits == 24 ? PixelFormat::RGB8 : PixelFormat::RGBA8; }

// A 16-bit colour's top bit is its alpha only when the descriptor counts attribute bits; otherwise
// it means nothing and the colour is opaque.
void decodeColour(const unsigned char *in, int bits, bool alphaBit, unsigned char *out) {
    if (bits == 15 || bits == 16) {
        const int w = readLE16(in);
        // A 5-bit channel's bits repeated below it, so 31 is full intensity as in every other reader.
        auto widen = [](int five) { return uint8_t(five << 3 | five >> 2); };
        out[0] = widen((w >> 10) & 31);
        out[1] = widen((w >> 5) & 31);
        out[2] = widen(w & 31);
        if (bits == 16) out[3] = !alphaBit || (w & 0x8000) ? 255 : 0;
    } else {
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
        if (bits == 32) out[3] = in[3];
    }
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
    const int mapType = data[1];
    const int imageType = data[2];
    const int mapFirst = readLE16(data + 3), mapLength = readLE16(data + 5), mapEntryBits = data[7];
    const int pixelBits = data[16];
    const int descriptor = data[17];
    // The pixel depth decides what a pixel holds, whatever the descriptor counts as attribute (alpha)
    // bits, as other readers have it: 32-bit colours and 16-bit grey carry alpha, 24-bit and 15-bit
    // colours and 8-bit grey none; the count only says whether a 16-bit colour's top bit is alpha.
    const int alphaBits = descriptor & 0x0F;
    const bool rightToLeft = (descriptor & 0x10) != 0, topToBottom = (descriptor & 0x20) != 0;
    const int pixelBytes = pixelBits / 8;

    // Types 1 to 3 are colour-mapped, true-colour and grey pixels; 9 to 11 the same run-length coded.
    // The descriptor's top two bits asked for interleaved rows, which nothing here undoes.
    const int baseType = imageType & ~8;
    if (baseType < 1 || baseType > 3 || (imageType & ~11) != 0 || mapType > 1 || (descriptor & 0xC0) != 0)
        return fail();
    const bool colourMapped = baseType == 1, grey = baseType == 3;
    const bool hasMap = mapType == 1;
    PixelFormat imageFormat = PixelFormat::NONE;
    if (colourMapped) {
        if (!hasMap || pixelBits != 8 ||
            (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32))
            return fail();
        imageFormat = colourFormat(mapEntryBits);
    } else if (grey) {
        // 16-bit grey pixels are a grey byte followed by an alpha byte.
        if (pixelBits == 8) imageFormat = PixelFormat::R8;
        else if (pixelBits == 16) imageFormat = PixelFormat::RGBA8;
        else return fail();
    } else {
        if (pixelBits != 16 && pixelBits != 24 && pixelBits != 32) return fail();
        imageFormat = colourFormat(pixelBits);
    }
    const size_t mapEntryBytes = size_t((mapEntryBits + 7) / 8);
    const size_t mapBytes = hasMap ? size_t(mapLength) * mapEntryBytes : 0;
    if (TgaHeaderBytes + size_t(idBytes) + mapBytes > size) return fail();
    const unsigned char *colourMap = data + TgaHeaderBytes + idBytes;
    const unsigned char *fileData = colourMap + mapBytes;
    const size_t fileDataBytes = size - TgaHeaderBytes - size_t(idBytes) - mapBytes;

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
        // Rows are stored bottom to top and pixels left to right unless the descriptor says otherwise.
        const unsigned char *row = stored + size_t(topToBottom ? y : height - 1 - y) * rowBytes;
        unsigned char *out = pixels + size_t(y) * size_t(width) * size_t(outBytes);
        for (int x = 0; x < width; x++, out += outBytes) {
            const unsigned char *in = row + size_t(rightToLeft ? width - 1 - x : x) * size_t(pixelBytes);
            if (colourMapped) {
                decodeColour(colourMap + size_t(in[0] - mapFirst) * mapEntryBytes, mapEntryBits, alphaBits != 0, out);
            } else if (grey) {
                out[0] = in[0];
                if (pixelBits == 16) out[1] = out[2] = in[0], out[3] = in[1];
            } else {
                decodeColour(in, pixelBits, alphaBits != 0, out);
            }
        }
    }
    std::free(decoded);
    return true;
}
