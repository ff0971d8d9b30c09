/*
 * Tests how Image reads and writes DDS files. For the writer, images with known contents are saved
 * to a scratch file, which is then read back by Image or examined at fixed byte offsets. For the
 * reader, headers are built by hand, some of which it must accept and some refuse, including
 * formats the writer turns down. Many tests fill the pixels from pattern with a seed, so a wrong,
 * shifted or reordered texel shows in a plain byte comparison. A read that fails has to leave the
 * image empty even if it held pixels before.
 */
#include "images/Image.h"
#include "tests/images/DdsFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A full chain of the given layout with deterministic contents.
Image patterned(PixelFormat format, int w, int h, int d, bool fullChain, unsigned seed = 7) {
    // A depth of 0 makes a cube map, 1 a 2D image and more a volume. The seed picks the contents,
    // so images that must not be confused can be given different ones.
    Image image;
    EXPECT_TRUE(image.allocate(format, w, h, d, 1));
    // The number of levels follows from the size, which the image has to know first; that is why
    // it is allocated with one level and then again with the number wanted.
    const int levels = fullChain ? image.levelCountForSize() : 1;
    EXPECT_TRUE(image.allocate(format, w, h, d, levels));
    const Bytes fill = pattern(image.byteSize(), seed);
    std::memcpy(image.getPixels(), fill.data(), fill.size());
    return image;
}

// Reads four bytes with the lowest first, whatever the machine's own byte order: 07 10 00 00 gives
// 0x1007. The offset counts from the start of the file, magic included, and the file must reach 4
// bytes past it.
uint32_t field(const Bytes &file, size_t offset) {
    return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 | uint32_t(file[offset + 2]) << 16 |
           uint32_t(file[offset + 3]) << 24;
}

}  // namespace

TEST(Dds, EveryWritableFormatRoundTripsAsTwoDCubeAndVolume) {
    const PixelFormat formats[] = {
        PixelFormat::R8,     PixelFormat::RG8,     PixelFormat::RGB8,    PixelFormat::RGBA8,   PixelFormat::R16,
        PixelFormat::RG16,   PixelFormat::RGBA16,  PixelFormat::R16F,    PixelFormat::RG16F,   PixelFormat::RGBA16F,
        PixelFormat::R32F,   PixelFormat::RG32F,   PixelFormat::RGB32F,  PixelFormat::RGBA32F, PixelFormat::RGB10A2,
        PixelFormat::RGB9E5, PixelFormat::RG11B10F, PixelFormat::DXT1,   PixelFormat::DXT3,    PixelFormat::DXT5,
        PixelFormat::ATI1N,  PixelFormat::ATI2N,
    };
    // A depth of 0 stands for the cube. The row of 5 by 1 texels isn't a whole number of 4x4
    // blocks, so it tries the rounding up to blocks in the compressed formats.
    struct Shape {
        const char *name;
        int w, h, d;
    } shapes[] = {{"2d", 16, 8, 1}, {"cube", 8, 8, 0}, {"volume", 8, 4, 4}, {"row", 5, 1, 1}};
    for (PixelFormat format : formats) {
        for (const Shape &shape : shapes) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", " << shape.name);
            // The path is the same for all the cases, so the format is used as the seed: a file
            // left by the format before would not match.
            const Image written = patterned(format, shape.w, shape.h, shape.d, true, unsigned(format));
            const std::string path = scratchPath("roundtrip.dds");
            ASSERT_TRUE(written.writeDds(path.c_str()));
            Image read;
            ASSERT_TRUE(read.readImageFile(path.c_str()));
            EXPECT_EQ(read.getFormat(), format);
            EXPECT_EQ(read.getWidth(), shape.w);
            EXPECT_EQ(read.getHeight(), shape.h);
            EXPECT_EQ(read.getDepth(), shape.d);
            EXPECT_EQ(read.getMipLevelCount(), written.getMipLevelCount());
            EXPECT_EQ(read.getArraySize(), 1);
            // Compared inside EXPECT_TRUE so that a failure doesn't print both pixel arrays.
            EXPECT_TRUE(pixelsOf(read) == pixelsOf(written));
        }
    }
}

