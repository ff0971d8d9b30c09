#include "images/BinaryFile.h"
#include "images/DdsHeader.h"
#include "images/DdsLayouts.h"
#include "images/Image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Files store 8-bit colour blue first. Four-byte pixels (in a malloc'ed, so aligned, buffer) are
// swapped a word at a time; kept out of line, where the compiler vectorises the loop.
__attribute__((noinline)) void swapRedAndBlue(unsigned char *p, size_t byteCount, int pixelBytes) {
    if (pixelBytes == 4) {
        uint32_t *words = reinterpret_cast<uint32_t *>(p);
        const size_t count = byteCount / 4;
        for (size_t i = 0; i < count; i++) {
            const uint32_t v = words[i];
            words[i] = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | ((v >> 16) & 0xFFu);
        }
        return;
    }
    for (unsigned char *end = p + byteCount; p < end; p += pixelBytes) {
        unsigned char red = p[2];
        p[2] = p[0];
        p[0] = red;
    }
}

// Widens count pixel words of `fileBytes` bytes to the layout's 8-bit or float channels: unsigned
// fields scale to [0, 1], signed ones to [-1, 1] (the most negative value also to -1), and a channel
// the file lacks is 1.
void expandMasks(const unsigned char *in, size_t count, int fileBytes, const DdsLayout &layout, unsigned char *out) {
    const int channels = channelCount(layout.format);
    const bool floats = inFloatClass(layout.format);
    int shifts[4];
    uint32_t maxima[4];
    for (int c = 0; c < channels; c++) {
        const uint32_t mask = layout.channelMasks[c];
        shifts[c] = mask ? __builtin_ctz(mask) : 0;
        maxima[c] = mask >> shifts[c];
    }
    for (size_t i = 0; i < count; i++, in += fileBytes) {
        uint32_t word = 0;
        for (int b = 0; b < fileBytes; b++) word |= uint32_t(in[b]) << (8 * b);
        for (int c = 0; c < channels; c++) {
            const uint32_t max = maxima[c];
            const uint32_t value = (word >> shifts[c]) & max;
            if (!floats) {
                *out++ = max ? uint8_t((value * 255 + max / 2) / max) : 255;
                continue;
            }
            float v = 1;
            if ((layout.signedChannels >> c & 1) != 0) {
                const int halfRange = int(max / 2 + 1);
                const int s = int(value) >= halfRange ? int(value) - 2 * halfRange : int(value);
                v = std::fmax(-1.0f, float(s) / float(halfRange - 1));
            } else if (max) {
                v = float(value) / float(max);
            }
            std::memcpy(out, &v, sizeof v);
            out += sizeof v;
        }
    }
}

void expandPalette(const unsigned char *indices, size_t count, const unsigned char *palette, unsigned char *out) {
    for (size_t i = 0; i < count; i++) std::memcpy(out + 4 * i, palette + 4 * indices[i], 4);
}

int clampToInt(uint32_t value) { return value > 0x7FFFFFFF ? 0x7FFFFFFF : int(value); }

// Reads the file's surfaces, pixels of fileFormat's size, into memory order: the file holds each cube
// face with all its levels, memory the six faces of each level.
bool readSurfaces(BinaryFile &file, const Image &image, PixelFormat fileFormat, int fileLevels,
                  unsigned char *destination) {
    const int levels = image.getMipLevelCount();
    if (image.getDepth() != 0) return file.read(destination, image.chainByteSize(0, levels, fileFormat));
    const size_t skippedPerFace =
        fileLevels > levels ? image.chainByteSize(levels, fileLevels - levels, fileFormat) / 6 : 0;
    for (int face = 0; face < 6; face++) {
        for (int level = 0; level < levels; level++) {
            const size_t faceBytes = image.chainByteSize(level, 1, fileFormat) / 6;
            const size_t levelStart = image.chainByteSize(0, level, fileFormat);
            if (!file.read(destination + levelStart + size_t(face) * faceBytes, faceBytes)) return false;
        }
        if (face < 5 && skippedPerFace > 0 && !file.skip(skippedPerFace)) return false;
    }
    return true;
}

}  // namespace

