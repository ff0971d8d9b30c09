/*
 * Checks the properties of pixel formats, then the memory layout that Image builds from them. The
 * first two tests compare the free functions on PixelFormat with expected values. The others
 * allocate or fill an Image and compare its sizes, level counts and offsets with sums worked out
 * by hand, so a change to the rounding or order of levels shows up here. A depth of 0 stands for a
 * cube map with six faces.
 */
#include "images/Image.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PixelFormat, TableValuesAndClasses) {
    struct Row {
        PixelFormat format;
        int channels, pixelBytes, blockBytes;
        bool compressed, plain, floatClass, packed, depth;
    };
    // A format is measured either by pixel or by block, so at least one of the two sizes is 0. The
    // float class is wider than its name: the integer format RGBA32UI belongs to it. The last row
    // casts the number 99, which must get the same answers as NONE.
    const Row rows[] = {
        {PixelFormat::NONE, 0, 0, 0, false, false, false, false, false},
        {PixelFormat::RGB8, 3, 3, 0, false, true, false, false, false},
        {PixelFormat::RGBA16, 4, 8, 0, false, true, false, false, false},
        {PixelFormat::R16F, 1, 2, 0, false, true, true, false, false},
        {PixelFormat::RGB32F, 3, 12, 0, false, true, true, false, false},
        {PixelFormat::RGBA32UI, 4, 16, 0, false, true, true, false, false},
        {PixelFormat::RGBE8, 3, 4, 0, false, false, true, true, false},
        {PixelFormat::RG11B10F, 3, 4, 0, false, false, true, true, false},
        {PixelFormat::RGB565, 3, 2, 0, false, false, false, true, false},
        {PixelFormat::RGB10A2, 4, 4, 0, false, false, false, true, false},
        {PixelFormat::D24S8, 2, 4, 0, false, false, false, false, true},
        {PixelFormat::D32F, 1, 4, 0, false, false, true, false, true},
        {PixelFormat::DXT1, 3, 0, 8, true, false, false, false, false},
        {PixelFormat::DXT5, 4, 0, 16, true, false, false, false, false},
        {PixelFormat::ATI1N, 1, 0, 8, true, false, false, false, false},
        {PixelFormat::ATI2N, 2, 0, 16, true, false, false, false, false},
        {PixelFormat::ATI1NS, 1, 0, 8, true, false, false, false, false},
        {PixelFormat::ATI2NS, 2, 0, 16, true, false, false, false, false},
        {PixelFormat(99), 0, 0, 0, false, false, false, false, false},
    };
    for (const Row &r : rows) {
        // Puts the format's number into each failure message, as the values compared below don't
        // tell which row they came from.
        SCOPED_TRACE(int(r.format));
        EXPECT_EQ(channelCount(r.format), r.channels);
        EXPECT_EQ(bytesPerPixel(r.format), r.pixelBytes);
        EXPECT_EQ(bytesPerBlock(r.format), r.blockBytes);
        EXPECT_EQ(isCompressedFormat(r.format), r.compressed);
        EXPECT_EQ(isPlainFormat(r.format), r.plain);
        EXPECT_EQ(inFloatClass(r.format), r.floatClass);
        EXPECT_EQ(isPackedFormat(r.format), r.packed);
        EXPECT_EQ(isDepthFormat(r.format), r.depth);
    }
}

TEST(PixelFormat, NamesIgnoreCaseAndUnnamedFormatsGiveNone) {
    EXPECT_EQ(formatFromName("rgba16f"), PixelFormat::RGBA16F);
    EXPECT_EQ(formatFromName("Ati2N"), PixelFormat::ATI2N);
    EXPECT_EQ(formatFromName("RGBE8"), PixelFormat::RGBE8);
    // R8S, ATI1NS and RGB9E5 exist as formats but can't be looked up by name, so they give NONE
    // just like an empty or null string.
    EXPECT_EQ(formatFromName("R8S"), PixelFormat::NONE);
    EXPECT_EQ(formatFromName("ATI1NS"), PixelFormat::NONE);
    EXPECT_EQ(formatFromName("RGB9E5"), PixelFormat::NONE);
    EXPECT_EQ(formatFromName(""), PixelFormat::NONE);
    EXPECT_EQ(formatFromName(nullptr), PixelFormat::NONE);
}

