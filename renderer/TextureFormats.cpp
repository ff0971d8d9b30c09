/*
 * Turns an image's pixel format into a device format and adjusts device formats for sRGB or
 * sampled depth. The first function indexes a table by the enum's numeric value; the other two
 * switch on a device format, so they can be applied to its result. No state is shared and none of
 * them fails: the table lookup falls back to FormatUnknown, the other two to their input.
 */
#include "renderer/TextureFormats.h"

// An entry's position is its enum value, so inserting or moving a PixelFormat value needs the same
// change here; a shifted row still compiles.
DxgiFormat textureFormatOf(PixelFormat format) {
    // In PixelFormat order, from NONE to ATI2NS.
    static const DxgiFormat formats[PixelFormatCount] = {
        FormatUnknown,
        FormatR8Unorm, FormatR8G8Unorm, FormatUnknown, FormatR8G8B8A8Unorm,
        FormatR16Unorm, FormatR16G16Unorm, FormatUnknown, FormatR16G16B16A16Unorm,
        FormatR8Snorm, FormatR8G8Snorm, FormatUnknown, FormatR8G8B8A8Snorm,
        FormatR16Snorm, FormatR16G16Snorm, FormatUnknown, FormatR16G16B16A16Snorm,
        FormatR16Float, FormatR16G16Float, FormatUnknown, FormatR16G16B16A16Float,
        FormatR32Float, FormatR32G32Float, FormatR32G32B32Float, FormatR32G32B32A32Float,
        FormatR16Sint, FormatR16G16Sint, FormatUnknown, FormatR16G16B16A16Sint,
        FormatR32Sint, FormatR32G32Sint, FormatR32G32B32Sint, FormatR32G32B32A32Sint,
        FormatR16Uint, FormatR16G16Uint, FormatUnknown, FormatR16G16B16A16Uint,
        FormatR32Uint, FormatR32G32Uint, FormatR32G32B32Uint, FormatR32G32B32A32Uint,
        FormatUnknown, FormatR9G9B9E5SharedExp, FormatR11G11B10Float, FormatB5G6R5Unorm, FormatUnknown,
        FormatR10G10B10A2Unorm,
        FormatD16Unorm, FormatD24UnormS8Uint, FormatD24UnormS8Uint, FormatD32Float,
        FormatBC1Unorm, FormatBC2Unorm, FormatBC3Unorm, FormatBC4Unorm, FormatBC5Unorm,
        FormatBC4Snorm, FormatBC5Snorm,
    };
    // The signed index lets one range test turn away negative values as well as those past the
    // table.
    int index = static_cast<int>(format);
    return index >= 0 && index < PixelFormatCount ? formats[index] : FormatUnknown;
}

DxgiFormat srgbVariant(DxgiFormat format) {
    switch (format) {
    case FormatR8G8B8A8Unorm: return FormatR8G8B8A8UnormSrgb;
    case FormatBC1Unorm: return FormatBC1UnormSrgb;
    case FormatBC2Unorm: return FormatBC2UnormSrgb;
    case FormatBC3Unorm: return FormatBC3UnormSrgb;
    default: return format;
    }
}

SampledDepthFormats sampledDepthFormats(DxgiFormat depthFormat) {
    switch (depthFormat) {
    case FormatD32Float: return {FormatR32Typeless, FormatR32Float};
    // Shaders read the 24 depth bits as one normalized channel; the 8 stencil bits are not
    // readable through this view.
    case FormatD24UnormS8Uint: return {FormatR24G8Typeless, FormatR24UnormX8Typeless};
    case FormatD16Unorm: return {FormatR16Typeless, FormatR16Unorm};
    default: return {depthFormat, depthFormat};
    }
}
