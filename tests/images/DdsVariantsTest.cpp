// The DDS reader on the many pixel layouts of the header: files written byte by byte with the exact
// masks and compared with values worked out by hand, and with the decodings of ImageMagick and Pillow
// where they read the layout.
#include "images/Image.h"
#include "tests/images/DdsFiles.h"
#include "tests/images/ImageMagickFiles.h"
#include "tests/images/PillowFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pixel words stored little-endian in `bits` / 8 bytes each.
Bytes pixelBytes(const std::vector<uint32_t> &words, uint32_t bits) {
    Bytes b;
    for (uint32_t word : words)
        for (uint32_t i = 0; i < bits / 8; i++) put8(b, word >> (8 * i));
    return b;
}

std::vector<float> floatsOf(const Image &image) {
    std::vector<float> values(image.byteSize() / sizeof(float));
    std::memcpy(values.data(), image.getPixels(), image.byteSize());
    return values;
}


const DdsPixelFields A8R8G8B8 = {0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
const DdsPixelFields X1R5G5B5 = {0x40, 0, 16, {0x7C00, 0x3E0, 0x1F, 0}};

struct LegacyCase {
    const char *name;
    DdsPixelFields fields;
    uint32_t d3dFormat;  // the layout's number in the FourCC field, 0 for none
    std::vector<uint32_t> words;
    PixelFormat format;
    Bytes expected;  // empty: the stored bytes unchanged
};

}  // namespace

// Two pixels of each layout. 5-bit values v become round(v * 255 / 31), 3-bit ones round(v * 255 / 7),
// 4-bit ones v * 17.
TEST(DdsVariants, LegacyLayoutsAreReadAsTheirMasksDefine) {
    const LegacyCase cases[] = {
        {"R8G8B8", {0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, 20, {0x112233, 0xAABBCC}, PixelFormat::RGB8,
         {0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC}},
        {"B8G8R8", {0x40, 0, 24, {0xFF, 0xFF00, 0xFF0000, 0}}, 0, {0x112233, 0xAABBCC}, PixelFormat::RGB8, {}},
        {"A8R8G8B8", A8R8G8B8, 21, {0x80112233, 0x00AABBCC}, PixelFormat::RGBA8,
         {0x11, 0x22, 0x33, 0x80, 0xAA, 0xBB, 0xCC, 0x00}},
        {"X8R8G8B8", {0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}, 22, {0x00112233, 0x5AAABBCC}, PixelFormat::RGBA8,
         {0x11, 0x22, 0x33, 0xFF, 0xAA, 0xBB, 0xCC, 0xFF}},
        // An A mask without the alpha flag names no alpha: the padding byte is still not alpha.
        {"X8R8G8B8 with a stray A mask", {0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, 0, {0x00112233},
         PixelFormat::RGBA8, {0x11, 0x22, 0x33, 0xFF}},
        {"A8B8G8R8", {0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 32, {0x80112233, 0x00AABBCC},
         PixelFormat::RGBA8, {}},
        {"X8B8G8R8", {0x40, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0}}, 33, {0x7F112233, 0x00AABBCC}, PixelFormat::RGBA8,
         {0x33, 0x22, 0x11, 0xFF, 0xCC, 0xBB, 0xAA, 0xFF}},
        {"R5G6B5", {0x40, 0, 16, {0xF800, 0x7E0, 0x1F, 0}}, 23, {0xF81F, 0x07E0}, PixelFormat::RGB565, {}},
        {"X1R5G5B5", X1R5G5B5, 24, {0x8000 | 31 << 10 | 16 << 5 | 1, 31 << 5 | 15}, PixelFormat::RGBA8,
         {255, 132, 8, 255, 0, 255, 123, 255}},
        {"A1R5G5B5", {0x41, 0, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}}, 25,
         {0x8000 | 31 << 10 | 16 << 5 | 1, 5 << 10 | 10 << 5 | 20}, PixelFormat::RGBA8,
         {255, 132, 8, 255, 41, 82, 165, 0}},
        {"A4R4G4B4", {0x41, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}}, 26, {0x8123, 0xF0A5}, PixelFormat::RGBA4, {}},
        {"X4R4G4B4", {0x40, 0, 16, {0xF00, 0xF0, 0xF, 0}}, 30, {0x5123, 0x00A5}, PixelFormat::RGBA8,
         {17, 34, 51, 255, 0, 170, 85, 255}},
        {"R3G3B2", {0x40, 0, 8, {0xE0, 0x1C, 0x3, 0}}, 27, {0xE9, 0x32}, PixelFormat::RGB8, {255, 73, 85, 36, 146, 170}},
        {"A8R3G3B2", {0x41, 0, 16, {0xE0, 0x1C, 0x3, 0xFF00}}, 29, {0x80E9, 0x0032}, PixelFormat::RGBA8,
         {255, 73, 85, 128, 36, 146, 170, 0}},
        {"A2B10G10R10", {0x41, 0, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}}, 31, {0xC00003FF, 0x3FF00000},
         PixelFormat::RGB10A2, {}},
        // Red and blue masks swapped, as most writers (ours too) store these words.
        {"A2B10G10R10 by swapped masks", {0x41, 0, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}}, 0,
         {0xC00003FF, 0x3FF00000}, PixelFormat::RGB10A2, {}},
        {"G16R16", {0x40, 0, 32, {0xFFFF, 0xFFFF0000, 0, 0}}, 34, {0x1234ABCD, 0xFFFF0000}, PixelFormat::RG16, {}},
        {"L8", {0x20000, 0, 8, {0xFF, 0, 0, 0}}, 50, {0x12, 0xFE}, PixelFormat::R8, {}},
        {"A8L8", {0x20001, 0, 16, {0xFF, 0, 0, 0xFF00}}, 51, {0x8012, 0x00FE}, PixelFormat::RG8, {}},
        {"A4L4", {0x20001, 0, 8, {0xF, 0, 0, 0xF0}}, 52, {0x3C, 0xF0}, PixelFormat::RG8, {204, 51, 0, 255}},
        {"L16", {0x20000, 0, 16, {0xFFFF, 0, 0, 0}}, 81, {0x1234, 0xFFFF}, PixelFormat::R16, {}},
        {"A8", {0x2, 0, 8, {0, 0, 0, 0xFF}}, 28, {0x40, 0xFF}, PixelFormat::RGBA8, {255, 255, 255, 0x40, 255, 255, 255, 255}},
        {"V8U8", {0x80000, 0, 16, {0xFF, 0xFF00, 0, 0}}, 60, {0x807F, 0x01FF}, PixelFormat::RG8S, {}},
        {"Q8W8V8U8", {0x80000, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 63, {0x80FF017F, 0x00000081},
         PixelFormat::RGBA8S, {}},
        {"V16U16", {0x80000, 0, 32, {0xFFFF, 0xFFFF0000, 0, 0}}, 64, {0x80007FFF, 0x0001FFFF}, PixelFormat::RG16S, {}},
    };
    for (const LegacyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stored = pixelBytes(c.words, c.fields.bits);
        const Bytes expected = c.expected.empty() ? stored : c.expected;
        Bytes file = ddsHeader(int(c.words.size()), 1, c.fields);
        putBytes(file, stored);
        Image image;
        ASSERT_TRUE(image.readDds(writeFile("legacy.dds", file).c_str()));
        EXPECT_EQ(image.getFormat(), c.format);
        EXPECT_EQ(pixelsOf(image), expected);
        if (c.d3dFormat == 0) continue;
        // The same layout named by its number in the FourCC field.
        file = ddsHeader(int(c.words.size()), 1, fourCCFields(c.d3dFormat));
        putBytes(file, stored);
        ASSERT_TRUE(image.readDds(writeFile("numbered.dds", file).c_str()));
        EXPECT_EQ(image.getFormat(), c.format);
        EXPECT_EQ(pixelsOf(image), expected);
    }
}

