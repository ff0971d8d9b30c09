#include "images/DdsLayouts.h"

#include "images/BinaryFile.h"
#include "images/DdsHeader.h"

namespace {

using C = DdsConversion;
using F = PixelFormat;

// A pixel layout described by masks. `kind` is the flag saying what the masks hold; the masks are the
// header's R, G, B and A fields with the fields that kind doesn't use left 0. Luminance keeps its mask
// in the R field, bump formats keep U, V and W (or L) in R, G and B.
struct LegacyLayout {
    uint32_t kind;
    uint32_t bits;
    uint32_t masks[4];
    uint32_t d3dFormat;  // the number that names the same layout in the FourCC field, 0 for none
    PixelFormat format;
    DdsConversion conversion;
    unsigned signedChannels;
};

const LegacyLayout legacyLayouts[] = {
    {dds::PixelRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 20, F::RGB8, C::SwapRedBlue, 0},                // R8G8B8
    {dds::PixelRgb, 24, {0xFF, 0xFF00, 0xFF0000, 0}, 0, F::RGB8, C::Stored, 0},                      // B8G8R8
    {dds::PixelRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 21, F::RGBA8, C::SwapRedBlue, 0},      // A8R8G8B8
    {dds::PixelRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 22, F::RGBA8, C::Masks, 0},                     // X8R8G8B8
    {dds::PixelRgb, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 32, F::RGBA8, C::Stored, 0},           // A8B8G8R8
    {dds::PixelRgb, 32, {0xFF, 0xFF00, 0xFF0000, 0}, 33, F::RGBA8, C::Masks, 0},                     // X8B8G8R8
    {dds::PixelRgb, 16, {0xF800, 0x7E0, 0x1F, 0}, 23, F::RGB565, C::Stored, 0},                      // R5G6B5
    {dds::PixelRgb, 16, {0x7C00, 0x3E0, 0x1F, 0}, 24, F::RGBA8, C::Masks, 0},                        // X1R5G5B5
    {dds::PixelRgb, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, 25, F::RGBA8, C::Masks, 0},                   // A1R5G5B5
    {dds::PixelRgb, 16, {0xF00, 0xF0, 0xF, 0xF000}, 26, F::RGBA4, C::Stored, 0},                     // A4R4G4B4
    {dds::PixelRgb, 8, {0xE0, 0x1C, 0x3, 0}, 27, F::RGB8, C::Masks, 0},                              // R3G3B2
    {dds::PixelRgb, 16, {0xE0, 0x1C, 0x3, 0xFF00}, 29, F::RGBA8, C::Masks, 0},                       // A8R3G3B2
    {dds::PixelRgb, 16, {0xF00, 0xF0, 0xF, 0}, 30, F::RGBA8, C::Masks, 0},                           // X4R4G4B4
    {dds::PixelRgb, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, 31, F::RGB10A2, C::Stored, 0},     // A2B10G10R10
    // The red and blue masks of 10:10:10:2 files are swapped by most writers, ours included: the
    // words hold red in their low bits, as in the layout above.
    {dds::PixelRgb, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 0, F::RGB10A2, C::Stored, 0},
    {dds::PixelRgb, 32, {0xFFFF, 0xFFFF0000, 0, 0}, 34, F::RG16, C::Stored, 0},                      // G16R16
    {dds::PixelLuminance, 8, {0xFF, 0, 0, 0}, 50, F::R8, C::Stored, 0},                              // L8
    {dds::PixelLuminance, 16, {0xFF, 0, 0, 0xFF00}, 51, F::RG8, C::Stored, 0},                       // A8L8
    {dds::PixelLuminance, 8, {0xF, 0, 0, 0xF0}, 52, F::RG8, C::Masks, 0},                            // A4L4
    {dds::PixelLuminance, 16, {0xFFFF, 0, 0, 0}, 81, F::R16, C::Stored, 0},                          // L16
    // Coverage: white with the stored value as alpha.
    {dds::PixelAlphaOnly, 8, {0, 0, 0, 0xFF}, 28, F::RGBA8, C::Masks, 0},                            // A8
    {dds::PixelPalette8, 8, {0, 0, 0, 0}, 41, F::RGBA8, C::Palette, 0},                              // P8
    {dds::PixelBumpDuDv, 16, {0xFF, 0xFF00, 0, 0}, 60, F::RG8S, C::Stored, 0},                       // V8U8
    {dds::PixelBumpDuDv, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 63, F::RGBA8S, C::Stored, 0},     // Q8W8V8U8
    {dds::PixelBumpDuDv, 32, {0xFFFF, 0xFFFF0000, 0, 0}, 64, F::RG16S, C::Stored, 0},                // V16U16
    // Signed 10-bit U, V, W with unsigned 2-bit alpha, and signed U, V with unsigned luminance: no
    // format of ours mixes them, floats hold every value.
    {dds::PixelBumpDuDv, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, 67, F::RGBA32F, C::Masks, 7}, // A2W10V10U10
    {dds::PixelBumpLuminance, 16, {0x1F, 0x3E0, 0xFC00, 0}, 61, F::RGB32F, C::Masks, 3},             // L6V5U5
    {dds::PixelBumpLuminance, 32, {0xFF, 0xFF00, 0xFF0000, 0}, 62, F::RGB32F, C::Masks, 3},          // X8L8V8U8
};

// Any format whose pixels take the given number of bytes.
PixelFormat formatOfSize(uint32_t bytes) {
    const PixelFormat formats[] = {F::R8, F::RG8, F::RGB8, F::RGBA8};
    return formats[bytes - 1];
}

void describe(const LegacyLayout &entry, DdsLayout &layout) {
    layout.format = entry.format;
    layout.conversion = entry.conversion;
    layout.fileFormat = entry.conversion == C::Stored || entry.conversion == C::SwapRedBlue
                            ? entry.format
                            : formatOfSize(entry.bits / 8);
    const uint32_t *m = entry.masks;
    const bool luminance = entry.kind == dds::PixelLuminance;
    const uint32_t channels[4] = {m[0], luminance ? m[3] : m[1], luminance ? 0 : m[2], luminance ? 0 : m[3]};
    for (int i = 0; i < 4; i++) layout.channelMasks[i] = channels[i];
    layout.signedChannels = entry.signedChannels;
}

bool layoutFromD3dFormat(uint32_t d3dFormat, DdsLayout &layout) {
    if (d3dFormat == 0) return false;
    for (const LegacyLayout &entry : legacyLayouts) {
        if (entry.d3dFormat == d3dFormat) {
            describe(entry, layout);
            return true;
        }
    }
    return false;
}

bool layoutFromMasks(const unsigned char *header, DdsLayout &layout) {
    const uint32_t flags = readLE32(header + dds::PixelFormatFlags);
    const uint32_t kind = flags & ~dds::PixelAlpha;
    uint32_t masks[4] = {readLE32(header + dds::RMask), readLE32(header + dds::GMask), readLE32(header + dds::BMask),
                         readLE32(header + dds::AMask)};
    // Only the fields the flags give a meaning count; the A mask of colour and luminance only with the
    // alpha flag, so the padding byte of an X8R8G8B8 file is never taken for alpha.
    const bool colourOrLuminance = kind == dds::PixelRgb || kind == dds::PixelLuminance;
    if (colourOrLuminance && (flags & dds::PixelAlpha) == 0) masks[3] = 0;
    if (kind == dds::PixelLuminance || kind == dds::PixelAlphaOnly || kind == dds::PixelPalette8)
        masks[1] = masks[2] = 0;
    if (kind == dds::PixelAlphaOnly || kind == dds::PixelPalette8) masks[0] = 0;
    if (kind == dds::PixelPalette8) masks[3] = 0;

    const uint32_t bits = readLE32(header + dds::RgbBitCount);
    for (const LegacyLayout &entry : legacyLayouts) {
        if (entry.kind == kind && entry.bits == bits && entry.masks[0] == masks[0] && entry.masks[1] == masks[1] &&
            entry.masks[2] == masks[2] && entry.masks[3] == masks[3]) {
            describe(entry, layout);
            return true;
        }
    }
    return false;
}

void stored(PixelFormat format, DdsLayout &layout) {
    layout = DdsLayout();
    layout.format = layout.fileFormat = format;
}

bool layoutFromFourCC(uint32_t code, DdsLayout &layout) {
    PixelFormat format;
    switch (code) {
        case 36: format = F::RGBA16; break;     // A16B16G16R16
        case 110: format = F::RGBA16S; break;   // Q16W16V16U16
        case 111: format = F::R16F; break;
        case 112: format = F::RG16F; break;
        case 113: format = F::RGBA16F; break;
        case 114: format = F::R32F; break;
        case 115: format = F::RG32F; break;
        case 116: format = F::RGBA32F; break;
        case dds::fourCC('D', 'X', 'T', '1'): format = F::DXT1; break;
        case dds::fourCC('D', 'X', 'T', '3'): format = F::DXT3; break;
        case dds::fourCC('D', 'X', 'T', '5'): format = F::DXT5; break;
        case dds::fourCC('A', 'T', 'I', '1'):
        case dds::fourCC('B', 'C', '4', 'U'): format = F::ATI1N; break;
        case dds::fourCC('A', 'T', 'I', '2'):
        case dds::fourCC('B', 'C', '5', 'U'): format = F::ATI2N; break;
        case dds::fourCC('B', 'C', '4', 'S'): format = F::ATI1NS; break;
        case dds::fourCC('B', 'C', '5', 'S'): format = F::ATI2NS; break;
        // Other small numbers name the mask layouts above.
        default: return layoutFromD3dFormat(code, layout);
    }
    stored(format, layout);
    return true;
}

}  // namespace

