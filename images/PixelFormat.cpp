/*
 * Answers size and channel questions from a table indexed by the enum's number, class questions
 * from ranges of that number, and names from a second table. The size table and the range tests
 * both lean on the order in which PixelFormat is declared, so a moved or inserted enumerator has
 * to be matched here.
 */
#include "images/PixelFormat.h"

#include <strings.h>

namespace {

struct FormatInfo {
    unsigned char channels;
    unsigned char bytes;  // per pixel, or per 4x4 block for the block-compressed formats
};

// Rows stand in enum order. An extra row fails to compile, but a forgotten one silently shifts the
// later formats onto wrong sizes and leaves zeros at the end.
const FormatInfo formatTable[PixelFormatCount] = {
    {0, 0},                                   // NONE
    {1, 1}, {2, 2}, {3, 3}, {4, 4},           // R8 ... RGBA8
    {1, 2}, {2, 4}, {3, 6}, {4, 8},           // R16 ... RGBA16
    {1, 1}, {2, 2}, {3, 3}, {4, 4},           // R8S ... RGBA8S
    {1, 2}, {2, 4}, {3, 6}, {4, 8},           // R16S ... RGBA16S
    {1, 2}, {2, 4}, {3, 6}, {4, 8},           // R16F ... RGBA16F
    {1, 4}, {2, 8}, {3, 12}, {4, 16},         // R32F ... RGBA32F
    {1, 2}, {2, 4}, {3, 6}, {4, 8},           // R16I ... RGBA16I
    {1, 4}, {2, 8}, {3, 12}, {4, 16},         // R32I ... RGBA32I
    {1, 2}, {2, 4}, {3, 6}, {4, 8},           // R16UI ... RGBA16UI
    {1, 4}, {2, 8}, {3, 12}, {4, 16},         // R32UI ... RGBA32UI
    {3, 4}, {3, 4}, {3, 4}, {3, 2}, {4, 2}, {4, 4},  // RGBE8, RGB9E5, RG11B10F, RGB565, RGBA4, RGB10A2
    {1, 2}, {1, 4}, {2, 4}, {1, 4},           // D16, D24, D24S8, D32F
    {3, 8}, {4, 16}, {4, 16}, {1, 8}, {2, 16},  // DXT1, DXT3, DXT5, ATI1N, ATI2N
    {1, 8}, {2, 16},                          // ATI1NS, ATI2NS
};

struct NamedFormat {
    const char *name;
    PixelFormat format;
};

// Searched in this order; the first match wins.
const NamedFormat nameTable[] = {
    {"NONE", PixelFormat::NONE},       {"R8", PixelFormat::R8},
    {"RG8", PixelFormat::RG8},         {"RGB8", PixelFormat::RGB8},
    {"RGBA8", PixelFormat::RGBA8},     {"R16", PixelFormat::R16},
    {"RG16", PixelFormat::RG16},       {"RGB16", PixelFormat::RGB16},
    {"RGBA16", PixelFormat::RGBA16},   {"R16F", PixelFormat::R16F},
    {"RG16F", PixelFormat::RG16F},     {"RGB16F", PixelFormat::RGB16F},
    {"RGBA16F", PixelFormat::RGBA16F}, {"R32F", PixelFormat::R32F},
    {"RG32F", PixelFormat::RG32F},     {"RGB32F", PixelFormat::RGB32F},
    {"RGBA32F", PixelFormat::RGBA32F}, {"RGBE8", PixelFormat::RGBE8},
    {"RGB565", PixelFormat::RGB565},   {"RGBA4", PixelFormat::RGBA4},
    {"RGB10A2", PixelFormat::RGB10A2}, {"DXT1", PixelFormat::DXT1},
    {"DXT3", PixelFormat::DXT3},       {"DXT5", PixelFormat::DXT5},
    {"ATI1N", PixelFormat::ATI1N},     {"ATI2N", PixelFormat::ATI2N},
};

// A cast can give the enum any int value. Numbers without a row, negative or too large, share row
// 0, whose zeros are NONE's answers.
int indexOf(PixelFormat format) {
    int i = static_cast<int>(format);
    return i >= 0 && i < PixelFormatCount ? i : 0;
}

bool inRange(PixelFormat format, PixelFormat first, PixelFormat last) {
    return format >= first && format <= last;
}

}  // namespace

// Formats without an entry in nameTable, such as D16 or R8S, cannot be reached by name.
PixelFormat formatFromName(const char *name) {
    if (!name) return PixelFormat::NONE;
    for (const NamedFormat &entry : nameTable) {
        if (strcasecmp(name, entry.name) == 0) return entry.format;
    }
    return PixelFormat::NONE;
}

int channelCount(PixelFormat format) { return formatTable[indexOf(format)].channels; }

// A DXT1 block packs 16 pixels into 8 bytes, half a byte each, which an int cannot express;
// callers take such sizes from bytesPerBlock.
int bytesPerPixel(PixelFormat format) {
    return isCompressedFormat(format) ? 0 : formatTable[indexOf(format)].bytes;
}

int bytesPerBlock(PixelFormat format) {
    return isCompressedFormat(format) ? formatTable[indexOf(format)].bytes : 0;
}

bool isCompressedFormat(PixelFormat format) { return inRange(format, PixelFormat::DXT1, PixelFormat::ATI2NS); }
bool isPlainFormat(PixelFormat format) { return inRange(format, PixelFormat::R8, PixelFormat::RGBA32UI); }
bool isPackedFormat(PixelFormat format) { return inRange(format, PixelFormat::RGBE8, PixelFormat::RGB10A2); }
bool isDepthFormat(PixelFormat format) { return inRange(format, PixelFormat::D16, PixelFormat::D32F); }

// The range also spans the integer formats R16I to RGBA32UI, so true alone does not prove
// floating-point channels. D32F is tested separately because RGB565 and other formats that must
// stay out lie between.
bool inFloatClass(PixelFormat format) {
    return inRange(format, PixelFormat::R16F, PixelFormat::RG11B10F) || format == PixelFormat::D32F;
}