TEST(Dds, WrittenHeaderNamesTheFormat) {
    struct Case {
        PixelFormat format;
        // A format is described in one of three ways: by a FourCC or a number in its place, by the
        // DX10 code with a DXGI format in the extension, or by a bit count with the FourCC left 0.
        // A dxgi of 0 means there is no extension to check.
        uint32_t fourCC, dxgi, bitCount;
    } cases[] = {
        {PixelFormat::RGB32F, 0x30315844, 6, 0},  // "DX10"
        {PixelFormat::RGB9E5, 0x30315844, 67, 0},
        {PixelFormat::R16F, 111, 0, 0},
        {PixelFormat::DXT5, 0x35545844, 0, 0},   // "DXT5"
        {PixelFormat::RGBA8, 0, 0, 32},
        {PixelFormat::R16, 0, 0, 16},
    };
    for (const Case &c : cases) {
        const Image image = patterned(c.format, 4, 4, 1, false);
        const std::string path = scratchPath("header.dds");
        ASSERT_TRUE(image.writeDds(path.c_str()));
        const Bytes file = readFile(path);
        // The pixel format block starts at byte 76 with its size and flags, which puts the FourCC
        // at 84 and the bit count at 88.
        EXPECT_EQ(field(file, 84), c.fourCC) << int(c.format);
        EXPECT_EQ(field(file, 88), c.bitCount) << int(c.format);
        if (c.dxgi) {
            EXPECT_EQ(field(file, 128), c.dxgi) << int(c.format);
        }
        EXPECT_EQ(field(file, 8), 0x1007u);
        EXPECT_EQ(field(file, 28), 0u);  // one level: no count
    }
    const Image mipmapped = patterned(PixelFormat::RGBA8, 8, 8, 0, true);
    const std::string path = scratchPath("cube.dds");
    ASSERT_TRUE(mipmapped.writeDds(path.c_str()));
    const Bytes file = readFile(path);
    // The flags gain 0x20000 over the single-level files, and the count field is now filled in: 8,
    // 4, 2 and 1 make four levels.
    EXPECT_EQ(field(file, 8), 0x21007u);
    EXPECT_EQ(field(file, 28), 4u);
    EXPECT_EQ(field(file, 108), 0x401008u);
    // Marks a cube map with all six faces; the test of bad files takes one face bit out and
    // expects a refusal.
    EXPECT_EQ(field(file, 112), 0xFE00u);
}

TEST(Dds, FormatsWithoutADescriptionWriteNoFile) {
    for (PixelFormat format : {PixelFormat::RGB565, PixelFormat::RGBA4, PixelFormat::RGBE8, PixelFormat::RGB16,
                               PixelFormat::RGB16F, PixelFormat::RGBA8S, PixelFormat::ATI1NS, PixelFormat::ATI2NS,
                               PixelFormat::R32I, PixelFormat::D24S8}) {
        const Image image = patterned(format, 4, 4, 1, false);
        // Each format has a path of its own, so the check that no file exists can't meet one
        // written for another.
        const std::string path = scratchPath("refused" + std::to_string(int(format)) + ".dds");
        EXPECT_FALSE(image.writeDds(path.c_str())) << int(format);
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << int(format);
    }
    const Image empty;
    EXPECT_FALSE(empty.writeDds(scratchPath("empty.dds").c_str()));
    const Image image = patterned(PixelFormat::RGBA8, 4, 4, 1, false);
    EXPECT_FALSE(image.writeDds("/nonexistent-folder/x.dds"));
}