TEST(ImageLayout, ChainByteSizes) {
    Image image;
    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 256, 256, 1, 9));
    EXPECT_EQ(image.chainByteSize(0, 9), 4u * (65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4 + 1));
    EXPECT_EQ(image.chainByteSize(0, 9), 349524u);
    EXPECT_EQ(image.chainByteSize(8, 1), 4u);  // the last level alone
    // The third argument measures the same dimensions in another format, here one byte per pixel
    // instead of four.
    EXPECT_EQ(image.chainByteSize(0, 2, PixelFormat::R8), 65536u + 16384u);
    // Level 1 follows level 0 directly, and that takes 256 * 256 * 4 bytes.
    EXPECT_EQ(image.getPixels(1) - image.getPixels(), 262144);

    // Compressed levels take whole 4x4 blocks with each side rounded up, so 4x1 fills one 8-byte
    // block and 1x1 still needs a full 16-byte one.
    ASSERT_TRUE(image.allocate(PixelFormat::DXT1, 4, 1, 1, 1));
    EXPECT_EQ(image.chainByteSize(0, 1), 8u);
    ASSERT_TRUE(image.allocate(PixelFormat::DXT5, 1, 1, 1, 1));
    EXPECT_EQ(image.chainByteSize(0, 1), 16u);
    ASSERT_TRUE(image.allocate(PixelFormat::DXT1, 20, 12, 1, 5));
    // 5x3, 3x2, 2x1, 1x1 and 1x1 blocks: levels 20x12, 10x6, 5x3, 2x1, 1x1.
    EXPECT_EQ(image.chainByteSize(0, 5), 8u * (15 + 6 + 2 + 1 + 1));

    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 64, 64, 0, 1));
    EXPECT_TRUE(image.isCube());
    EXPECT_EQ(image.chainByteSize(0, 1), 6u * 16384);
    // Only one level is allocated, yet two are counted: the sum follows from the dimensions, not
    // from the levels stored.
    EXPECT_EQ(image.chainPixelCount(2), 6u * (4096 + 1024));

    // Asking for more levels than the chain has stops after the 1x1x1 level.
    ASSERT_TRUE(image.allocate(PixelFormat::R8, 8, 8, 1, 1));
    EXPECT_EQ(image.chainByteSize(0, 20), 85u);
    EXPECT_EQ(image.chainPixelCount(20), 85u);

    // Depth halves along with width and height, and a side that reaches 1 stays there: 8x4x16,
    // 4x2x8, 2x1x4, 1x1x2, 1x1x1.
    ASSERT_TRUE(image.allocate(PixelFormat::R16, 8, 4, 16, 5));
    EXPECT_EQ(image.chainByteSize(0, 5), 2u * (8 * 4 * 16 + 4 * 2 * 8 + 2 * 1 * 4 + 1 * 1 * 2 + 1));
}

TEST(ImageLayout, LevelCountForSize) {
    // The longest side decides, halved and rounded down until it is 1: 640, 320, 160, 80, 40, 20,
    // 10, 5, 2, 1 makes 10 levels. Depth counts too, so 8x8x32 has 6.
    struct Case {
        int w, h, d, levels;
    } cases[] = {{256, 256, 1, 9}, {640, 480, 1, 10}, {1, 1, 1, 1}, {4, 64, 0, 7}, {8, 8, 32, 6}};
    for (const Case &c : cases) {
        Image image;
        ASSERT_TRUE(image.allocate(PixelFormat::R8, c.w, c.h, c.d, 1));
        EXPECT_EQ(image.levelCountForSize(), c.levels) << c.w << "x" << c.h << "x" << c.d;
    }
}

TEST(ImageLayout, AllocateRefusesLayoutsOutOfBoundsAndLeavesTheImageEmpty) {
    struct Case {
        PixelFormat format;
        int w, h, d, levels, slices;
    } cases[] = {
        {PixelFormat::NONE, 4, 4, 1, 1, 1},        {PixelFormat::RGBA8, 0, 4, 1, 1, 1},
        {PixelFormat::RGBA8, 4, -1, 1, 1, 1},      {PixelFormat::RGBA8, 4, 4, -2, 1, 1},
        {PixelFormat::RGBA8, 4, 4, 1, 0, 1},       {PixelFormat::RGBA8, 4, 4, 1, 4, 1},  // a 4x4 chain has 3 levels
        {PixelFormat::RGBA8, 4, 4, 1, 1, 0},       {PixelFormat::RGBA8, 65537, 1, 1, 1, 1},
        {PixelFormat::RGBA32F, 16384, 16384, 1, 1, 1},  // 4 GiB
        {PixelFormat::RGBA8, 8192, 8192, 8, 1, 1}, {PixelFormat::RGBA8, 4096, 4096, 1, 1, 4096},
        {PixelFormat(77), 4, 4, 1, 1, 1},
    };
    for (const Case &c : cases) {
        Image image;
        // Starts from a valid image, so that the checks below show a refused allocate dropping the
        // old pixels, not just failing to add new ones.
        ASSERT_TRUE(image.allocate(PixelFormat::R8, 2, 2, 1, 1));
        EXPECT_FALSE(image.allocate(c.format, c.w, c.h, c.d, c.levels, c.slices)) << c.w << "x" << c.h;
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_EQ(image.getFormat(), PixelFormat::NONE);
        EXPECT_EQ(image.getMipLevelCount(), 0);
    }
}

TEST(ImageLayout, CreateFromPixelsCopiesOneLevel) {
    std::vector<unsigned char> mark(16 * 16);
    // The 256 values run from 0 to 255 without repeating, so a shifted or shortened copy can't
    // compare equal.
    for (size_t i = 0; i < mark.size(); i++) mark[i] = uint8_t(i);
    Image image;
    ASSERT_TRUE(image.createFromPixels(PixelFormat::R8, 16, 16, mark.data()));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getDepth(), 1);
    EXPECT_EQ(image.getMipLevelCount(), 1);
    EXPECT_EQ(image.getArraySize(), 1);
    EXPECT_EQ(image.getExtraDataSize(), 0);
    EXPECT_EQ(std::vector<unsigned char>(image.getPixels(), image.getPixels() + 256), mark);

    Image moved = std::move(image);
    // Image's move has to clear its source, so that two objects don't hold the same pixels.
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(moved.getPixels()[255], 255);
}
