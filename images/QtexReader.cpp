#include "images/BinaryFile.h"
#include "images/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

// Block-compressed levels are stored field by field: one field of every block of a level together.
// Puts the fieldBytes-long fields of `count` parts, spaced `stride` apart from `first`, back in place.
const unsigned char *scatterField(const unsigned char *source, unsigned char *first, size_t count, size_t stride,
                                  size_t fieldBytes) {
    for (size_t i = 0; i < count; i++) std::memcpy(first + i * stride, source + i * fieldBytes, fieldBytes);
    return source + count * fieldBytes;
}

}  // namespace

bool Image::readQtex(const char *fileName) {
    clear();
    FileBytes file;
    if (!file.load(fileName, 2 * MaxImageBytes)) return fail();
    const unsigned char *data = file.data();
    const size_t size = file.size();
    if (size < 32 || std::memcmp(data, "QTEX", 4) != 0) return fail();
    const uint32_t version = readLE32(data + 4);
    if (version > 2) return fail();

    char name[8];
    std::memcpy(name, data + 8, sizeof name);
    name[7] = '\0';
    const PixelFormat fileFormat = formatFromName(name);
    size_t offset = 32;
    uint32_t extraBytes = 0;
    if (version == 2) {
        if (size < 40) return fail();
        extraBytes = readLE32(data + 36);
        offset = 40;
    }

    // Packed and depth formats and DXT3 have no stored form, and compressed cube maps no defined
    // face layout: such files are refused.
    const int fileDepth = int(readLE32(data + 24));
    if (fileFormat == PixelFormat::NONE || fileFormat == PixelFormat::DXT3 || isPackedFormat(fileFormat) ||
        isDepthFormat(fileFormat) || (isCompressedFormat(fileFormat) && fileDepth == 0))
        return fail();
    if (!setLayout(fileFormat, int(readLE32(data + 16)), int(readLE32(data + 20)), fileDepth, int(readLE32(data + 28))))
        return fail();
    const size_t pixelBytes = chainByteSize(0, mipLevelCount);
    if (pixelBytes > size - offset || extraBytes > size - offset - pixelBytes || extraBytes > 0x7FFFFFFF) return fail();
    if (!allocatePixels()) return fail();

    const unsigned char *source = data + offset;
    if (!isCompressedFormat(format)) {
        std::memcpy(pixels, source, pixelBytes);
        source += pixelBytes;
    } else {
        const size_t blockBytes = size_t(bytesPerBlock(format));
        if (format == PixelFormat::DXT1 || format == PixelFormat::DXT5) {
            const size_t colourPart = format == PixelFormat::DXT5 ? 8 : 0;
            for (int level = 0; level < mipLevelCount; level++) {
                const size_t blocks = chainByteSize(level, 1) / blockBytes;
                unsigned char *first = getPixels(level) + colourPart;
                source = scatterField(source, first, blocks, blockBytes, 2);
                source = scatterField(source, first + 2, blocks, blockBytes, 2);
                source = scatterField(source, first + 4, blocks, blockBytes, 4);
            }
        }
        if (format != PixelFormat::DXT1) {
            // 8-byte alpha-type parts: the first half of a DXT5 block, a whole ATI1N block, and each
            // half of an ATI2N block, which are read as twice as many consecutive parts.
            const size_t stride = format == PixelFormat::DXT5 ? 16 : 8;
            for (int level = 0; level < mipLevelCount; level++) {
                const size_t parts = chainByteSize(level, 1) / stride;
                unsigned char *first = getPixels(level);
                source = scatterField(source, first, parts, stride, 1);
                source = scatterField(source, first + 1, parts, stride, 1);
                source = scatterField(source, first + 2, parts, stride, 6);
            }
        }
    }

    if (extraBytes > 0) {
        extraData = static_cast<unsigned char *>(std::malloc(extraBytes));
        if (!extraData) return fail();
        std::memcpy(extraData, source, extraBytes);
        extraDataSize = int(extraBytes);
    }
    return true;
}