bool Image::readDds(const char *fileName, unsigned flags) {
    clear();
    BinaryFile file;
    unsigned char header[dds::HeaderBytes];
    if (!file.openForReading(fileName) || !file.read(header, sizeof header)) return fail();
    if (readLE32(header + dds::MagicOffset) != dds::Magic) return fail();

    const uint32_t caps2 = readLE32(header + dds::Caps2);
    bool cube = (caps2 & dds::Caps2CubeMap) != 0;
    uint32_t depthField = readLE32(header + dds::Depth);
    DdsLayout layout;
    const bool extended = (readLE32(header + dds::PixelFormatFlags) & dds::PixelFourCC) != 0 &&
                          readLE32(header + dds::FourCC) == dds::fourCC('D', 'X', '1', '0');
    if (extended) {
        unsigned char extension[dds::Dx10HeaderBytes];
        if (!file.read(extension, sizeof extension)) return fail();
        if (!ddsLayoutFromDxgi(readLE32(extension + dds::DxgiFormat), layout)) return fail();
        // Texture arrays are not read: only single images, volumes and cube maps.
        if (readLE32(extension + dds::ArraySize) != 1) return fail();
        const uint32_t dimension = readLE32(extension + dds::ResourceDimension);
        if (dimension != dds::Dimension1D && dimension != dds::Dimension2D && dimension != dds::Dimension3D)
            return fail();
        cube = (readLE32(extension + dds::MiscFlags) & dds::Dx10MiscCube) != 0;
        if ((cube && dimension != dds::Dimension2D) ||
            (dimension == dds::Dimension1D && readLE32(header + dds::Height) != 1))
            return fail();
        if (dimension != dds::Dimension3D) depthField = 1;
    } else {
        if (!ddsLayoutFromHeader(header, layout)) return fail();
        // A cube map missing faces would have the next faces' pixels read in their place.
        if (cube && (caps2 & dds::Caps2AllFaces) != dds::Caps2AllFaces) return fail();
    }

    unsigned char palette[dds::PaletteBytes];
    if (layout.conversion == DdsConversion::Palette && !file.read(palette, sizeof palette)) return fail();

    const uint32_t fileLevelField = readLE32(header + dds::MipMapCount);
    const int fileLevels = fileLevelField == 0 ? 1 : clampToInt(fileLevelField);
    if (!setLayout(layout.format, clampToInt(readLE32(header + dds::Width)), clampToInt(readLE32(header + dds::Height)),
                   cube ? 0 : depthField == 0 ? 1 : clampToInt(depthField), flags & SkipMipLevels ? 1 : fileLevels))
        return fail();
    // The file must hold at least what is kept before any memory is taken for it.
    const size_t fileBytes = chainByteSize(0, mipLevelCount, layout.fileFormat);
    if (fileBytes > file.remaining()) return fail();

    if (layout.conversion == DdsConversion::Stored || layout.conversion == DdsConversion::SwapRedBlue) {
        if (!allocatePixels() || !readSurfaces(file, *this, layout.fileFormat, fileLevels, pixels)) return fail();
        if (layout.conversion == DdsConversion::SwapRedBlue) swapRedAndBlue(pixels, fileBytes, bytesPerPixel(format));
        return true;
    }
    unsigned char *stored = static_cast<unsigned char *>(std::malloc(fileBytes));
    if (!stored || !readSurfaces(file, *this, layout.fileFormat, fileLevels, stored) || !allocatePixels()) {
        std::free(stored);
        return fail();
    }
    const size_t count = chainPixelCount(mipLevelCount);
    if (layout.conversion == DdsConversion::Palette) expandPalette(stored, count, palette, pixels);
    else expandMasks(stored, count, bytesPerPixel(layout.fileFormat), layout, pixels);
    std::free(stored);
    return true;
}
