/*
 * Writes an image out as a DDS file. writeDds has describe turn the pixel format into header
 * fields, fills the 128-byte header from them, and leaves the optional DX10 extension and the
 * pixels to writeBody. The DdsPixelFormat struct is what keeps header and body in step: a non-zero
 * dxgiFormat goes with the DX10 code in the header and makes writeBody emit the extension. A depth
 * of 0 stands for a cube map, 1 for a flat image and more for a volume.
 */
#include "images/BinaryFile.h"
#include "images/DdsHeader.h"
#include "images/Image.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Either fourCC identifies the format, or bitCount and the masks do; flags tells which, and the
// fields of the other way stay 0.
struct DdsPixelFormat {
    uint32_t flags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    uint32_t dxgiFormat = 0;  // non-zero when the DX10 extension is written
};

// The code for a format the main header can name by itself, a plain number or four letters. 0
// means there is none, which sends describe on to dxgiFormatFor.
uint32_t fourCCFor(PixelFormat format) {
    switch (format) {
        case PixelFormat::RG16: return 34;
        case PixelFormat::RGBA16: return 36;
        case PixelFormat::R16F: return 111;
        case PixelFormat::RG16F: return 112;
        case PixelFormat::RGBA16F: return 113;
        case PixelFormat::R32F: return 114;
        case PixelFormat::RG32F: return 115;
        case PixelFormat::RGBA32F: return 116;
        case PixelFormat::DXT1: return dds::fourCC('D', 'X', 'T', '1');
        case PixelFormat::DXT3: return dds::fourCC('D', 'X', 'T', '3');
        case PixelFormat::DXT5: return dds::fourCC('D', 'X', 'T', '5');
        case PixelFormat::ATI1N: return dds::fourCC('A', 'T', 'I', '1');
        case PixelFormat::ATI2N: return dds::fourCC('A', 'T', 'I', '2');
        default: return 0;
    }
}

// Asked only once fourCCFor has returned 0, so a 0 from here as well makes describe refuse the
// format.
uint32_t dxgiFormatFor(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB32F: return 6;
        case PixelFormat::RGB9E5: return 67;
        case PixelFormat::RG11B10F: return 26;
        default: return 0;
    }
}