TEST(Dds, BlueFirstFilesAreSwappedToRedFirst) {
    // A red mask of 0xFF0000 in a little-endian pixel puts blue in the first byte. The two texels
    // 1 2 3 and 4 5 6 come out as 3 2 1 and 6 5 4.
    Bytes file = ddsHeader(2, 1, {0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}});
    putBytes(file, {1, 2, 3, 4, 5, 6});
    Image image;
    ASSERT_TRUE(image.readImageFile(writeFile("WOOD.DDS", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(image.getMipLevelCount(), 1);  // a count field of 0 means one level
    EXPECT_EQ(pixelsOf(image), (Bytes{3, 2, 1, 6, 5, 4}));

    // With the red mask low the bytes are already in order.
    file = ddsHeader(1, 1, {0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}});
    putBytes(file, {1, 2, 3, 4});
    ASSERT_TRUE(image.readDds(writeFile("rgba.dds", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{1, 2, 3, 4}));
}

TEST(Dds, Dx10FilesNameTheirFormatByDxgiCode) {
    // The DXGI_FORMAT values of the published format list, and the bytes of a 4x4 image in each.
    const struct {
        uint32_t dxgi;
        const char *name;
        // Two codes can give the same format: the sRGB variants are read as their plain
        // counterparts, as 28 and 29 both become RGBA8, so getFormat doesn't tell them apart.
        PixelFormat format;
        // Sixteen texels times the texel size, such as 16 * 12 = 192 for RGB32F, or a single block
        // of 8 or 16 bytes for the BC formats.
        size_t bytes;
    } accepted[] = {
        {2, "R32G32B32A32_FLOAT", PixelFormat::RGBA32F, 256}, {6, "R32G32B32_FLOAT", PixelFormat::RGB32F, 192},
        {10, "R16G16B16A16_FLOAT", PixelFormat::RGBA16F, 128}, {11, "R16G16B16A16_UNORM", PixelFormat::RGBA16, 128},
        {16, "R32G32_FLOAT", PixelFormat::RG32F, 128},         {24, "R10G10B10A2_UNORM", PixelFormat::RGB10A2, 64},
        {26, "R11G11B10_FLOAT", PixelFormat::RG11B10F, 64},    {28, "R8G8B8A8_UNORM", PixelFormat::RGBA8, 64},
        {34, "R16G16_FLOAT", PixelFormat::RG16F, 64},          {35, "R16G16_UNORM", PixelFormat::RG16, 64},
        {41, "R32_FLOAT", PixelFormat::R32F, 64},              {49, "R8G8_UNORM", PixelFormat::RG8, 32},
        {54, "R16_FLOAT", PixelFormat::R16F, 32},              {56, "R16_UNORM", PixelFormat::R16, 32},
        {61, "R8_UNORM", PixelFormat::R8, 16},                 {67, "R9G9B9E5_SHAREDEXP", PixelFormat::RGB9E5, 64},
        {71, "BC1_UNORM", PixelFormat::DXT1, 8},               {74, "BC2_UNORM", PixelFormat::DXT3, 16},
        {77, "BC3_UNORM", PixelFormat::DXT5, 16},              {80, "BC4_UNORM", PixelFormat::ATI1N, 8},
        {83, "BC5_UNORM", PixelFormat::ATI2N, 16},             {81, "BC4_SNORM", PixelFormat::ATI1NS, 8},
        {84, "BC5_SNORM", PixelFormat::ATI2NS, 16},
        {3, "R32G32B32A32_UINT", PixelFormat::RGBA32UI, 256},  {4, "R32G32B32A32_SINT", PixelFormat::RGBA32I, 256},
        {7, "R32G32B32_UINT", PixelFormat::RGB32UI, 192},      {8, "R32G32B32_SINT", PixelFormat::RGB32I, 192},
        {12, "R16G16B16A16_UINT", PixelFormat::RGBA16UI, 128}, {13, "R16G16B16A16_SNORM", PixelFormat::RGBA16S, 128},
        {14, "R16G16B16A16_SINT", PixelFormat::RGBA16I, 128},  {17, "R32G32_UINT", PixelFormat::RG32UI, 128},
        {18, "R32G32_SINT", PixelFormat::RG32I, 128},          {29, "R8G8B8A8_UNORM_SRGB", PixelFormat::RGBA8, 64},
        {31, "R8G8B8A8_SNORM", PixelFormat::RGBA8S, 64},       {36, "R16G16_UINT", PixelFormat::RG16UI, 64},
        {37, "R16G16_SNORM", PixelFormat::RG16S, 64},          {38, "R16G16_SINT", PixelFormat::RG16I, 64},
        {40, "D32_FLOAT", PixelFormat::D32F, 64},              {42, "R32_UINT", PixelFormat::R32UI, 64},
        {43, "R32_SINT", PixelFormat::R32I, 64},               {45, "D24_UNORM_S8_UINT", PixelFormat::D24S8, 64},
        {51, "R8G8_SNORM", PixelFormat::RG8S, 32},             {55, "D16_UNORM", PixelFormat::D16, 32},
        {57, "R16_UINT", PixelFormat::R16UI, 32},              {58, "R16_SNORM", PixelFormat::R16S, 32},
        {59, "R16_SINT", PixelFormat::R16I, 32},               {63, "R8_SNORM", PixelFormat::R8S, 16},
        {72, "BC1_UNORM_SRGB", PixelFormat::DXT1, 8},          {75, "BC2_UNORM_SRGB", PixelFormat::DXT3, 16},
        {78, "BC3_UNORM_SRGB", PixelFormat::DXT5, 16},         {85, "B5G6R5_UNORM", PixelFormat::RGB565, 32},
    };
    auto dx10File = [](uint32_t dxgi, const Bytes &pixels) {
        Bytes file = dx10Header(4, 4, dxgi);
        putBytes(file, pixels);
        return file;
    };
    for (const auto &c : accepted) {
        const Bytes pixels = pattern(c.bytes, c.dxgi);
        Image image;
        ASSERT_TRUE(image.readDds(writeFile("dx10.dds", dx10File(c.dxgi, pixels)).c_str())) << c.name;
        EXPECT_EQ(image.getFormat(), c.format) << c.name;
        EXPECT_EQ(image.getWidth(), 4) << c.name;
        EXPECT_EQ(image.getHeight(), 4) << c.name;
        EXPECT_EQ(pixelsOf(image), pixels) << c.name;
    }
    // Typeless formats; formats with no exact format of ours (8-bit integers, unsigned 10:10:10:2, the
    // biased extended range); alpha-only, which samples as black; and formats later than Direct3D 10.1
    // (BC6H, BC7, B4G4R4A4).
    for (uint32_t dxgi : {0u, 1u, 19u, 20u, 27u, 25u, 30u, 32u, 62u, 64u, 65u, 79u, 82u, 89u, 95u, 96u, 98u, 99u, 115u}) {
        Image image;
        // 256 bytes are enough for 4x4 texels of 16 bytes, so the refusal is due to the code and
        // not to missing data.
        EXPECT_FALSE(image.readDds(writeFile("dx10.dds", dx10File(dxgi, Bytes(256))).c_str())) << dxgi;
    }
}

TEST(Dds, BlockFormatsByFourCC) {
    // The bytes of a 4x4 image in each: one block.
    const struct {
        const char *code;
        PixelFormat format;
        size_t bytes;
    } cases[] = {
        {"DXT1", PixelFormat::DXT1, 8},    {"DXT3", PixelFormat::DXT3, 16},   {"DXT5", PixelFormat::DXT5, 16},
        {"ATI1", PixelFormat::ATI1N, 8},   {"BC4U", PixelFormat::ATI1N, 8},   {"BC4S", PixelFormat::ATI1NS, 8},
        {"ATI2", PixelFormat::ATI2N, 16},  {"BC5U", PixelFormat::ATI2N, 16},  {"BC5S", PixelFormat::ATI2NS, 16},
    };
    for (const auto &c : cases) {
        // The first letter goes into the lowest byte, the order in which the file stores it:
        // "DXT1" becomes 0x31545844.
        const uint32_t code = uint32_t(c.code[0]) | uint32_t(c.code[1]) << 8 | uint32_t(c.code[2]) << 16 |
                              uint32_t(c.code[3]) << 24;
        Bytes file = ddsHeader(4, 4, fourCCFields(code));
        const Bytes pixels = pattern(c.bytes, code);
        putBytes(file, pixels);
        Image image;
        ASSERT_TRUE(image.readDds(writeFile("fourcc.dds", file).c_str())) << c.code;
        EXPECT_EQ(image.getFormat(), c.format) << c.code;
        EXPECT_EQ(pixelsOf(image), pixels) << c.code;
    }
}

TEST(Dds, SkipMipLevelsKeepsTheFirstLevelOfEveryFace) {
    const Image cube = patterned(PixelFormat::RGBA8, 512, 512, 0, true);
    ASSERT_EQ(cube.getMipLevelCount(), 10);
    const std::string cubePath = scratchPath("cube.dds");
    ASSERT_TRUE(cube.writeDds(cubePath.c_str()));
    Image first;
    ASSERT_TRUE(first.readImageFile(cubePath.c_str(), SkipMipLevels));
    EXPECT_EQ(first.getMipLevelCount(), 1);
    ASSERT_EQ(first.byteSize(), 6u * 512 * 512 * 4);
    // In the file each face is followed by its smaller levels, so the reader has to step over nine
    // levels between faces. In memory a level holds its six faces together and the first level
    // comes first, so the result equals the leading bytes of the whole cube.
    EXPECT_EQ(0, std::memcmp(first.getPixels(), cube.getPixels(), first.byteSize()));

    const Image flat = patterned(PixelFormat::DXT1, 64, 32, 1, true);
    const std::string flatPath = scratchPath("flat.dds");
    ASSERT_TRUE(flat.writeDds(flatPath.c_str()));
    ASSERT_TRUE(first.readDds(flatPath.c_str(), SkipMipLevels));
    EXPECT_EQ(first.getMipLevelCount(), 1);
    EXPECT_EQ(0, std::memcmp(first.getPixels(), flat.getPixels(), first.byteSize()));
}

TEST(Dds, CubeFacesAreStoredFaceByFaceInTheFile) {
    // A 2x2 cube with two levels: each face's texels hold the face number and level.
    Image cube;
    ASSERT_TRUE(cube.allocate(PixelFormat::R8, 2, 2, 0, 2));
    for (int level = 0; level < 2; level++) {
        // Level 0 takes 24 bytes for the six faces, 4 a face, and level 1 takes 6, 1 a face. The
        // fill value 16 * level + face tells them apart.
        const size_t faceBytes = cube.chainByteSize(level, 1) / 6;
        for (int face = 0; face < 6; face++)
            std::memset(cube.getPixels(level) + face * faceBytes, 16 * level + face, faceBytes);
    }
    const std::string path = scratchPath("faces.dds");
    ASSERT_TRUE(cube.writeDds(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 128u + 6 * 5);
    for (int face = 0; face < 6; face++) {
        // For face 2 this is 2, 2, 2, 2, 18, found at byte 128 + 5 * 2 = 138: the face's large
        // level, then its small one, before the next face begins.
        const Bytes expected = {uint8_t(face), uint8_t(face), uint8_t(face), uint8_t(face), uint8_t(16 + face)};
        EXPECT_EQ(Bytes(file.begin() + 128 + 5 * face, file.begin() + 128 + 5 * face + 5), expected) << face;
    }
}

TEST(Dds, BadFilesAreRefusedWithTheImageLeftEmpty) {
    const Image good = patterned(PixelFormat::RGBA8, 8, 8, 0, true);
    const std::string goodPath = scratchPath("good.dds");
    ASSERT_TRUE(good.writeDds(goodPath.c_str()));
    // Kept whole as the source for the files that are cut or altered; taking off one last byte is
    // enough for a refusal.
    const Bytes whole = readFile(goodPath);

    const DdsPixelFields bgra = {0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    Bytes dx10Unknown = dx10Header(4, 4, 99);
    putBytes(dx10Unknown, Bytes(64));
    // Both layers of 64 bytes are present, so it is the array size of 2 that is refused.
    Bytes dx10Array = dx10Header(4, 4, 28, 3, 0, 2);
    putBytes(dx10Array, Bytes(128));
    Bytes oddBits = ddsHeader(4, 4, {0x40, 0, 12, {0xF00, 0xF0, 0xF, 0}});
    putBytes(oddBits, Bytes(64));
    // A 4x4 image has three levels, 4, 2 and 1, while the header claims four.
    Bytes tooManyLevels = ddsHeader(4, 4, {0x20000, 0, 8, {0xFF, 0, 0, 0}}, 4);
    putBytes(tooManyLevels, Bytes(64));
    // The header claims 65536 * 65536 * 4 bytes, 16 GiB, with only 64 in the file.
    Bytes hugeClaim = ddsHeader(65536, 65536, bgra);
    putBytes(hugeClaim, Bytes(64));
    Bytes farTooWide = ddsHeader(0, 4, bgra);
    // ddsHeader takes the width as an int, so the largest 32-bit value is put in afterwards at
    // bytes 16 to 19, where the width is stored.
    farTooWide[16] = 0xFF, farTooWide[17] = 0xFF, farTooWide[18] = 0xFF, farTooWide[19] = 0xFF;
    putBytes(farTooWide, Bytes(64));
    Bytes badMagic = whole;
    badMagic[3] = 'X';
    // Layouts the reader has no exact reading for, each followed by enough bytes for any reading.
    auto withPixels = [](Bytes header) {
        putBytes(header, Bytes(6 * 1024 + 1024));
        return header;
    };
    const uint32_t facesButOne = 0xFE00 & ~0x8000u;

    const struct {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"magic only", Bytes(whole.begin(), whole.begin() + 4)},
        {"header cut", Bytes(whole.begin(), whole.begin() + 100)},
        {"pixels cut", Bytes(whole.begin(), whole.end() - 1)},
        {"bad magic", badMagic},
        {"unknown DXGI format", dx10Unknown},
        {"texture array", dx10Array},
        {"12-bit pixels", oddBits},
        {"more levels than the size has", tooManyLevels},
        {"size beyond the file", hugeClaim},
        {"width beyond 2^31", farTooWide},
        {"DX10 array size 0", withPixels(dx10Header(4, 4, 28, 3, 0, 0))},
        {"DX10 buffer", withPixels(dx10Header(4, 4, 28, 1))},
        {"DX10 cube map of volumes", withPixels(dx10Header(4, 4, 28, 4, 4))},
        {"DX10 1D texture four rows high", withPixels(dx10Header(4, 4, 28, 2))},
        {"cube map with five faces", withPixels(ddsHeader(4, 4, bgra, 0, facesButOne))},
        {"DX10 code without the FourCC flag", withPixels(ddsHeader(4, 4, {0, Dx10Code, 0, {0, 0, 0, 0}}))},
        {"flags naming no kind of data", withPixels(ddsHeader(4, 4, {0, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}))},
        {"green first masks", withPixels(ddsHeader(4, 4, {0x41, 0, 32, {0xFF00, 0xFF, 0xFF0000, 0xFF000000}}))},
        {"24-bit luminance", withPixels(ddsHeader(4, 4, {0x20000, 0, 24, {0xFF, 0, 0, 0}}))},
        {"colour with luminance", withPixels(ddsHeader(4, 4, {0x20040, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}))},
        {"4-bit palette", withPixels(ddsHeader(4, 4, {0x8, 0, 4, {0, 0, 0, 0}}))},
        {"palette cut", [] {
             // A palette of 256 entries of 4 bytes takes 1024, so 1000 bytes end before it is
             // complete.
             Bytes b = ddsHeader(4, 4, {0x20, 0, 8, {0, 0, 0, 0}});
             putBytes(b, Bytes(1000));
             return b;
         }()},
        {"FourCC flag with no code", withPixels(ddsHeader(4, 4, fourCCFields(0)))},
        {"premultiplied DXT2", withPixels(ddsHeader(4, 4, fourCCFields(0x32545844)))},
        {"A8P8 by number", withPixels(ddsHeader(4, 4, fourCCFields(40)))},
        {"CxV8U8 by number", withPixels(ddsHeader(4, 4, fourCCFields(117)))},
    };
    for (const auto &c : cases) {
        Image image;
        // The image is given pixels first, so the checks below show that a failed read clears it
        // and not just that it was never filled.
        ASSERT_TRUE(image.allocate(PixelFormat::R8, 2, 2, 1, 1));
        EXPECT_FALSE(image.readDds(writeFile("bad.dds", c.bytes).c_str())) << c.name;
        EXPECT_EQ(image.getPixels(), nullptr) << c.name;
        EXPECT_EQ(image.getWidth(), 0) << c.name;
        EXPECT_EQ(image.getFormat(), PixelFormat::NONE) << c.name;
    }
    Image image;
    EXPECT_FALSE(image.readDds(scratchPath("missing.dds").c_str()));
}

TEST(ImageFile, DispatchByExtensionIgnoringCase) {
    const Image image = patterned(PixelFormat::R8, 4, 4, 1, false);
    const std::string path = scratchPath("upper.DdS");
    ASSERT_TRUE(image.writeDds(path.c_str()));
    Image read;
    EXPECT_TRUE(read.readImageFile(path.c_str()));
    // The same bytes under other names: no extension, an unknown one, or one that names another reader.
    const Bytes bytes = readFile(path);
    // A bare dds has no dot and so no extension, and the name with .tga hands DDS bytes to another
    // reader, which has to refuse them.
    for (const char *name : {"texture", "texture.png", "dds", "file.tga"}) {
        ASSERT_TRUE(read.allocate(PixelFormat::R8, 2, 2, 1, 1));
        EXPECT_FALSE(read.readImageFile(writeFile(name, bytes).c_str())) << name;
        EXPECT_EQ(read.getPixels(), nullptr) << name;
    }
    EXPECT_FALSE(read.readImageFile(nullptr));
}