// No format of ours holds signed U, V with unsigned luminance or 2-bit alpha: these are read as
// floats, signed n-bit values s as max(-1, s / (2^(n-1) - 1)), unsigned ones as v / (2^n - 1).
TEST(DdsVariants, BumpLayoutsMixingSignsAreReadAsFloats) {
    const struct {
        const char *name;
        DdsPixelFields fields;
        uint32_t d3dFormat;
        std::vector<uint32_t> words;
        PixelFormat format;
        std::vector<float> expected;
    } cases[] = {
        {"A2W10V10U10", {0x80001, 0, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}}, 67,
         {2u << 30 | 0x3FFu << 20 | 0x200 << 10 | 511, 3u << 30 | 0 << 20 | 1 << 10 | 256}, PixelFormat::RGBA32F,
         {1, -1, -1.0f / 511, 2.0f / 3, 256.0f / 511, 1.0f / 511, 0, 1}},
        {"L6V5U5", {0x40000, 0, 16, {0x1F, 0x3E0, 0xFC00, 0}}, 61, {63 << 10 | 16 << 5 | 15, 21 << 10 | 7 << 5 | 31},
         PixelFormat::RGB32F, {1, -1, 1, -1.0f / 15, 7.0f / 15, 1.0f / 3}},
        {"X8L8V8U8", {0x40000, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0}}, 62, {0xAB807F81, 0x00FF80FF}, PixelFormat::RGB32F,
         {-1, 1, 128.0f / 255, -1.0f / 127, -1, 1}},
    };
    for (const auto &c : cases) {
        for (bool numbered : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (numbered ? " by number" : ""));
            Bytes file = ddsHeader(2, 1, numbered ? fourCCFields(c.d3dFormat) : c.fields);
            putBytes(file, pixelBytes(c.words, c.fields.bits));
            Image image;
            ASSERT_TRUE(image.readDds(writeFile("bump.dds", file).c_str()));
            EXPECT_EQ(image.getFormat(), c.format);
            const std::vector<float> values = floatsOf(image);
            ASSERT_EQ(values.size(), c.expected.size());
            for (size_t i = 0; i < values.size(); i++) EXPECT_FLOAT_EQ(values[i], c.expected[i]) << i;
        }
    }
}