// False for formats this file format can't describe.
bool describe(PixelFormat format, DdsPixelFormat &out) {
    switch (format) {
        case PixelFormat::R8:
        case PixelFormat::RG8:
        case PixelFormat::RGB8:
        case PixelFormat::RGBA8: {
            const int channels = channelCount(format);
            // One or two channels count as luminance, and an even number means the last one is
            // alpha. RG8 thus becomes 16-bit luminance with alpha: red under mask 0xFF, green
            // under the alpha mask 0xFF00.
            out.flags = (channels >= 3 ? dds::PixelRgb : dds::PixelLuminance) | (channels % 2 == 0 ? dds::PixelAlpha : 0);
            out.bitCount = 8 * uint32_t(channels);
            // Indexed by the channel count less one. The rows for three and four channels have
            // blue in the low byte because writeSwapped stores it first; masks and swap must
            // change together.
            static const uint32_t masks[4][4] = {{0xFF, 0, 0, 0},
                                                 {0xFF, 0xFF00, 0xFF, 0xFF00},
                                                 {0xFF0000, 0xFF00, 0xFF, 0},
                                                 {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
            const uint32_t *m = masks[channels - 1];
            out.rMask = m[0], out.gMask = m[1], out.bMask = m[2], out.aMask = m[3];
            return true;
        }
        case PixelFormat::R16:
            out.flags = dds::PixelLuminance;
            out.bitCount = 16;
            out.rMask = 0xFFFF;
            return true;
        case PixelFormat::RGB10A2:
            out.flags = dds::PixelRgb | dds::PixelAlpha;
            out.bitCount = 32;
            out.rMask = 0x3FF00000, out.gMask = 0xFFC00, out.bMask = 0x3FF, out.aMask = 0xC0000000;
            return true;
        default:
            out.flags = dds::PixelFourCC;
            // The main header's own code is tried first, so the extension is kept for formats
            // without one: RGBA32F gets 116 and no extension, RGB32F gets DX10 and DXGI format 6.
            out.fourCC = fourCCFor(format);
            if (out.fourCC != 0) return true;
            out.dxgiFormat = dxgiFormatFor(format);
            out.fourCC = dds::fourCC('D', 'X', '1', '0');
            return out.dxgiFormat != 0;
    }
}

// Writes 8-bit colour blue first, as the files store it, through a small buffer so that the image
// itself is never touched.
bool writeSwapped(OutputFile &file, const unsigned char *source, size_t byteCount, int pixelBytes) {
    // 49152 bytes hold exactly 16384 three-byte or 12288 four-byte pixels. Being a multiple of
    // both sizes, a full chunk ends between pixels and the next can start swapping at offset 0; a
    // size that split a pixel would mix up the channels after it.
    unsigned char buffer[3 * 4 * 4096];
    while (byteCount > 0) {
        const size_t chunk = std::min(byteCount, sizeof buffer);
        std::memcpy(buffer, source, chunk);
        for (size_t i = 0; i + 2 < chunk; i += size_t(pixelBytes)) std::swap(buffer[i], buffer[i + 2]);
        if (!file.write(buffer, chunk)) return false;
        source += chunk;
        byteCount -= chunk;
    }
    return true;
}

// Everything after the main header: the DX10 extension when the format needs one, then the pixels,
// each cube face with all its levels.
bool writeBody(OutputFile &file, const Image &image, const DdsPixelFormat &pixelFormat) {
    const int depth = image.getDepth(), height = image.getHeight();
    if (pixelFormat.dxgiFormat != 0) {
        unsigned char extension[dds::Dx10HeaderBytes] = {};
        writeLE32(extension + dds::DxgiFormat, pixelFormat.dxgiFormat);
        // A cube map, with depth 0, falls through to 3 (2D) even when its height is 1; readDds
        // refuses a cube of any other dimension.
        writeLE32(extension + dds::ResourceDimension, depth > 1 ? 4 : depth == 1 && height == 1 ? 2 : 3);
        writeLE32(extension + dds::MiscFlags, depth == 0 ? dds::Dx10MiscCube : 0);
        writeLE32(extension + dds::ArraySize, 1);
        if (!file.write(extension, sizeof extension)) return false;
    }

    const PixelFormat format = image.getFormat();
    const bool swap = format == PixelFormat::RGB8 || format == PixelFormat::RGBA8;
    auto writeSpan = [&](const unsigned char *source, size_t byteCount) {
        return swap ? writeSwapped(file, source, byteCount, bytesPerPixel(format)) : file.write(source, byteCount);
    };
    const int levels = image.getMipLevelCount();
    // Without faces, memory and file agree on the order, so the whole mip chain goes out as one
    // span.
    if (depth != 0) return writeSpan(image.getPixels(), image.chainByteSize(0, levels));
    // Memory keeps the six faces of a level together, the file the levels of a face. With two
    // levels the file gets face 0 level 0, face 0 level 1, face 1 level 0 and so on, the order
    // readSurfaces undoes.
    for (int face = 0; face < 6; face++) {
        for (int level = 0; level < levels; level++) {
            // The size of a cube level covers all six faces, so the division is exact.
            const size_t faceBytes = image.chainByteSize(level, 1) / 6;
            if (!writeSpan(image.getPixels(level) + size_t(face) * faceBytes, faceBytes)) return false;
        }
    }
    return true;
}

}  // namespace

bool Image::writeDds(const char *fileName) const {
    DdsPixelFormat pixelFormat;
    // Checked before the file is opened, so a refused image leaves an existing file of that name
    // alone.
    if (!pixels || arraySize != 1 || !describe(format, pixelFormat)) {
        errno = EINVAL;
        return false;
    }

    unsigned char header[dds::HeaderBytes] = {};
    const bool mipmapped = mipLevelCount > 1;
    writeLE32(header + dds::MagicOffset, dds::Magic);
    // The size field doesn't count the four magic bytes in front of it: 128 - 4.
    writeLE32(header + dds::HeaderSize, 124);
    writeLE32(header + dds::Flags, dds::FlagsRequired | (mipmapped ? dds::FlagMipMapCount : 0) |
                                       (depth > 1 ? dds::FlagDepth : 0));
    writeLE32(header + dds::Height, uint32_t(height));
    writeLE32(header + dds::Width, uint32_t(width));
    writeLE32(header + dds::Depth, depth > 1 ? uint32_t(depth) : 0);
    // A single level is written as 0 and without its flag; readDds takes 0 as one level.
    writeLE32(header + dds::MipMapCount, mipmapped ? uint32_t(mipLevelCount) : 0);
    writeLE32(header + dds::PixelFormatSize, 32);
    writeLE32(header + dds::PixelFormatFlags, pixelFormat.flags);
    writeLE32(header + dds::FourCC, pixelFormat.fourCC);
    writeLE32(header + dds::RgbBitCount, pixelFormat.bitCount);
    writeLE32(header + dds::RMask, pixelFormat.rMask);
    writeLE32(header + dds::GMask, pixelFormat.gMask);
    writeLE32(header + dds::BMask, pixelFormat.bMask);
    writeLE32(header + dds::AMask, pixelFormat.aMask);
    // Depth 0 and depths above 1 both pass this test, so cube maps and volumes are marked complex;
    // Caps2 then tells them apart.
    writeLE32(header + dds::Caps, dds::CapsTexture | (mipmapped ? dds::CapsMipMap : 0) |
                                      (depth != 1 ? dds::CapsComplex : 0));
    writeLE32(header + dds::Caps2, depth > 1 ? dds::Caps2Volume : depth == 0 ? dds::Caps2AllFaces : 0);

    OutputFile file;
    if (!file.open(fileName)) return false;
    if (file.write(header, sizeof header)) writeBody(file, *this, pixelFormat);
    return file.finish();
}
