/*
 * Describes pixel formats through one constant table and does the size arithmetic that depends on
 * it. A format that may be typeless goes through storageFormatOf first, since the table lists
 * concrete formats, with R24UnormX8Typeless as the one exception; glFormatOf then finds the entry.
 * That entry feeds the two size functions, whose results multiply to the bytes of one tightly
 * packed 2D image. Nothing here changes at run time, and no OpenGL call is made.
 */
#include "device/gl/GlFormats.h"

#include <epoxy/gl.h>

namespace {

// dxgi, internal, transfer format, type, bytes, components, compressed, depth, stencil, srgb,
// integer, normalized, vertex type
const GlFormat formats[] = {
    {FormatR32G32B32A32Float, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, 4, false, false, false, false, false, false, GL_FLOAT},
    {FormatR32G32B32A32Uint, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16, 4, false, false, false, false, true, false, GL_UNSIGNED_INT},
    {FormatR32G32B32A32Sint, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 16, 4, false, false, false, false, true, false, GL_INT},
    {FormatR32G32B32Float, GL_RGB32F, GL_RGB, GL_FLOAT, 12, 3, false, false, false, false, false, false, GL_FLOAT},
    {FormatR32G32B32Uint, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 12, 3, false, false, false, false, true, false, GL_UNSIGNED_INT},
    {FormatR32G32B32Sint, GL_RGB32I, GL_RGB_INTEGER, GL_INT, 12, 3, false, false, false, false, true, false, GL_INT},
    {FormatR16G16B16A16Float, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, 4, false, false, false, false, false, false, GL_HALF_FLOAT},
    {FormatR16G16B16A16Unorm, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, 4, false, false, false, false, false, true, GL_UNSIGNED_SHORT},
    {FormatR16G16B16A16Uint, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, 8, 4, false, false, false, false, true, false, GL_UNSIGNED_SHORT},
    {FormatR16G16B16A16Snorm, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 8, 4, false, false, false, false, false, true, GL_SHORT},
    {FormatR16G16B16A16Sint, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, 8, 4, false, false, false, false, true, false, GL_SHORT},
    {FormatR32G32Float, GL_RG32F, GL_RG, GL_FLOAT, 8, 2, false, false, false, false, false, false, GL_FLOAT},
    {FormatR32G32Uint, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8, 2, false, false, false, false, true, false, GL_UNSIGNED_INT},
    {FormatR32G32Sint, GL_RG32I, GL_RG_INTEGER, GL_INT, 8, 2, false, false, false, false, true, false, GL_INT},
    {FormatR10G10B10A2Unorm, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, 4, false, false, false, false, false, true, 0},
    {FormatR10G10B10A2Uint, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, 4, 4, false, false, false, false, true, false, 0},
    {FormatR11G11B10Float, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4, 3, false, false, false, false, false, false, 0},
    {FormatR8G8B8A8Unorm, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, false, false, false, false, false, true, GL_UNSIGNED_BYTE},
    {FormatR8G8B8A8UnormSrgb, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, false, false, false, true, false, true, 0},
    {FormatR8G8B8A8Uint, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4, 4, false, false, false, false, true, false, GL_UNSIGNED_BYTE},
    {FormatR8G8B8A8Snorm, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, 4, false, false, false, false, false, true, GL_BYTE},
    {FormatR8G8B8A8Sint, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 4, 4, false, false, false, false, true, false, GL_BYTE},
    {FormatR16G16Float, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, 2, false, false, false, false, false, false, GL_HALF_FLOAT},
    {FormatR16G16Unorm, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4, 2, false, false, false, false, false, true, GL_UNSIGNED_SHORT},
    {FormatR16G16Uint, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, 4, 2, false, false, false, false, true, false, GL_UNSIGNED_SHORT},
    {FormatR16G16Snorm, GL_RG16_SNORM, GL_RG, GL_SHORT, 4, 2, false, false, false, false, false, true, GL_SHORT},
    {FormatR16G16Sint, GL_RG16I, GL_RG_INTEGER, GL_SHORT, 4, 2, false, false, false, false, true, false, GL_SHORT},
    {FormatD32Float, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, 1, false, true, false, false, false, false, 0},
    {FormatR32Float, GL_R32F, GL_RED, GL_FLOAT, 4, 1, false, false, false, false, false, false, GL_FLOAT},
    {FormatR32Uint, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, 1, false, false, false, false, true, false, GL_UNSIGNED_INT},
    {FormatR32Sint, GL_R32I, GL_RED_INTEGER, GL_INT, 4, 1, false, false, false, false, true, false, GL_INT},
    {FormatD24UnormS8Uint, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 2, false, true, true, false, false, true, 0},
    {FormatR24UnormX8Typeless, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 1, false, true, true, false, false, true, 0},
    {FormatR8G8Unorm, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, 2, false, false, false, false, false, true, GL_UNSIGNED_BYTE},
    {FormatR8G8Uint, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, 2, 2, false, false, false, false, true, false, GL_UNSIGNED_BYTE},
    {FormatR8G8Snorm, GL_RG8_SNORM, GL_RG, GL_BYTE, 2, 2, false, false, false, false, false, true, GL_BYTE},
    {FormatR8G8Sint, GL_RG8I, GL_RG_INTEGER, GL_BYTE, 2, 2, false, false, false, false, true, false, GL_BYTE},
    {FormatR16Float, GL_R16F, GL_RED, GL_HALF_FLOAT, 2, 1, false, false, false, false, false, false, GL_HALF_FLOAT},
    {FormatD16Unorm, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, 1, false, true, false, false, false, true, 0},
    {FormatR16Unorm, GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, 1, false, false, false, false, false, true, GL_UNSIGNED_SHORT},
    {FormatR16Uint, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, 1, false, false, false, false, true, false, GL_UNSIGNED_SHORT},
    {FormatR16Snorm, GL_R16_SNORM, GL_RED, GL_SHORT, 2, 1, false, false, false, false, false, true, GL_SHORT},
    {FormatR16Sint, GL_R16I, GL_RED_INTEGER, GL_SHORT, 2, 1, false, false, false, false, true, false, GL_SHORT},
    {FormatR8Unorm, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, false, false, false, false, false, true, GL_UNSIGNED_BYTE},
    {FormatR8Uint, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, 1, 1, false, false, false, false, true, false, GL_UNSIGNED_BYTE},
    {FormatR8Snorm, GL_R8_SNORM, GL_RED, GL_BYTE, 1, 1, false, false, false, false, false, true, GL_BYTE},
    {FormatR8Sint, GL_R8I, GL_RED_INTEGER, GL_BYTE, 1, 1, false, false, false, false, true, false, GL_BYTE},
    {FormatA8Unorm, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, 1, false, false, false, false, false, true, 0},
    {FormatR9G9B9E5SharedExp, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 4, 3, false, false, false, false, false, false, 0},
    {FormatBC1Unorm, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, 4, true, false, false, false, false, true, 0},
    {FormatBC1UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, 8, 4, true, false, false, true, false, true, 0},
    {FormatBC2Unorm, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, 4, true, false, false, false, false, true, 0},
    {FormatBC2UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 16, 4, true, false, false, true, false, true, 0},
    {FormatBC3Unorm, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, 4, true, false, false, false, false, true, 0},
    {FormatBC3UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 16, 4, true, false, false, true, false, true, 0},
    {FormatBC4Unorm, GL_COMPRESSED_RED_RGTC1, 0, 0, 8, 1, true, false, false, false, false, true, 0},
    {FormatBC4Snorm, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0, 8, 1, true, false, false, false, false, true, 0},
    {FormatBC5Unorm, GL_COMPRESSED_RG_RGTC2, 0, 0, 16, 2, true, false, false, false, false, true, 0},
    {FormatBC5Snorm, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0, 16, 2, true, false, false, false, false, true, 0},
    {FormatB5G6R5Unorm, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 3, false, false, false, false, false, true, 0},
    {FormatB8G8R8A8Unorm, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, 4, false, false, false, false, false, true, 0},
};

}  // namespace