TEST(DdsVariants, PaletteIndicesExpandThroughTheirPalette) {
    Bytes palette;
    for (int i = 0; i < 256; i++) putBytes(palette, {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i ^ 0x55)});
    const Bytes indices = {0, 7, 255, 128, 3, 200};  // a 4x1 level and its 2x1 level
    Bytes file = ddsHeader(4, 1, {0x20, 0, 8, {0, 0, 0, 0}}, 2);
    putBytes(file, palette);
    putBytes(file, indices);
    Image image;
    ASSERT_TRUE(image.readDds(writeFile("palette.dds", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(image.getMipLevelCount(), 2);
    Bytes expected;
    for (uint8_t i : indices) putBytes(expected, Bytes(palette.begin() + 4 * i, palette.begin() + 4 * i + 4));
    EXPECT_EQ(pixelsOf(image), expected);
}

// Converted layouts take fewer bytes in the file than in memory: the cube faces and levels must still
// be found where the file has them.
TEST(DdsVariants, ConvertedCubeMapsKeepTheirFacesAndLevels) {
    // Each file pixel's red holds its face, green its level; 2x2 faces with levels 2x2 and 1x1.
    Bytes file = ddsHeader(2, 2, X1R5G5B5, 2, 0xFE00);
    for (int face = 0; face < 6; face++)
        for (int level = 0; level < 2; level++)
            putBytes(file, pixelBytes(std::vector<uint32_t>(level ? 1 : 4, uint32_t(face) << 10 | uint32_t(level) << 5), 16));
    const std::string path = writeFile("cube.dds", file);
    for (unsigned flags : {0u, unsigned(SkipMipLevels)}) {
        SCOPED_TRACE(flags);
        Image cube;
        ASSERT_TRUE(cube.readDds(path.c_str(), flags));
        ASSERT_TRUE(cube.isCube());
        ASSERT_EQ(cube.getMipLevelCount(), flags ? 1 : 2);
        for (int level = 0; level < cube.getMipLevelCount(); level++) {
            const size_t facePixels = cube.chainByteSize(level, 1) / 6 / 4;
            for (int face = 0; face < 6; face++) {
                const unsigned char *p = cube.getPixels(level) + 4 * facePixels * size_t(face);
                for (size_t i = 0; i < facePixels; i++, p += 4) {
                    EXPECT_EQ(p[0], (face * 255 + 15) / 31) << face << " " << level;
                    EXPECT_EQ(p[1], (level * 255 + 15) / 31) << face << " " << level;
                }
            }
        }
    }
}

TEST(DdsVariants, Dx10BlueFirstFormatsAreTheirLegacyLayouts) {
    const struct {
        uint32_t dxgi;
        const char *name;
        uint32_t bits, word;
        Bytes expected;
    } cases[] = {
        {87, "B8G8R8A8_UNORM", 32, 0x80112233, {0x11, 0x22, 0x33, 0x80}},
        {91, "B8G8R8A8_UNORM_SRGB", 32, 0x80112233, {0x11, 0x22, 0x33, 0x80}},
        {88, "B8G8R8X8_UNORM", 32, 0x00112233, {0x11, 0x22, 0x33, 0xFF}},
        {93, "B8G8R8X8_UNORM_SRGB", 32, 0x00112233, {0x11, 0x22, 0x33, 0xFF}},
        {86, "B5G5R5A1_UNORM", 16, 31 << 10 | 16 << 5 | 1, {255, 132, 8, 0}},
    };
    for (const auto &c : cases) {
        Bytes file = dx10Header(1, 1, c.dxgi);
        putBytes(file, pixelBytes({c.word}, c.bits));
        Image image;
        ASSERT_TRUE(image.readDds(writeFile("dx10.dds", file).c_str())) << c.name;
        EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8) << c.name;
        EXPECT_EQ(pixelsOf(image), c.expected) << c.name;
    }
}

// The FourCC field counts only with its flag: here the masks describe the pixels, which follow the
// header directly.
TEST(DdsVariants, Dx10CodeWithoutTheFourCCFlagLeavesTheMasksInCharge) {
    DdsPixelFields fields = A8R8G8B8;
    fields.fourCC = Dx10Code;
    Bytes file = ddsHeader(1, 1, fields);
    putBytes(file, {0x33, 0x22, 0x11, 0x80});
    Image image;
    ASSERT_TRUE(image.readDds(writeFile("flagless.dds", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{0x11, 0x22, 0x33, 0x80}));
}

namespace {

enum class Decoder { ImageMagick, Pillow };

struct DecodedCase {
    const char *name;
    DdsPixelFields fields;  // unused with a DXGI format
    uint32_t dxgi;          // non-zero: a DX10 file
    Decoder decoder;
    int shift;  // channels compared without their low bits where the decoders round 5 and 6 bits down
};

}  // namespace

// Hand-written files of the layouts ImageMagick or Pillow read correctly, over a picture of odd size.
TEST(DdsVariants, HandWrittenFilesDecodeAsIndependentDecodersDo) {
    const DecodedCase cases[] = {
        {"A8R8G8B8", A8R8G8B8, 0, Decoder::ImageMagick, 0},
        {"R8G8B8", {0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, 0, Decoder::ImageMagick, 0},
        {"R5G6B5", {0x40, 0, 16, {0xF800, 0x7E0, 0x1F, 0}}, 0, Decoder::ImageMagick, 3},
        {"A1R5G5B5", {0x41, 0, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}}, 0, Decoder::ImageMagick, 3},
        {"A4R4G4B4", {0x41, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}}, 0, Decoder::ImageMagick, 0},
        {"L8", {0x20000, 0, 8, {0xFF, 0, 0, 0}}, 0, Decoder::ImageMagick, 0},
        {"A8B8G8R8", {0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 0, Decoder::Pillow, 0},
        {"A8L8", {0x20001, 0, 16, {0xFF, 0, 0, 0xFF00}}, 0, Decoder::Pillow, 0},
        {"R8G8B8A8_UNORM", {}, 28, Decoder::Pillow, 0},
        {"R8G8B8A8_UNORM_SRGB", {}, 29, Decoder::Pillow, 0},
    };
    constexpr int w = 37, h = 23;
    for (const DecodedCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.dxgi ? dx10Header(w, h, c.dxgi) : ddsHeader(w, h, c.fields);
        putBytes(file, pattern(size_t(w) * h * (c.dxgi ? 4 : c.fields.bits / 8), unsigned(&c - cases) + 1));
        const std::string path = writeFile("decoded.dds", file);
        const Bytes theirs = c.decoder == Decoder::Pillow ? pillow::decode(path) : decodedByImageMagick(path, 8);
        ASSERT_EQ(theirs.size(), size_t(w) * h * 4);
        Image image;
        ASSERT_TRUE(image.readDds(path.c_str()));
        const Bytes ours = asRgba8(image);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); i++)
            ASSERT_EQ(ours[i] >> c.shift, theirs[i] >> c.shift) << "pixel " << i / 4 << " channel " << i % 4;
    }
}

