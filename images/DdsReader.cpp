#include "images/BinaryFile.h"
#include "images/DdsHeader.h"
#include "images/Image.h"

namespace {

bool formatFromDxgi(uint32_t dxgiFormat, PixelFormat &format) {
    switch (dxgiFormat) {
        case 2: format = PixelFormat::RGBA32F; return true;
        case 6: format = PixelFormat::RGB32F; return true;
        case 10: format = PixelFormat::RGBA16F; return true;
        case 11: format = PixelFormat::RGBA16; return true;
        case 16: format = PixelFormat::RG32F; return true;
        case 24: format = PixelFormat::RGB10A2; return true;
        case 26: format = PixelFormat::RG11B10F; return true;
        case 28: format = PixelFormat::RGBA8; return true;
        case 34: format = PixelFormat::RG16F; return true;
        case 35: format = PixelFormat::RG16; return true;
        case 41: format = PixelFormat::R32F; return true;
        case 49: format = PixelFormat::RG8; return true;
        case 54: format = PixelFormat::R16F; return true;
        case 56: format = PixelFormat::R16; return true;
        case 61: format = PixelFormat::R8; return true;
        case 67: format = PixelFormat::RGB9E5; return true;
        case 71: format = PixelFormat::DXT1; return true;
        case 74: format = PixelFormat::DXT3; return true;
        case 77: format = PixelFormat::DXT5; return true;
        case 80: format = PixelFormat::ATI1N; return true;
        case 83: format = PixelFormat::ATI2N; return true;
        default: return false;
    }
}

// Formats named by a FourCC code other than "DX10"; false for anything else.
bool formatFromFourCC(uint32_t code, PixelFormat &format) {
    switch (code) {
        case 34: format = PixelFormat::RG16; return true;
        case 36: format = PixelFormat::RGBA16; return true;
        case 111: format = PixelFormat::R16F; return true;
        case 112: format = PixelFormat::RG16F; return true;
        case 113: format = PixelFormat::RGBA16F; return true;
        case 114: format = PixelFormat::R32F; return true;
        case 115: format = PixelFormat::RG32F; return true;
        case 116: format = PixelFormat::RGBA32F; return true;
        case dds::fourCC('D', 'X', 'T', '1'): format = PixelFormat::DXT1; return true;
        case dds::fourCC('D', 'X', 'T', '3'): format = PixelFormat::DXT3; return true;
        case dds::fourCC('D', 'X', 'T', '5'): format = PixelFormat::DXT5; return true;
        case dds::fourCC('A', 'T', 'I', '1'): format = PixelFormat::ATI1N; return true;
        case dds::fourCC('A', 'T', 'I', '2'): format = PixelFormat::ATI2N; return true;
        default: return false;
    }
}

bool formatFromMasks(const unsigned char *header, PixelFormat &format) {
    const uint32_t aMask = readLE32(header + dds::AMask);
    switch (readLE32(header + dds::RgbBitCount)) {
        case 8: format = PixelFormat::R8; return true;
        case 16:
            if (aMask == 0xF000) format = PixelFormat::RGBA4;
            else if (aMask == 0xFF00) format = PixelFormat::RG8;
            else if (readLE32(header + dds::BMask) == 0x1F) format = PixelFormat::RGB565;
            else format = PixelFormat::R16;
            return true;
        case 24: format = PixelFormat::RGB8; return true;
        case 32:
            format = readLE32(header + dds::RMask) == 0x3FF00000 ? PixelFormat::RGB10A2 : PixelFormat::RGBA8;
            return true;
        default: return false;
    }
}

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

int clampToInt(uint32_t value) { return value > 0x7FFFFFFF ? 0x7FFFFFFF : int(value); }

}  // namespace

bool Image::readDds(const char *fileName, unsigned flags) {
    clear();
    BinaryFile file;
    unsigned char header[dds::HeaderBytes];
    if (!file.openForReading(fileName) || !file.read(header, sizeof header)) return fail();
    if (readLE32(header + dds::MagicOffset) != dds::Magic) return fail();

    const bool cube = (readLE32(header + dds::Caps2) & dds::Caps2CubeMap) != 0;
    const uint32_t depthField = readLE32(header + dds::Depth);
    const uint32_t fileLevelField = readLE32(header + dds::MipMapCount);
    const int fileLevels = fileLevelField == 0 ? 1 : clampToInt(fileLevelField);
    const bool skipLevels = (flags & SkipMipLevels) != 0;

    PixelFormat fileFormat;
    const uint32_t code = readLE32(header + dds::FourCC);
    if (code == dds::fourCC('D', 'X', '1', '0')) {
        unsigned char extension[dds::Dx10HeaderBytes];
        if (!file.read(extension, sizeof extension)) return fail();
        if (!formatFromDxgi(readLE32(extension + dds::DxgiFormat), fileFormat)) return fail();
        // Texture arrays are not read: only single images, volumes and cube maps.
        if (readLE32(extension + dds::ArraySize) > 1) return fail();
    } else if (!formatFromFourCC(code, fileFormat) && !formatFromMasks(header, fileFormat)) {
        return fail();
    }

    if (!setLayout(fileFormat, clampToInt(readLE32(header + dds::Width)), clampToInt(readLE32(header + dds::Height)),
                   cube ? 0 : depthField == 0 ? 1 : clampToInt(depthField), skipLevels ? 1 : fileLevels))
        return fail();
    // The file must hold at least what is kept before any memory is taken for it.
    const size_t keptBytes = chainByteSize(0, mipLevelCount);
    if (keptBytes > file.remaining() || !allocatePixels()) return fail();

    if (!cube) {
        if (!file.read(pixels, keptBytes)) return fail();
    } else {
        // The file holds each face with all its levels; memory holds the six faces of each level.
        const size_t skippedPerFace = skipLevels && fileLevels > 1 ? chainByteSize(1, fileLevels - 1) / 6 : 0;
        for (int face = 0; face < 6; face++) {
            for (int level = 0; level < mipLevelCount; level++) {
                const size_t faceBytes = chainByteSize(level, 1) / 6;
                if (!file.read(pixels + chainByteSize(0, level) + size_t(face) * faceBytes, faceBytes)) return fail();
            }
            if (face < 5 && skippedPerFace > 0 && !file.skip(skippedPerFace)) return fail();
        }
    }

    if ((format == PixelFormat::RGB8 || format == PixelFormat::RGBA8) && readLE32(header + dds::BMask) == 0xFF)
        swapRedAndBlue(pixels, keptBytes, bytesPerPixel(format));
    return true;
}
