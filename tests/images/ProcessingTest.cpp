/*
 * Checks the operations that rewrite an Image's pixels: building mip levels, unpacking packed
 * formats, converting between formats, reducing to luminance and making normal maps. Most tests
 * load a few hand-picked values, run one operation and compare the stored result with numbers
 * worked out by hand, so rounding and channel order are fixed exactly. Refused operations return
 * false, and several tests also check that the format or level count is unchanged. The last two
 * tests cover the half-float and shared-exponent encoders, which earlier tests also use to write
 * their expected values.
 */
#include "images/Image.h"
#include "tests/images/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Only the pointer is handed on, so values must hold at least w * h pixels of the format. The
// check is EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
template <typename T>
Image imageOf(PixelFormat format, int w, int h, const std::vector<T> &values) {
    Image image;
    EXPECT_TRUE(image.createFromPixels(format, w, h, values.data()));
    return image;
}

// Returns everything stored, all levels, faces and slices in memory order. T has to match the
// format's channel storage, and its size must divide byteSize(), since the copy writes that many
// bytes.
template <typename T>
std::vector<T> valuesOf(const Image &image) {
    std::vector<T> values(image.byteSize() / sizeof(T));
    std::memcpy(values.data(), image.getPixels(), image.byteSize());
    return values;
}

}  // namespace

TEST(MipChain, LevelCountsAndRefusals) {
    Image image;
    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 256, 128, 1, 1));
    std::memset(image.getPixels(), 0, image.byteSize());
    ASSERT_TRUE(image.buildMipChain());
    EXPECT_EQ(image.getMipLevelCount(), 9);
    EXPECT_EQ(image.getWidth(8), 1);
    EXPECT_EQ(image.getHeight(8), 1);

    // One compressed, one 16-bit packed, one shared-exponent and one depth format: none can be
    // averaged channel by channel as stored, and the refusal leaves the single level in place.
    for (PixelFormat format : {PixelFormat::DXT1, PixelFormat::RGB565, PixelFormat::RGBE8, PixelFormat::D16}) {
        ASSERT_TRUE(image.allocate(format, 8, 8, 1, 1));
        EXPECT_FALSE(image.buildMipChain()) << int(format);
        EXPECT_EQ(image.getMipLevelCount(), 1);
    }
    // Sides must be powers of two: 100 fails here, and a depth of 3 fails below although width and
    // height are fine.
    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 100, 100, 1, 1));
    EXPECT_FALSE(image.buildMipChain());
    ASSERT_TRUE(image.allocate(PixelFormat::RGBA8, 64, 64, 3, 1));
    EXPECT_FALSE(image.buildMipChain());
    Image empty;
    EXPECT_FALSE(empty.buildMipChain());
}

