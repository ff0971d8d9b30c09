#include "images/Image.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A full chain of the given layout with deterministic contents.
Image patterned(PixelFormat format, int w, int h, int d, bool fullChain, unsigned seed = 7) {
    Image image;
    EXPECT_TRUE(image.allocate(format, w, h, d, 1));
    const int levels = fullChain ? image.levelCountForSize() : 1;
    EXPECT_TRUE(image.allocate(format, w, h, d, levels));
    const Bytes fill = pattern(image.byteSize(), seed);
    std::memcpy(image.getPixels(), fill.data(), fill.size());
    return image;
}

// A DDS header with an uncompressed pixel format of the given bit count and masks.
Bytes ddsHeader(int w, int h, uint32_t mipCount, uint32_t fourCC, uint32_t bits, uint32_t rMask, uint32_t bMask,
                uint32_t aMask, uint32_t caps2 = 0, uint32_t depth = 0) {
    Bytes b;
    putText(b, "DDS ");
    put32(b, 124);
    put32(b, 0x1007);
    put32(b, uint32_t(h));
    put32(b, uint32_t(w));
    put32(b, 0);
    put32(b, depth);
    put32(b, mipCount);
    for (int i = 0; i < 11; i++) put32(b, 0);
    put32(b, 32);
    put32(b, fourCC ? 4 : 0x40);
    put32(b, fourCC);
    put32(b, bits);
    put32(b, rMask);
    put32(b, 0xFF00);
    put32(b, bMask);
    put32(b, aMask);
    put32(b, 0x1000);
    put32(b, caps2);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    return b;
}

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
    struct Shape {
        const char *name;
        int w, h, d;
    } shapes[] = {{"2d", 16, 8, 1}, {"cube", 8, 8, 0}, {"volume", 8, 4, 4}, {"row", 5, 1, 1}};
    for (PixelFormat format : formats) {
        for (const Shape &shape : shapes) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", " << shape.name);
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
            EXPECT_TRUE(pixelsOf(read) == pixelsOf(written));
        }
    }
}

