/*
 * Checks how collectSubresources describes an image's memory for upload: one entry per level of
 * each face of each array slice, with a pointer into the image's own pixels and its row and slice
 * pitches. Expected values are worked out by hand from block or texel sizes, so the tests don't
 * repeat the code they check.
 */
#include "images/Image.h"
#include "renderer/TextureSubresources.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureSubresources, CompressedChainPitches) {
    Image image;
    ASSERT_TRUE(image.allocate(PixelFormat::DXT1, 16, 16, 1, 5));
    Array<SubresourceData> entries;
    ASSERT_TRUE(collectSubresources(image, entries));
    ASSERT_EQ(entries.getCount(), 5u);
    // DXT1 stores 4x4 texels in 8 bytes: 16 texels make 4 blocks, so 32 bytes a row and 4 block
    // rows give 128. The 2x2 and 1x1 levels still take a whole block.
    const uint32_t rowPitches[5] = {32, 16, 8, 8, 8}, slicePitches[5] = {128, 32, 8, 8, 8};
    for (unsigned level = 0; level < 5; level++) {
        EXPECT_EQ(entries[level].rowPitch, rowPitches[level]) << level;
        EXPECT_EQ(entries[level].slicePitch, slicePitches[level]) << level;
        EXPECT_EQ(entries[level].data, image.getPixels(int(level))) << level;
    }
}

TEST(TextureSubresources, ArraySlicesThenFacesThenLevels) {
    // Two cube maps of 4x4 RGBA8 with 2 levels: a level holds its six faces one after the other.
    Image image;
    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 4, 4, 0, 2, 2));
    Array<SubresourceData> entries;
    ASSERT_TRUE(collectSubresources(image, entries));
    ASSERT_EQ(entries.getCount(), 2u * 6 * 2);
    const size_t sliceBytes = (4 * 4 + 2 * 2) * 4 * 6, level0Bytes = 4 * 4 * 4 * 6;
    for (unsigned slice = 0; slice < 2; slice++)
        for (unsigned face = 0; face < 6; face++)
            for (unsigned level = 0; level < 2; level++) {
                // Slice 1, face 2, level 1 is entry (6 + 2) * 2 + 1 = 17, at byte 480 + 384 + 2 *
                // 16 = 896.
                const SubresourceData &entry = entries[(slice * 6 + face) * 2 + level];
                size_t faceBytes = level == 0 ? 64 : 16;
                EXPECT_EQ(entry.rowPitch, level == 0 ? 16u : 8u);
                EXPECT_EQ(entry.slicePitch, faceBytes);
                EXPECT_EQ(static_cast<const unsigned char *>(entry.data) - image.getPixels(),
                          std::ptrdiff_t(slice * sliceBytes + (level ? level0Bytes : 0) + face * faceBytes))
                    << slice << " " << face << " " << level;
            }

    // The array still holds 24 entries here, so a failed call must also clear it.
    Image empty;
    EXPECT_FALSE(collectSubresources(empty, entries));
    EXPECT_EQ(entries.getCount(), 0u);
}

}  // namespace