TEST(MipChain, BoxFilterPerStorageType) {
    // A 2x1 level: the missing dimension repeats its sample, (10+20+10+20+10+20+10+20) >> 3 = 15.
    Image bytes = imageOf<uint8_t>(PixelFormat::R8, 2, 1, {10, 20});
    ASSERT_TRUE(bytes.buildMipChain());
    EXPECT_EQ(valuesOf<uint8_t>(bytes), (std::vector<uint8_t>{10, 20, 15}));

    // 2x2 of two channels; the 8-bit and 16-bit filters truncate.
    Image words = imageOf<uint16_t>(PixelFormat::RG16, 2, 2, {1, 65535, 2, 65535, 2, 65535, 2, 65534});
    ASSERT_TRUE(words.buildMipChain());
    // The second channel sums to 3 * 65535 + 65534 = 262139, and a quarter of that, 65534.75, is
    // cut to 65534. The sum needs more than 16 bits.
    EXPECT_EQ(valuesOf<uint16_t>(words).back(), 65534);
    // Index 8 is the first channel of level 1, after four pixels of two channels: 1 + 2 + 2 + 2 =
    // 7.
    EXPECT_EQ(valuesOf<uint16_t>(words)[8], 1);  // 7 / 4

    Image floats = imageOf<float>(PixelFormat::R32F, 2, 2, {1.0f, 2.0f, 3.0f, -10.0f});
    ASSERT_TRUE(floats.buildMipChain());
    EXPECT_FLOAT_EQ(valuesOf<float>(floats).back(), -1.0f);

    Image halves = imageOf<uint16_t>(PixelFormat::R16F, 2, 1, {floatToHalf(1.0f), floatToHalf(2.0f)});
    ASSERT_TRUE(halves.buildMipChain());
    EXPECT_EQ(valuesOf<uint16_t>(halves).back(), floatToHalf(1.5f));

    Image signedBytes = imageOf<int8_t>(PixelFormat::R8S, 2, 1, {-100, -50});
    ASSERT_TRUE(signedBytes.buildMipChain());
    EXPECT_EQ(valuesOf<int8_t>(signedBytes).back(), -75);

    // The two samples add up to more than 32 bits hold, and a float near 4000000000 can only step
    // by 256, so the filter needs a wider type to reach the exact middle.
    Image bigIntegers = imageOf<uint32_t>(PixelFormat::R32UI, 2, 1, {4000000000u, 4000000002u});
    ASSERT_TRUE(bigIntegers.buildMipChain());
    EXPECT_EQ(valuesOf<uint32_t>(bigIntegers).back(), 4000000001u);
}

