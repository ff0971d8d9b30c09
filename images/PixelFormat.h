// The pixel formats an Image can hold, with their channel counts, storage sizes and classes, and the
// names that image files use for them.
#pragma once

enum class PixelFormat : int {
    NONE,
    R8, RG8, RGB8, RGBA8,
    R16, RG16, RGB16, RGBA16,
    R8S, RG8S, RGB8S, RGBA8S,
    R16S, RG16S, RGB16S, RGBA16S,
    R16F, RG16F, RGB16F, RGBA16F,
    R32F, RG32F, RGB32F, RGBA32F,
    R16I, RG16I, RGB16I, RGBA16I,
    R32I, RG32I, RGB32I, RGBA32I,
    R16UI, RG16UI, RGB16UI, RGBA16UI,
    R32UI, RG32UI, RGB32UI, RGBA32UI,
    RGBE8, RGB9E5, RG11B10F, RGB565, RGBA4, RGB10A2,
    D16, D24, D24S8, D32F,
    DXT1, DXT3, DXT5, ATI1N, ATI2N,
    // Signed BC4 and BC5, kept after the older formats so that their numbers stay as they were.
    ATI1NS, ATI2NS,
};

constexpr int PixelFormatCount = static_cast<int>(PixelFormat::ATI2NS) + 1;

// Case-insensitive lookup in the name table; unknown names (and null) give NONE.
PixelFormat formatFromName(const char *name);

// Values outside the table answer 0 or false.
int channelCount(PixelFormat format);
int bytesPerPixel(PixelFormat format);  // 0 for the block-compressed formats
int bytesPerBlock(PixelFormat format);  // 0 for everything but the block-compressed formats

bool isCompressedFormat(PixelFormat format);  // DXT1 ... ATI2NS: 4x4 blocks
bool isPlainFormat(PixelFormat format);       // R8 ... RGBA32UI: one value per channel
bool inFloatClass(PixelFormat format);        // R16F ... RG11B10F, and D32F
bool isPackedFormat(PixelFormat format);      // RGBE8 ... RGB10A2
bool isDepthFormat(PixelFormat format);       // D16 ... D32F