// Returns a pointer into the constant table, valid for the life of the program and not to be
// freed. The key has to be the DXGI format, because internal formats repeat: R8Unorm and A8Unorm
// both use GL_R8, and R8G8B8A8Unorm and B8G8R8A8Unorm both use GL_RGBA8, differing there in
// transfer format.
const GlFormat *glFormatOf(DxgiFormat format) {
    // A linear search is enough to be exact, as each DXGI format has a single entry and the order
    // of entries doesn't matter.
    for (const GlFormat &entry : formats)
        if (entry.dxgi == format) return &entry;
    // Most typeless formats end here when passed in directly, so the result needs a null test
    // before use.
    return nullptr;
}

// A typeless format fixes only the bit layout, while OpenGL storage needs a concrete internal
// format. Each family therefore gets one representative with the same number of bytes per pixel or
// block, so sizes worked out from it hold for the whole family. The depth flag matters only for
// the single-channel 32-bit and 16-bit families.
DxgiFormat storageFormatOf(DxgiFormat format, bool boundAsDepth) {
    switch (format) {
    // The 32-bit families become float, as the table has no normalized format with channels that
    // wide.
    case FormatR32G32B32A32Typeless: return FormatR32G32B32A32Float;
    case FormatR32G32B32Typeless: return FormatR32G32B32Float;
    // Families with 16-bit channels become normalized, not half float, though both take 8 bytes
    // here.
    case FormatR16G16B16A16Typeless: return FormatR16G16B16A16Unorm;
    case FormatR32G32Typeless: return FormatR32G32Float;
    case FormatR10G10B10A2Typeless: return FormatR10G10B10A2Unorm;
    // The linear variant is chosen over sRGB, so the storage format itself brings no colour
    // conversion.
    case FormatR8G8B8A8Typeless: return FormatR8G8B8A8Unorm;
    case FormatR16G16Typeless: return FormatR16G16Unorm;
    // OpenGL can't attach a colour format as depth, so the use has to be known before storage is
    // made. Either choice takes 4 bytes per pixel.
    case FormatR32Typeless: return boundAsDepth ? FormatD32Float : FormatR32Float;
    // The flag is ignored: the table stores this layout only as GL_DEPTH24_STENCIL8, so even a
    // texture that is only sampled gets a depth-stencil format.
    case FormatR24G8Typeless: return FormatD24UnormS8Uint;
    case FormatR8G8Typeless: return FormatR8G8Unorm;
    // The same choice as for 32 bits, at 2 bytes per pixel.
    case FormatR16Typeless: return boundAsDepth ? FormatD16Unorm : FormatR16Unorm;
    case FormatR8Typeless: return FormatR8Unorm;
    // The compressed families also take their linear variant, and the block size stays the same: 8
    // bytes for BC1 and BC4, 16 for BC2, BC3 and BC5.
    case FormatBC1Typeless: return FormatBC1Unorm;
    case FormatBC2Typeless: return FormatBC2Unorm;
    case FormatBC3Typeless: return FormatBC3Unorm;
    // BC4 and BC5 have signed variants too; the unsigned one stands for the family.
    case FormatBC4Typeless: return FormatBC4Unorm;
    case FormatBC5Typeless: return FormatBC5Unorm;
    // Concrete formats pass through unchanged whatever the flag says, so R32Float stays a colour
    // format even when bound as depth. Applying the function twice gives the same result as once.
    // A typeless format not listed above also comes back as it was.
    default: return format;
    }
}

// Bytes in one row of pixels, or in one row of blocks when compressed. No padding is added:
// R8Unorm at width 5 gives 5 bytes, where OpenGL's default row alignment of 4 would expect 8.
unsigned rowPitchOf(const GlFormat &format, unsigned width) {
    // A partly covered block is stored whole, so the width rounds up to blocks: BC1 at width 10
    // has (10 + 3) / 4 = 3 blocks, or 24 bytes, and at width 1 still 8 bytes. R8G8B8A8Unorm at
    // width 10 simply takes 40.
    return format.compressed ? format.bytes * ((width + 3) / 4) : format.bytes * width;
}

// Counts the rows that rowPitchOf measures, so the two belong together: stepping through
// compressed data by pixel rows would run past its end.
unsigned rowCountOf(const GlFormat &format, unsigned height) {
    // Rounded up like the width: a BC1 level of 10 x 10 has 3 block rows of 24 bytes, 72 in all,
    // and a level 2 pixels high still has one row.
    return format.compressed ? (height + 3) / 4 : height;
}