TEST(MipChain, VolumesCubesAndExistingLevels) {
    // A 2x2x2 volume averages all eight texels.
    Image volume;
    ASSERT_TRUE(volume.allocate(PixelFormat::R8, 2, 2, 2, 1));
    // The texels add up to 224, and 224 / 8 = 28. Averaging only the first depth slice would give
    // 12.
    const uint8_t texels[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    std::memcpy(volume.getPixels(), texels, 8);
    ASSERT_TRUE(volume.buildMipChain());
    EXPECT_EQ(volume.getMipLevelCount(), 2);
    EXPECT_EQ(volume.getPixels(1)[0], 28);

    // Each cube face is filtered on its own.
    Image cube;
    ASSERT_TRUE(cube.allocate(PixelFormat::R8, 2, 2, 0, 1));
    // All six faces of a level lie together, four bytes each here, so level 1 starts at byte 24
    // with one byte per face.
    for (int face = 0; face < 6; face++) std::memset(cube.getPixels() + 4 * face, 10 * face, 4);
    ASSERT_TRUE(cube.buildMipChain());
    ASSERT_EQ(cube.byteSize(), 6u * 5);
    for (int face = 0; face < 6; face++) EXPECT_EQ(cube.getPixels(1)[face], 10 * face);

    // Levels already there are recomputed from the first; array slices each get their own chain.
    Image slices;
    ASSERT_TRUE(slices.allocate(PixelFormat::R8, 2, 2, 1, 2, 2));
    // Unlike cube faces, each array slice keeps its whole chain together: four bytes of level 0,
    // then one of level 1. The 99s are stale values that must be replaced.
    const uint8_t stored[10] = {4, 4, 4, 4, 99, 8, 8, 8, 8, 99};
    std::memcpy(slices.getPixels(), stored, 10);
    ASSERT_TRUE(slices.buildMipChain());
    EXPECT_EQ(valuesOf<uint8_t>(slices), (std::vector<uint8_t>{4, 4, 4, 4, 4, 8, 8, 8, 8, 8}));

    Image oneLevelSlices;
    ASSERT_TRUE(oneLevelSlices.allocate(PixelFormat::R8, 2, 1, 1, 1, 2));
    // Adding a level also moves the later slices: the second one's pixels 6 and 8 go from offset 2
    // to offset 3 to make room for the first slice's new level, 3.
    const uint8_t firstLevels[4] = {2, 4, 6, 8};
    std::memcpy(oneLevelSlices.getPixels(), firstLevels, 4);
    ASSERT_TRUE(oneLevelSlices.buildMipChain());
    EXPECT_EQ(valuesOf<uint8_t>(oneLevelSlices), (std::vector<uint8_t>{2, 4, 3, 6, 8, 7}));
}

TEST(PixelUnpacking, PackedFormatsExpand) {
    // The fourth byte is the shared exponent, and each channel is its byte * 2^(exponent - 136):
    // 128 * 2^-7 = 1. An exponent of 0 means black whatever the other bytes hold.
    Image rgbe = imageOf<uint8_t>(PixelFormat::RGBE8, 2, 1, {128, 64, 32, 129, 200, 100, 50, 0});
    ASSERT_TRUE(rgbe.unpackFormat());
    EXPECT_EQ(rgbe.getFormat(), PixelFormat::RGB32F);
    EXPECT_EQ(valuesOf<float>(rgbe), (std::vector<float>{1.0f, 0.5f, 0.25f, 0, 0, 0}));

    // 0x8410 holds red 16, green 32 and blue 16. Scaling truncates: 16 * 255 / 31 gives 131 and 32
    // * 255 / 63 gives 129, where repeating the bits would give 132 and 130.
    Image rgb565 = imageOf<uint16_t>(PixelFormat::RGB565, 2, 1, {0xFFFF, 0x8410});
    ASSERT_TRUE(rgb565.unpackFormat());
    EXPECT_EQ(rgb565.getFormat(), PixelFormat::RGB8);
    EXPECT_EQ(valuesOf<uint8_t>(rgb565), (std::vector<uint8_t>{255, 255, 255, 131, 129, 131}));

    // Alpha sits in the top four bits, then red, green and blue, and each is multiplied by 17:
    // 0x1234 has alpha 1, so 17, and red 2, so 34.
    Image rgba4 = imageOf<uint16_t>(PixelFormat::RGBA4, 2, 1, {0xF000, 0x1234});
    ASSERT_TRUE(rgba4.unpackFormat());
    EXPECT_EQ(rgba4.getFormat(), PixelFormat::RGBA8);
    EXPECT_EQ(valuesOf<uint8_t>(rgba4), (std::vector<uint8_t>{0, 0, 0, 255, 34, 51, 68, 17}));

    // Red is in the lowest bits and alpha in the top two. 512 * 65535 / 1023 is 32799.5, cut to
    // 32799.
    Image rgb10a2 = imageOf<uint32_t>(PixelFormat::RGB10A2, 1, 1, {1023u | 512u << 10 | 0u << 20 | 3u << 30});
    ASSERT_TRUE(rgb10a2.unpackFormat());
    EXPECT_EQ(rgb10a2.getFormat(), PixelFormat::RGBA16);
    EXPECT_EQ(valuesOf<uint16_t>(rgb10a2), (std::vector<uint16_t>{65535, 32799, 0, 65535}));

    Image plain = imageOf<uint8_t>(PixelFormat::RGB8, 1, 1, {1, 2, 3});
    // False also means there was nothing to unpack, so callers must test for a packed format
    // before treating it as a failure.
    EXPECT_FALSE(plain.unpackFormat());
    EXPECT_EQ(plain.getFormat(), PixelFormat::RGB8);
}

TEST(PixelConversion, ChannelsWidenNarrowAndChangeStorage) {
    // A single channel is grey and spreads over red, green and blue, with alpha set to full.
    Image grey = imageOf<uint8_t>(PixelFormat::R8, 2, 1, {255, 128});
    ASSERT_TRUE(grey.convertFormat(PixelFormat::RGBA8));
    EXPECT_EQ(valuesOf<uint8_t>(grey), (std::vector<uint8_t>{255, 255, 255, 255, 128, 128, 128, 255}));

    // One-channel destinations take 0.3 R + 0.59 G + 0.11 B.
    Image red = imageOf<uint8_t>(PixelFormat::RGB8, 1, 1, {255, 0, 0});
    ASSERT_TRUE(red.convertFormat(PixelFormat::R8));
    EXPECT_EQ(valuesOf<uint8_t>(red), (std::vector<uint8_t>{77}));

    Image colour = imageOf<uint8_t>(PixelFormat::RGB8, 2, 1, {1, 2, 3, 250, 251, 252});
    ASSERT_TRUE(colour.convertFormat(PixelFormat::RGBA8));
    EXPECT_EQ(valuesOf<uint8_t>(colour), (std::vector<uint8_t>{1, 2, 3, 255, 250, 251, 252, 255}));

    // Two channels are not treated as grey: the missing blue becomes 0 and the missing alpha 1,
    // which is 0x3C00 as a half.
    Image wide = imageOf<uint16_t>(PixelFormat::RG16, 1, 1, {65535, 0});
    ASSERT_TRUE(wide.convertFormat(PixelFormat::RGBA16F));
    EXPECT_EQ(valuesOf<uint16_t>(wide), (std::vector<uint16_t>{0x3C00, 0, 0, 0x3C00}));

    Image floats = imageOf<float>(PixelFormat::RGB32F, 2, 1, {2.0f, -1.0f, 0.5f, 1.0f, 1.0f, 1.0f});
    Image clamped = imageOf<float>(PixelFormat::RGB32F, 2, 1, {2.0f, -1.0f, 0.5f, 1.0f, 1.0f, 1.0f});
    // Floats are clamped to 0..1 before scaling, then rounded: 0.5 * 255 = 127.5 becomes 128.
    ASSERT_TRUE(clamped.convertFormat(PixelFormat::RGB8));
    EXPECT_EQ(valuesOf<uint8_t>(clamped), (std::vector<uint8_t>{255, 0, 128, 255, 255, 255}));
    ASSERT_TRUE(floats.convertFormat(PixelFormat::RGB9E5));
    EXPECT_EQ(valuesOf<uint32_t>(floats)[1], packRGB9E5(1, 1, 1));

    // Signed bytes scale by 127, so -1 gives -127 and -128 isn't used; 0.5 * 127 = 63.5 rounds to
    // 64.
    Image toSigned = imageOf<float>(PixelFormat::RG32F, 1, 1, {-1.0f, 0.5f});
    ASSERT_TRUE(toSigned.convertFormat(PixelFormat::RG8S));
    EXPECT_EQ(valuesOf<int8_t>(toSigned), (std::vector<int8_t>{-127, 64}));

    // RGBE8 is packed too, but convertFormat accepts it as a source directly, unlike RGB565 below,
    // which is refused and keeps its format.
    Image rgbe = imageOf<uint8_t>(PixelFormat::RGBE8, 1, 1, {128, 64, 32, 129});
    ASSERT_TRUE(rgbe.convertFormat(PixelFormat::RGBA32F));
    EXPECT_EQ(valuesOf<float>(rgbe), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));

    Image same = imageOf<uint8_t>(PixelFormat::RGB8, 1, 1, {1, 2, 3});
    // Converting to the format already held counts as success.
    EXPECT_TRUE(same.convertFormat(PixelFormat::RGB8));
    EXPECT_FALSE(same.convertFormat(PixelFormat::RGB565));
    EXPECT_FALSE(same.convertFormat(PixelFormat::DXT1));
    Image packed = imageOf<uint16_t>(PixelFormat::RGB565, 1, 1, {0});
    EXPECT_FALSE(packed.convertFormat(PixelFormat::RGBA8));
    EXPECT_EQ(packed.getFormat(), PixelFormat::RGB565);
}

