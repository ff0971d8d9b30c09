// The evaluation's picture arithmetic on tiny pictures with figures worked out by hand: error sums,
// PSNR and mean absolute error, the difference mask, and the box filter in linear light.
#include "images/BoxFilter.h"
#include "images/ImageComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Image rgb8(int width, int height, const std::vector<uint8_t> &values) {
    Image image;
    EXPECT_EQ(values.size(), size_t(width * height * 3));
    EXPECT_TRUE(image.createFromPixels(PixelFormat::RGB8, width, height, values.data()));
    return image;
}

std::vector<uint8_t> valuesOf(const Image &image) {
    return std::vector<uint8_t>(image.getPixels(), image.getPixels() + image.byteSize());
}

TEST(ImageError, EqualPicturesHaveNoErrorAndAnInfinitePsnr) {
    const Image a = rgb8(2, 1, {10, 20, 30, 40, 50, 60});
    const Image b = rgb8(2, 1, {10, 20, 30, 40, 50, 60});
    ErrorSums sums;
    ASSERT_TRUE(addImageError(a, b, nullptr, sums));
    EXPECT_EQ(sums.values, 6u);
    EXPECT_EQ(meanAbsoluteError(sums), 0);
    EXPECT_TRUE(std::isinf(peakSignalToNoise(sums)) && peakSignalToNoise(sums) > 0);
}

TEST(ImageError, KnownDifferencesOverTheWholePictureAndUnderAMask) {
    // One channel of the second pixel is off by 255: 6 values, absolute sum 255, squared sum 255².
    const Image image = rgb8(2, 1, {10, 20, 30, 0, 0, 0});
    const Image reference = rgb8(2, 1, {10, 20, 30, 255, 0, 0});
    ErrorSums whole;
    ASSERT_TRUE(addImageError(image, reference, nullptr, whole));
    EXPECT_DOUBLE_EQ(meanAbsoluteError(whole), 42.5);
    EXPECT_NEAR(peakSignalToNoise(whole), 10 * std::log10(6.0), 1e-12);

    Array<uint8_t> mask;
    mask.add(0);
    mask.add(1);
    ErrorSums masked;
    ASSERT_TRUE(addImageError(image, reference, &mask, masked));
    EXPECT_EQ(masked.values, 3u);
    EXPECT_DOUBLE_EQ(meanAbsoluteError(masked), 85);
    EXPECT_NEAR(peakSignalToNoise(masked), 10 * std::log10(3.0), 1e-12);

    // Pooling adds the sums, not the ratios: whole + masked is 9 values with two errors of 255.
    addErrorSums(whole, masked);
    EXPECT_DOUBLE_EQ(meanAbsoluteError(whole), 510.0 / 9);
    EXPECT_NEAR(peakSignalToNoise(whole), 10 * std::log10(4.5), 1e-12);

    // A mask that picks nothing compares nothing: no figure at all rather than a perfect one.
    mask[1] = 0;
    ErrorSums none;
    ASSERT_TRUE(addImageError(image, reference, &mask, none));
    EXPECT_TRUE(std::isnan(meanAbsoluteError(none)));
    EXPECT_TRUE(std::isnan(peakSignalToNoise(none)));
}

TEST(ImageError, MismatchedPicturesAndMasksAreRefused) {
    const Image small = rgb8(1, 1, {1, 2, 3});
    const Image wide = rgb8(2, 1, {1, 2, 3, 4, 5, 6});
    Image rgba;
    ASSERT_TRUE(rgba.allocate(PixelFormat::RGBA8, 1, 1, 1, 1));
    Array<uint8_t> mask;
    mask.add(1);
    ErrorSums sums;
    EXPECT_FALSE(addImageError(small, wide, nullptr, sums));
    EXPECT_FALSE(addImageError(rgba, rgba, nullptr, sums));
    EXPECT_FALSE(addImageError(wide, wide, &mask, sums));
    EXPECT_EQ(sums.values, 0u);
    EXPECT_EQ(markDifferences(small, wide, 2, mask), -1);
    EXPECT_EQ(mask.getCount(), 0u);
}

TEST(ImageError, TheMaskMarksPixelsWithAnyChannelBeyondTheThreshold) {
    // Differences: none, 2 in red (at the threshold), 3 in blue, 200 in green.
    const Image image = rgb8(4, 1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    const Image reference = rgb8(4, 1, {9, 9, 9, 11, 9, 9, 9, 9, 6, 9, 209, 9});
    Array<uint8_t> mask;
    EXPECT_EQ(markDifferences(image, reference, 2, mask), 2);
    ASSERT_EQ(mask.getCount(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(mask.begin(), mask.end()), (std::vector<uint8_t>{0, 0, 1, 1}));
}

TEST(BoxFilter, BlocksAreAveragedInLinearLight) {
    // Half black, half white is half the light: sRGB 188, not the 128 of averaging the codes. One
    // white sample of 16 is 1/16 of the light: 71.
    Image half = rgb8(2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0});
    Image result;
    ASSERT_TRUE(boxFilterSrgb(half, 2, result));
    EXPECT_EQ(result.getWidth(), 1);
    EXPECT_EQ(result.getHeight(), 1);
    EXPECT_EQ(valuesOf(result), (std::vector<uint8_t>{188, 188, 188}));

    std::vector<uint8_t> sixteen(4 * 4 * 3, 0);
    sixteen[5 * 3 + 1] = 255;  // green of pixel (1, 1)
    ASSERT_TRUE(boxFilterSrgb(rgb8(4, 4, sixteen), 4, result));
    EXPECT_EQ(valuesOf(result), (std::vector<uint8_t>{0, 71, 0}));
}

TEST(BoxFilter, UniformBlocksKeepEveryCodeAndBlocksStayApart) {
    // 256 blocks of 2 × 2, each one code in all channels, side by side: every code survives the
    // trip to linear light and back, and no block leaks into its neighbour.
    std::vector<uint8_t> values(512 * 2 * 3);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 512; x++)
            for (int c = 0; c < 3; c++) values[(y * 512 + x) * 3 + c] = uint8_t(x / 2);
    Image result;
    ASSERT_TRUE(boxFilterSrgb(rgb8(512, 2, values), 2, result));
    ASSERT_EQ(result.getWidth(), 256);
    ASSERT_EQ(result.getHeight(), 1);
    for (int x = 0; x < 256; x++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(result.getPixels()[x * 3 + c], x) << "code " << x;

    // Factor 1 is a copy.
    const Image picture = rgb8(2, 1, {1, 2, 3, 250, 251, 252});
    ASSERT_TRUE(boxFilterSrgb(picture, 1, result));
    EXPECT_EQ(valuesOf(result), valuesOf(picture));
}

TEST(BoxFilter, SizesThatAreNotMultiplesAndOtherFormatsAreRefused) {
    Image result;
    EXPECT_FALSE(boxFilterSrgb(rgb8(3, 2, std::vector<uint8_t>(18)), 2, result));
    EXPECT_FALSE(boxFilterSrgb(rgb8(2, 2, std::vector<uint8_t>(12)), 0, result));
    Image rgba;
    ASSERT_TRUE(rgba.allocate(PixelFormat::RGBA8, 2, 2, 1, 1));
    EXPECT_FALSE(boxFilterSrgb(rgba, 2, result));
    EXPECT_EQ(result.getPixels(), nullptr);
}

}  // namespace