TEST(DdsVariants, PillowsFilesReadAsItDecodesThem) {
    constexpr int w = 37, h = 23;
    for (const char *mode : {"RGB", "RGBA"}) {
        SCOPED_TRACE(mode);
        const int channels = mode[3] ? 4 : 3;
        const Bytes source = pattern(size_t(w) * h * channels, unsigned(channels));
        const std::string path = scratchPath("pillow.dds");
        ASSERT_TRUE(pillow::writePixels(path, mode, w, h, source));
        Image image;
        ASSERT_TRUE(image.readDds(path.c_str()));
        EXPECT_EQ(image.getFormat(), channels == 4 ? PixelFormat::RGBA8 : PixelFormat::RGB8);
        EXPECT_EQ(pixelsOf(image), source);
        EXPECT_EQ(asRgba8(image), pillow::decode(path));
    }
    // Pillow's grey files declare 24 and 32 bits a pixel over one and two stored bytes: a header at
    // odds with its pixels is refused, though Pillow reads its own file back.
    for (const char *mode : {"L", "LA"}) {
        SCOPED_TRACE(mode);
        const std::string path = scratchPath("pillow-grey.dds");
        ASSERT_TRUE(pillow::writePixels(path, mode, w, h, pattern(size_t(w) * h * (mode[1] ? 2 : 1))));
        ASSERT_EQ(pillow::decode(path).size(), size_t(w) * h * 4);
        Image image;
        EXPECT_FALSE(image.readDds(path.c_str()));
        EXPECT_EQ(image.getPixels(), nullptr);
    }
}