TEST(PixelConversion, Luminance) {
    Image bytes = imageOf<uint8_t>(PixelFormat::RGBA8, 2, 1, {255, 0, 0, 9, 10, 200, 30, 9});
    ASSERT_TRUE(bytes.toLuminance());
    EXPECT_EQ(bytes.getFormat(), PixelFormat::R8);
    // The weights 77, 151 and 28 add up to 256, so the shift by 8 divides by their sum, and 128
    // rounds to nearest: 31938 >> 8 = 124. The alpha of 9 plays no part.
    EXPECT_EQ(valuesOf<uint8_t>(bytes), (std::vector<uint8_t>{77, (77 * 10 + 151 * 200 + 28 * 30 + 128) >> 8}));

    // White must stay exactly 65535: the weights may not lose anything, nor the rounding spill
    // over.
    Image words = imageOf<uint16_t>(PixelFormat::RGB16, 1, 1, {65535, 65535, 65535});
    ASSERT_TRUE(words.toLuminance());
    EXPECT_EQ(words.getFormat(), PixelFormat::R16);
    EXPECT_EQ(valuesOf<uint16_t>(words), (std::vector<uint16_t>{65535}));

    for (PixelFormat format : {PixelFormat::RG8, PixelFormat::RGB32F, PixelFormat::RGB565, PixelFormat::RGBA8S}) {
        Image image;
        ASSERT_TRUE(image.allocate(format, 1, 1, 1, 1));
        EXPECT_FALSE(image.toLuminance()) << int(format);
    }
}