TEST(Dds, WrittenHeaderNamesTheFormat) {
    struct Case {
        PixelFormat format;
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
    EXPECT_EQ(field(file, 8), 0x21007u);
    EXPECT_EQ(field(file, 28), 4u);
    EXPECT_EQ(field(file, 108), 0x401008u);
    EXPECT_EQ(field(file, 112), 0xFE00u);
}

TEST(Dds, FormatsWithoutADescriptionWriteNoFile) {
    for (PixelFormat format : {PixelFormat::RGB565, PixelFormat::RGBA4, PixelFormat::RGBE8, PixelFormat::RGB16,
                               PixelFormat::RGB16F, PixelFormat::RGBA8S, PixelFormat::R32I, PixelFormat::D24S8}) {
        const Image image = patterned(format, 4, 4, 1, false);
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
    Bytes file = ddsHeader(2, 1, 0, 0, 24, 0xFF0000, 0xFF, 0);
    putBytes(file, {1, 2, 3, 4, 5, 6});
    Image image;
    ASSERT_TRUE(image.readImageFile(writeFile("WOOD.DDS", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(image.getMipLevelCount(), 1);  // a count field of 0 means one level
    EXPECT_EQ(pixelsOf(image), (Bytes{3, 2, 1, 6, 5, 4}));

    // With the red mask low the bytes are already in order.
    file = ddsHeader(1, 1, 0, 0, 32, 0xFF, 0xFF0000, 0xFF000000);
    putBytes(file, {1, 2, 3, 4});
    ASSERT_TRUE(image.readDds(writeFile("rgba.dds", file).c_str()));
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(pixelsOf(image), (Bytes{1, 2, 3, 4}));
}

TEST(Dds, UncompressedFormatsChosenByBitCountAndMasks) {
    struct Case {
        uint32_t bits, rMask, bMask, aMask;
        PixelFormat format;
    } cases[] = {
        {8, 0xFF, 0, 0, PixelFormat::R8},           {16, 0xF00, 0xF, 0xF000, PixelFormat::RGBA4},
        {16, 0xFF, 0xFF, 0xFF00, PixelFormat::RG8}, {16, 0xF800, 0x1F, 0, PixelFormat::RGB565},
        {16, 0xFFFF, 0, 0, PixelFormat::R16},       {32, 0x3FF00000, 0x3FF, 0xC0000000, PixelFormat::RGB10A2},
    };
    for (const Case &c : cases) {
        Bytes file = ddsHeader(2, 2, 0, 0, c.bits, c.rMask, c.bMask, c.aMask);
        putBytes(file, pattern(4 * c.bits / 8));
        Image image;
        ASSERT_TRUE(image.readDds(writeFile("masks.dds", file).c_str())) << c.bits;
        EXPECT_EQ(image.getFormat(), c.format) << c.bits;
    }
}

TEST(Dds, Dx10FilesNameTheirFormatByDxgiCode) {
    // The DXGI_FORMAT values of the published format list, and the bytes of a 4x4 image in each.
    const struct {
        uint32_t dxgi;
        const char *name;
        PixelFormat format;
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
        {83, "BC5_UNORM", PixelFormat::ATI2N, 16},
    };
    // A 2D texture: DXGI format, resource dimension 3, no flags, array size 1, reserved.
    auto dx10File = [](uint32_t dxgi, const Bytes &pixels) {
        Bytes file = ddsHeader(4, 4, 0, 0x30315844, 0, 0, 0, 0);  // "DX10"
        for (uint32_t word : {dxgi, 3u, 0u, 1u, 0u}) put32(file, word);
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
    // Typeless, sRGB and blue-first neighbours of accepted codes, and a later block format.
    for (uint32_t dxgi : {0u, 1u, 27u, 29u, 72u, 87u, 98u}) {
        Image image;
        EXPECT_FALSE(image.readDds(writeFile("dx10.dds", dx10File(dxgi, Bytes(256))).c_str())) << dxgi;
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
        const size_t faceBytes = cube.chainByteSize(level, 1) / 6;
        for (int face = 0; face < 6; face++)
            std::memset(cube.getPixels(level) + face * faceBytes, 16 * level + face, faceBytes);
    }
    const std::string path = scratchPath("faces.dds");
    ASSERT_TRUE(cube.writeDds(path.c_str()));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 128u + 6 * 5);
    for (int face = 0; face < 6; face++) {
        const Bytes expected = {uint8_t(face), uint8_t(face), uint8_t(face), uint8_t(face), uint8_t(16 + face)};
        EXPECT_EQ(Bytes(file.begin() + 128 + 5 * face, file.begin() + 128 + 5 * face + 5), expected) << face;
    }
}

TEST(Dds, BadFilesAreRefusedWithTheImageLeftEmpty) {
    const Image good = patterned(PixelFormat::RGBA8, 8, 8, 0, true);
    const std::string goodPath = scratchPath("good.dds");
    ASSERT_TRUE(good.writeDds(goodPath.c_str()));
    const Bytes whole = readFile(goodPath);

    Bytes dx10Unknown = ddsHeader(4, 4, 0, 0x30315844, 0, 0, 0, 0);
    putBytes(dx10Unknown, {99, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    putBytes(dx10Unknown, Bytes(64));
    Bytes dx10Array = ddsHeader(4, 4, 0, 0x30315844, 0, 0, 0, 0);
    putBytes(dx10Array, {28, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    putBytes(dx10Array, Bytes(128));
    Bytes oddBits = ddsHeader(4, 4, 0, 0, 12, 0, 0, 0);
    putBytes(oddBits, Bytes(64));
    Bytes tooManyLevels = ddsHeader(4, 4, 4, 0, 8, 0xFF, 0, 0);
    putBytes(tooManyLevels, Bytes(64));
    Bytes hugeClaim = ddsHeader(65536, 65536, 0, 0, 32, 0xFF0000, 0xFF, 0);
    putBytes(hugeClaim, Bytes(64));
    Bytes farTooWide = ddsHeader(0, 4, 0, 0, 32, 0xFF0000, 0xFF, 0);
    farTooWide[16] = 0xFF, farTooWide[17] = 0xFF, farTooWide[18] = 0xFF, farTooWide[19] = 0xFF;
    putBytes(farTooWide, Bytes(64));
    Bytes badMagic = whole;
    badMagic[3] = 'X';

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
    };
    for (const auto &c : cases) {
        Image image;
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
    for (const char *name : {"texture", "texture.png", "dds", "file.tga"}) {
        ASSERT_TRUE(read.allocate(PixelFormat::R8, 2, 2, 1, 1));
        EXPECT_FALSE(read.readImageFile(writeFile(name, bytes).c_str())) << name;
        EXPECT_EQ(read.getPixels(), nullptr) << name;
    }
    EXPECT_FALSE(read.readImageFile(nullptr));
}