bool ddsLayoutFromHeader(const unsigned char *header, DdsLayout &layout) {
    if ((readLE32(header + dds::PixelFormatFlags) & dds::PixelFourCC) != 0)
        return layoutFromFourCC(readLE32(header + dds::FourCC), layout);
    return layoutFromMasks(header, layout);
}

// The formats of Direct3D 10 and 10.1 that have a format of ours, their sRGB forms included (the
// colour space is the caller's choice when it makes a texture). Typeless formats say nothing about
// their values and are not read.
bool ddsLayoutFromDxgi(uint32_t dxgiFormat, DdsLayout &layout) {
    PixelFormat format;
    switch (dxgiFormat) {
        case 2: format = F::RGBA32F; break;
        case 3: format = F::RGBA32UI; break;
        case 4: format = F::RGBA32I; break;
        case 6: format = F::RGB32F; break;
        case 7: format = F::RGB32UI; break;
        case 8: format = F::RGB32I; break;
        case 10: format = F::RGBA16F; break;
        case 11: format = F::RGBA16; break;
        case 12: format = F::RGBA16UI; break;
        case 13: format = F::RGBA16S; break;
        case 14: format = F::RGBA16I; break;
        case 16: format = F::RG32F; break;
        case 17: format = F::RG32UI; break;
        case 18: format = F::RG32I; break;
        case 24: format = F::RGB10A2; break;
        case 26: format = F::RG11B10F; break;
        case 28:
        case 29: format = F::RGBA8; break;
        case 31: format = F::RGBA8S; break;
        case 34: format = F::RG16F; break;
        case 35: format = F::RG16; break;
        case 36: format = F::RG16UI; break;
        case 37: format = F::RG16S; break;
        case 38: format = F::RG16I; break;
        case 40: format = F::D32F; break;
        case 41: format = F::R32F; break;
        case 42: format = F::R32UI; break;
        case 43: format = F::R32I; break;
        case 45: format = F::D24S8; break;
        case 49: format = F::RG8; break;
        case 51: format = F::RG8S; break;
        case 54: format = F::R16F; break;
        case 55: format = F::D16; break;
        case 56: format = F::R16; break;
        case 57: format = F::R16UI; break;
        case 58: format = F::R16S; break;
        case 59: format = F::R16I; break;
        case 61: format = F::R8; break;
        case 63: format = F::R8S; break;
        case 67: format = F::RGB9E5; break;
        case 71:
        case 72: format = F::DXT1; break;
        case 74:
        case 75: format = F::DXT3; break;
        case 77:
        case 78: format = F::DXT5; break;
        case 80: format = F::ATI1N; break;
        case 81: format = F::ATI1NS; break;
        case 83: format = F::ATI2N; break;
        case 84: format = F::ATI2NS; break;
        case 85: format = F::RGB565; break;
        // The blue-first formats are the legacy layouts of the same bits.
        case 86: return layoutFromD3dFormat(25, layout);  // B5G5R5A1
        case 87:
        case 91: return layoutFromD3dFormat(21, layout);  // B8G8R8A8
        case 88:
        case 93: return layoutFromD3dFormat(22, layout);  // B8G8R8X8
        default: return false;
    }
    stored(format, layout);
    return true;
}
