// Field offsets and flag values of the DDS file header (128 bytes, magic included) and its 20-byte
// DX10 extension, shared by the DDS reader and writer.
#pragma once

#include <cstdint>

namespace dds {

constexpr uint32_t fourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t Magic = fourCC('D', 'D', 'S', ' ');
constexpr int HeaderBytes = 128;
constexpr int Dx10HeaderBytes = 20;

enum Offset {
    MagicOffset = 0,
    HeaderSize = 4,
    Flags = 8,
    Height = 12,
    Width = 16,
    PitchOrLinearSize = 20,
    Depth = 24,
    MipMapCount = 28,
    PixelFormatSize = 76,
    PixelFormatFlags = 80,
    FourCC = 84,
    RgbBitCount = 88,
    RMask = 92,
    GMask = 96,
    BMask = 100,
    AMask = 104,
    Caps = 108,
    Caps2 = 112,
};

// Offsets inside the DX10 extension.
enum Dx10Offset { DxgiFormat = 0, ResourceDimension = 4, MiscFlags = 8, ArraySize = 12 };

constexpr uint32_t FlagsRequired = 0x1007;  // caps, height, width, pixel format
constexpr uint32_t FlagMipMapCount = 0x20000;
constexpr uint32_t FlagDepth = 0x800000;

// Pixel format flags. PixelAlpha says the A mask is used; the others say what the masks hold.
constexpr uint32_t PixelAlpha = 0x1;
constexpr uint32_t PixelAlphaOnly = 0x2;
constexpr uint32_t PixelFourCC = 0x4;
constexpr uint32_t PixelPalette8 = 0x20;
constexpr uint32_t PixelRgb = 0x40;
constexpr uint32_t PixelLuminance = 0x20000;
constexpr uint32_t PixelBumpLuminance = 0x40000;
constexpr uint32_t PixelBumpDuDv = 0x80000;

// An 8-bit palettised file has 256 entries of red, green, blue, alpha between header and pixels.
constexpr int PaletteBytes = 256 * 4;

constexpr uint32_t CapsTexture = 0x1000;
constexpr uint32_t CapsMipMap = 0x400008;
constexpr uint32_t CapsComplex = 0x8;
constexpr uint32_t Caps2CubeMap = 0x200;
constexpr uint32_t Caps2AllFaces = 0xFE00;
constexpr uint32_t Caps2Volume = 0x200000;

constexpr uint32_t Dx10MiscCube = 0x4;
enum Dx10Dimension : uint32_t { Dimension1D = 2, Dimension2D = 3, Dimension3D = 4 };

}  // namespace dds