TEST(NormalMap, FlatSlopedAndRefused) {
    // A flat map points straight up at every level, with the height kept in alpha.
    Image flat;
    ASSERT_TRUE(flat.allocate(PixelFormat::R8, 8, 4, 1, 1));
    // The heights are set before the chain is built, so the smaller levels also hold 77 and every
    // level must come out flat.
    std::memset(flat.getPixels(), 77, flat.byteSize());
    ASSERT_TRUE(flat.buildMipChain());
    ASSERT_TRUE(flat.heightToNormalMap());
    EXPECT_EQ(flat.getFormat(), PixelFormat::RGBA8S);
    ASSERT_EQ(flat.byteSize(), 4u * (32 + 8 + 2 + 1));
    for (size_t i = 0; i < flat.byteSize(); i += 4)
        ASSERT_EQ(Bytes(flat.getPixels() + i, flat.getPixels() + i + 4), (Bytes{0, 0, 127, 77})) << i;

    // A ramp rising to the right (wrapping at the edge) tilts normals towards -x: the left taps of the
    // x kernel are positive. On the middle column sx = 16 * (1*2 + 2*3 - 2*5 - 1*6) = -128.
    Image ramp;
    ASSERT_TRUE(ramp.allocate(PixelFormat::R8, 8, 1, 1, 1));
    for (int x = 0; x < 8; x++) ramp.getPixels()[x] = uint8_t(x);
    ASSERT_TRUE(ramp.heightToNormalMap());
    const float nx = -128 * 8.169935e-05f, z = 128.0f / 8;
    const float s = 1.0f / std::sqrt(nx * nx + z * z);
    // Column 4 of the only row, at four bytes per pixel. The bytes are read as signed because the
    // result is RGBA8S.
    const signed char *pixel = reinterpret_cast<const signed char *>(ramp.getPixels()) + 4 * 4;
    EXPECT_EQ(pixel[0], int(nx * s * 127.5f));
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], int(z * s * 127.5f));
    EXPECT_EQ(pixel[3], 4);

    // Colour maps become grey first; volumes, cubes, arrays and other formats are refused.
    Image colour = imageOf<uint8_t>(PixelFormat::RGB8, 1, 1, {255, 0, 0});
    ASSERT_TRUE(colour.heightToNormalMap());
    EXPECT_EQ(colour.getPixels()[3], 77);
    struct Refused {
        PixelFormat format;
        int d, slices;
    } refused[] = {{PixelFormat::R8, 2, 1}, {PixelFormat::R8, 0, 1}, {PixelFormat::R8, 1, 2}, {PixelFormat::R16, 1, 1}};
    // The format is compared afterwards because a refusal must come before any conversion to grey
    // or RGBA8S.
    for (const Refused &r : refused) {
        Image image;
        ASSERT_TRUE(image.allocate(r.format, 4, 4, r.d, 1, r.slices));
        EXPECT_FALSE(image.heightToNormalMap());
        EXPECT_EQ(image.getFormat(), r.format);
    }
}

TEST(HalfFloat, RoundingAndSpecialValues) {
    // 65504 is the largest finite half and the next step would be 65536, so 65520, half way, goes
    // to infinity while 65519 rounds back down. Values too small for a half become zero but keep
    // their sign.
    struct Case {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},         {-2.0f, 0xC000},           {65504.0f, 0x7BFF},   {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},     {1e10f, 0x7C00},           {-1e10f, 0xFC00},     {1e-15f, 0x0000},
        {-1e-15f, 0x8000},      {0.0f, 0x0000},            {-0.0f, 0x8000},      {6.1035156e-05f, 0x0400},
        {5.9604645e-08f, 0x0001},  // smallest subnormal
        {2.9802322e-08f, 0x0001},  // exactly half of it: ties away from zero
        {2.9802320e-08f, 0x0000},
        {1.0f + 1.0f / 2048, 0x3C01},  // half way between 1 and the next half: away from zero
        {1.0f + 1.0f / 4096, 0x3C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const Case &c : cases) EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
    const uint16_t nan = floatToHalf(std::numeric_limits<float>::quiet_NaN());
    // A NaN needs all exponent bits set and a mantissa that isn't 0, or it would read as infinity.
    // Which mantissa bits are set is left open.
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x3FF, 0);

    // Every finite half converts to a float and back unchanged.
    for (uint32_t h = 0; h < 0x10000; h++) {
        // An exponent of all ones means infinity or NaN, and a NaN's bits needn't survive the
        // round trip.
        if ((h & 0x7C00) == 0x7C00) continue;
        ASSERT_EQ(floatToHalf(halfToFloat(uint16_t(h))), h) << std::hex << h;
    }
    EXPECT_EQ(halfToFloat(0x0001), 5.9604645e-08f);
    EXPECT_EQ(halfToFloat(0x8000), 0.0f);
    // -0.0f compares equal to 0.0f, so the line above can't see the sign.
    EXPECT_TRUE(std::signbit(halfToFloat(0x8000)));
    EXPECT_TRUE(std::isinf(halfToFloat(0xFC00)));
    EXPECT_TRUE(std::isnan(halfToFloat(0x7E01)));
}

TEST(SharedExponent, PackRGB9E5) {
    const uint32_t one = packRGB9E5(1, 1, 1);
    // Three 9-bit mantissas from the lowest bits up, then a 5-bit exponent. A channel is mantissa
    // * 2^(exponent - 24), so 1 is 256 * 2^-8.
    EXPECT_EQ(one & 511, 256u);
    EXPECT_EQ((one >> 9) & 511, 256u);
    EXPECT_EQ((one >> 18) & 511, 256u);
    EXPECT_EQ(one >> 27, 16u);
    EXPECT_EQ(packRGB9E5(1, 0.5f, 0), 256u | 128u << 9 | 16u << 27);
    EXPECT_EQ(packRGB9E5(1e-6f, 0, 0), 0u);
    // Red is clamped to the largest value, 511 * 2^7 = 65408. At that shared exponent one step is
    // 128, so green's 128 becomes a mantissa of 1.
    EXPECT_EQ(packRGB9E5(1e6f, 128.0f, 0), 511u | 1u << 9 | 31u << 27);
    EXPECT_EQ(packRGB9E5(-5.0f, 1, 1), packRGB9E5(0, 1, 1));  // no negatives in the format
}
