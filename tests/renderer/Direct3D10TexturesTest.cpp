// Textures from images and image files, sampled back on the device.
#include "TexturePixelTest.h"

#include "images/Image.h"
#include "renderer/TextureFormats.h"
#include "tests/images/DdsFiles.h"

#include <cstring>

namespace {

// 565 colours that expand to exact 8-bit values, and the RGBA8 texels they decode to.
struct BlockColor {
    // Red sits in the top five bits, green in the middle six, blue in the low five. The texel has
    // red in its lowest byte, so red565 pairs 0xF800 with a texel whose low byte is 255.
    uint16_t packed;
    uint32_t texel;
};
const BlockColor red565{0xF800, rgba(255, 0, 0)}, green565{0x07E0, rgba(0, 255, 0)}, blue565{0x001F, rgba(0, 0, 255)},
    white565{0xFFFF, rgba(255, 255, 255)}, magenta565{0xF81F, rgba(255, 0, 255)};

// A DXT1 block of one colour: colour 0 and every index 0.
void writeBlock(unsigned char *block, uint16_t color) {
    // Zeroing the block first sets colour 1 and all sixteen two-bit indices to 0. Index 0 selects
    // colour 0 in both DXT1 modes, so the order of the two colours doesn't matter. The colour is
    // stored low byte first: 0xF800 becomes 00 F8.
    std::memset(block, 0, 8);
    block[0] = uint8_t(color);
    block[1] = uint8_t(color >> 8);
}

void fillTexels(Image &image, const std::vector<uint32_t> &texels) {
    // A failed ASSERT here leaves only this helper, before the memcpy can overrun; the calling
    // test goes on.
    ASSERT_EQ(image.byteSize(), texels.size() * 4);
    std::memcpy(image.getPixels(), texels.data(), image.byteSize());
}

class TexturesTest : public TexturePixelTest {
protected:
    // Makes a texture of the image the way the program does: through a DDS file.
    int textureThroughFile(const Image &image, bool useMipMaps, const char *name) {
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. The file is removed as soon as it is loaded, so a test can use the same
        // name twice.
        std::string path = tempPath(name);
        EXPECT_TRUE(image.writeDds(path.c_str()));
        int texture = renderer->addTextureFromFile(path.c_str(), useMipMaps, -1, 0);
        std::remove(path.c_str());
        return texture;
    }
    TextureShape shapeOf(int texture) {
        // A null resource yields a default shape instead of being dereferenced. The cast is
        // unchecked and relies on the resource being a Texture.
        Resource *resource = renderer->getTextureResource(texture);
        return resource ? static_cast<Texture *>(resource)->shape() : TextureShape{};
    }
};

TEST_F(TexturesTest, RgbFileBecomesAnRgbaTextureWithTheSourceTexels) {
    Image image;
    // Rows are tightly packed, 6 bytes each. The last texel has three different channel values, so
    // swapped channels would show as well as swapped texels.
    const unsigned char rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    ASSERT_TRUE(image.createFromPixels(PixelFormat::RGB8, 2, 2, rgb));
    int texture = textureThroughFile(image, false, "rgb.dds");
    ASSERT_GE(texture, 0);
    // The index is usable as unsigned only because the ASSERT above has ruled out -1.
    EXPECT_EQ(renderer->textures[unsigned(texture)].shaderViewFormat, uint32_t(FormatR8G8B8A8Unorm));
    // SV_Position lies at pixel centres, so the conversion to int turns (1.5, 0.5) into texel (1,
    // 0). Load takes the mip level as its last component and does no filtering, which lets the
    // texels be compared exactly.
    EXPECT_EQ(shade("Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(p.xy, 0)); }",
                    texture, 2, 2),
              (std::vector<uint32_t>{rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(10, 20, 30)}));

    // Made directly, the caller's image is converted in place.
    ASSERT_GE(renderer->addTexture(image, -1, 0), 0);
    // RGB8 maps to FormatUnknown in textureFormatOf, so the image has to become RGBA8 first. A
    // caller that still needs the three-byte pixels must keep its own copy.
    EXPECT_EQ(image.getFormat(), PixelFormat::RGBA8);
}

TEST_F(TexturesTest, CompressedChainKeepsEveryLevel) {
    // 16x16 with 5 levels: the block rows of level 0 and 1 differ, so a wrong row pitch or level
    // offset shows in the texels.
    Image image;
    // The levels take 16, 4, 1, 1 and 1 blocks of 8 bytes.
    ASSERT_TRUE(image.allocate(PixelFormat::DXT1, 16, 16, 1, 5));
    const BlockColor level0Rows[4] = {red565, green565, blue565, white565};
    // Four blocks make a row of 32 bytes, so the block at row 2, column 1 starts at byte (2 * 4 +
    // 1) * 8 = 72.
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) writeBlock(image.getPixels(0) + (row * 4 + column) * 8, level0Rows[row].packed);
    const BlockColor level1Rows[2] = {magenta565, green565};
    // Level 1 is 8x8, two blocks to a row, so its pitch is 16 bytes, half that of level 0.
    for (int row = 0; row < 2; row++)
        for (int column = 0; column < 2; column++) writeBlock(image.getPixels(1) + (row * 2 + column) * 8, level1Rows[row].packed);
    const BlockColor smallLevels[3] = {blue565, white565, red565};
    // The 4x4, 2x2 and 1x1 levels each still fill one whole block, though the last two use only
    // part of its texels.
    for (int level = 2; level < 5; level++) writeBlock(image.getPixels(level), smallLevels[level - 2].packed);

    int texture = textureThroughFile(image, true, "chain.dds");
    ASSERT_GE(texture, 0);
    EXPECT_EQ(shapeOf(texture).mipLevels, 5u);
    // The level arrives as a float constant and is truncated to an integer in the int3.
    const char *fetchLevel =
        "Texture2D Tex; float level; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(p.xy, level)); }";
    auto levelTexels = [&](float level, int size) {
        // The callback hands shade the 4 bytes of the float before the draw. It captures the
        // parameter by reference, which lives until shade has returned the texels.
        return shade(fetchLevel, texture, size, size, -1, [&] { renderer->setConstantBytes("level", &level, 4); });
    };
    std::vector<uint32_t> level0 = levelTexels(0, 16);
    ASSERT_EQ(level0.size(), 256u);
    // Column 15 lies in the last block of each row, so a short pitch can't pass unnoticed. Row 9
    // is in block row 9 / 4 = 2 and must be blue.
    for (int y = 0; y < 16; y++) EXPECT_EQ(level0[size_t(y) * 16 + 15], level0Rows[y / 4].texel) << "row " << y;
    std::vector<uint32_t> level1 = levelTexels(1, 8);
    ASSERT_EQ(level1.size(), 64u);
    // Texel 0 lies in the first block row and texel 63, at (7, 7), in the second.
    EXPECT_EQ(level1[0], magenta565.texel);
    EXPECT_EQ(level1[63], green565.texel);
    for (int level = 2; level < 5; level++)
        EXPECT_EQ(levelTexels(float(level), 1), std::vector<uint32_t>{smallLevels[level - 2].texel}) << "level " << level;

    // Without mip maps only the first level is read.
    int single = textureThroughFile(image, false, "chain.dds");
    EXPECT_EQ(shapeOf(single).mipLevels, 1u);
}

TEST_F(TexturesTest, MipsAskedOfAOneLevelFileAreBuilt) {
    Image image;
    // Each channel is set in one texel only, so the 1x1 level is the plain average: 200 / 4 = 50,
    // 100 / 4 = 25, 40 / 4 = 10.
    const uint32_t source[4] = {rgba(200, 0, 0), rgba(0, 100, 0), rgba(0, 0, 40), rgba(0, 0, 0)};
    ASSERT_TRUE(image.createFromPixels(PixelFormat::RGBA8, 2, 2, source));
    int texture = textureThroughFile(image, true, "single.dds");
    ASSERT_GE(texture, 0);
    // A full chain for 2x2 is two levels, 2x2 and 1x1, although the file holds just the first.
    EXPECT_EQ(shapeOf(texture).mipLevels, 2u);
    EXPECT_EQ(shade("Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(0, 0, 1)); }",
                    texture, 1, 1),
              std::vector<uint32_t>{rgba(50, 25, 10)});
}

TEST_F(TexturesTest, HdrFileBecomesAFloatTexture) {
    // A 1x2 Radiance file of flat RGBE pixels (one row would make a 1D texture): (128, 64, 32) at
    // exponent 130 is (2, 1, 0.5).
    const char header[] = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 1\n";
    // A channel is mantissa / 256 * 2^(exponent - 128), so 128 at exponent 130 gives 0.5 * 4 = 2.
    // An exponent of 0 means black, which is the second pixel.
    const unsigned char pixels[8] = {128, 64, 32, 130, 0, 0, 0, 0};
    std::string path = tempPath("bright.hdr");
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    // The size less one leaves out the terminating zero, which would otherwise shift the pixels by
    // a byte. Binary mode keeps the newlines as single bytes.
    std::fwrite(header, 1, sizeof(header) - 1, file);
    std::fwrite(pixels, 1, sizeof(pixels), file);
    // Closing flushes the buffered bytes, so it has to come before the load.
    std::fclose(file);
    int texture = renderer->addTextureFromFile(path.c_str(), false, -1, 0);
    std::remove(path.c_str());
    ASSERT_GE(texture, 0);
    EXPECT_EQ(renderer->textures[unsigned(texture)].shaderViewFormat, uint32_t(FormatR32G32B32A32Float));
    // Values above 1 survive: a quarter of them still tells 2 from 1.
    std::vector<uint32_t> texels = shade(
        "Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return float4(Tex.Load(int3(p.xy, 0)).rgb * 0.25, 1); }",
        texture, 1, 2);
    ASSERT_EQ(texels.size(), 2u);
    // 2 * 0.25 is 0.5, or 127.5 of 255, which may round either way; hence the tolerance of 1. The
    // others are 63.75 and 31.875.
    const int expected[3] = {128, 64, 32};
    for (int c = 0; c < 3; c++) EXPECT_NEAR(int(texels[0] >> (8 * c) & 0xFF), expected[c], 1) << "channel " << c;
    EXPECT_EQ(texels[1], rgba(0, 0, 0));
}

// 4x4 signed BC4 and BC5 files, hand-built, named by FourCC and by DXGI code. Texel i of a row pair
// takes index i. Red: end points 127 and -127 (1 and -1), the first above the second, so eight
// values: 1, -1 and the six between at sevenths. Green: end points -64 and 64, the first below the
// second only as signed bytes, so six values (the end points and four between at fifths) and the
// constants -1 and 1.
TEST_F(TexturesTest, SignedBlockFilesSampleBelowZero) {
    // Read as a little-endian 24-bit number, three bytes hold eight indices with the first in the
    // lowest bits, enough for two rows of four texels. The second three bytes repeat them for the
    // other two rows.
    const Bytes indices = {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};  // 0, 1, ..., 7, three bits each
    // Compared as unsigned bytes, both pairs would be in the opposite order and would select the
    // wrong set of values.
    Bytes red = {0x7F, 0x81}, green = {0xC0, 0x40};
    putBytes(red, indices);
    putBytes(green, indices);
    // A BC5 block is two 8-byte blocks, red then green, 16 bytes in all.
    Bytes redGreen = red;
    putBytes(redGreen, green);
    // Listed by index. Red index 2 is (6 * 1 + 1 * -1) / 7 = 5/7; green index 2 is (4 * -64 + 64)
    // / 5 = -38.4, divided by 127.
    const float redValues[8] = {1, -1, 5 / 7.0f, 3 / 7.0f, 1 / 7.0f, -1 / 7.0f, -3 / 7.0f, -5 / 7.0f};
    const float greenValues[8] = {-64 / 127.0f, 64 / 127.0f, -38.4f / 127, -12.8f / 127, 12.8f / 127, 38.4f / 127, -1, 1};
    // The header is taken by value, so the blocks are appended to a copy that is then returned.
    auto file = [](Bytes header, const Bytes &blocks) {
        putBytes(header, blocks);
        return header;
    };
    // A 4x4 image is a single block, so each file is a header followed by 8 or 16 bytes. Both ways
    // of naming a format must end in the same shader view format.
    const struct {
        const char *name;
        Bytes bytes;
        DxgiFormat format;
    } cases[] = {
        {"bc4s.dds", file(ddsHeader(4, 4, fourCCFields(0x53344342)), red), FormatBC4Snorm},  // "BC4S"
        {"bc4-snorm.dds", file(dx10Header(4, 4, 81), red), FormatBC4Snorm},
        {"bc5s.dds", file(ddsHeader(4, 4, fourCCFields(0x53354342)), redGreen), FormatBC5Snorm},  // "BC5S"
        {"bc5-snorm.dds", file(dx10Header(4, 4, 84), redGreen), FormatBC5Snorm},
    };
    // Values in [-1, 1] go to the target as [0, 1].
    const char *halfUp = "Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target {"
                         " return float4(Tex.Load(int3(p.xy, 0)).rg * 0.5 + 0.5, 0, 1); }";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int texture = renderer->addTextureFromFile(writeFile(c.name, c.bytes).c_str(), false, -1, 0);
        ASSERT_GE(texture, 0);
        EXPECT_EQ(renderer->textures[unsigned(texture)].shaderViewFormat, uint32_t(c.format));
        std::vector<uint32_t> texels = shade(halfUp, texture, 4, 4);
        ASSERT_EQ(texels.size(), 16u);
        // The indices repeat after eight texels, hence i % 8.
        for (int i = 0; i < 16; i++) {
            // BC4 has no green: 0.
            const float expected[2] = {redValues[i % 8], c.format == FormatBC5Snorm ? greenValues[i % 8] : 0};
            // Red of texel 2 is 5/7, expected at 255 * (0.357 + 0.5) = 218.6. A missing green
            // lands on 127.5, so both 127 and 128 pass.
            for (int channel = 0; channel < 2; channel++)
                EXPECT_NEAR(int(texels[size_t(i)] >> (8 * channel) & 0xFF), 255 * (expected[channel] * 0.5f + 0.5f), 1.0f)
                    << "texel " << i << " channel " << channel;
        }
    }
}

TEST_F(TexturesTest, CubeVolumeLineAndArrayImagesMakeTheirKindsOfTexture) {
    // Faces in the order +X, -X, +Y, -Y, +Z, -Z, the order in which the shader below builds its
    // directions.
    const std::vector<uint32_t> faces = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255),
                                         rgba(255, 255, 0), rgba(0, 255, 255), rgba(255, 0, 255)};
    Image cube;
    // A depth of 0 asks for a cube; fillTexels then checks that the image holds six one-texel
    // faces.
    ASSERT_TRUE(cube.allocate(PixelFormat::RGBA8, 1, 1, 0, 1));
    fillTexels(cube, faces);
    int cubeTexture = textureThroughFile(cube, false, "cube.dds");
    ASSERT_GE(cubeTexture, 0);
    // A cube is an array of six slices plus the cube flag, so both are checked.
    EXPECT_EQ(shapeOf(cubeTexture).arraySize, 6u);
    EXPECT_TRUE(shapeOf(cubeTexture).miscFlags & MiscTextureCube);
    // TextureCube has no Load, so each pixel samples along an axis, which meets the centre of a
    // face. Pixel 3 has s = -1 and looks along (0, -1, 0), the fourth face.
    EXPECT_EQ(shade("TextureCube Tex; SamplerState Filter;\n"
                    "float4 main(float4 p : SV_Position) : SV_Target {\n"
                    "  int face = int(p.x); float s = (face & 1) ? -1.0 : 1.0;\n"
                    "  float3 d = face < 2 ? float3(s, 0, 0) : face < 4 ? float3(0, s, 0) : float3(0, 0, s);\n"
                    "  return Tex.Sample(Filter, d); }",
                    cubeTexture, 6, 1),
              faces);

    // A 2x1x4 volume: texel (x, z) at target pixel (x, z).
    std::vector<uint32_t> voxels;
    // x runs fastest, then z. Red tells the slice and green the column: pixel (1, 2) must be
    // rgba(80, 100, 7).
    for (uint32_t z = 0; z < 4; z++)
        for (uint32_t x = 0; x < 2; x++) voxels.push_back(rgba(40 * z, 100 * x, 7));
    Image volume;
    ASSERT_TRUE(volume.allocate(PixelFormat::RGBA8, 2, 1, 4, 1));
    fillTexels(volume, voxels);
    int volumeTexture = textureThroughFile(volume, false, "volume.dds");
    ASSERT_GE(volumeTexture, 0);
    EXPECT_EQ(renderer->getTextureResource(volumeTexture)->getType(), ResourceTexture3D);
    EXPECT_EQ(shade("Texture3D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int4(p.x, 0, p.y, 0)); }",
                    volumeTexture, 2, 4),
              voxels);

    const std::vector<uint32_t> line = {rgba(1, 2, 3), rgba(4, 5, 6), rgba(7, 8, 9), rgba(10, 11, 12)};
    Image row;
    ASSERT_TRUE(row.allocate(PixelFormat::RGBA8, 4, 1, 1, 1));
    fillTexels(row, line);
    int lineTexture = textureThroughFile(row, false, "line.dds");
    ASSERT_GE(lineTexture, 0);
    // A height of 1 is what makes the texture one-dimensional; Load then takes only x and the
    // level.
    EXPECT_EQ(renderer->getTextureResource(lineTexture)->getType(), ResourceTexture1D);
    EXPECT_EQ(shade("Texture1D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int2(p.x, 0)); }",
                    lineTexture, 4, 1),
              line);

    // Arrays come from no file kind; three 1x2 slices with a level each, slice s at target column s.
    Image array;
    // The last argument is the slice count. The texels are stored slice by slice, so slice 1 holds
    // elements 2 and 3 of the list below.
    ASSERT_TRUE(array.allocate(PixelFormat::RGBA8, 1, 2, 1, 1, 3));
    const std::vector<uint32_t> slices = {rgba(10, 0, 0), rgba(11, 0, 0), rgba(20, 0, 0), rgba(21, 0, 0),
                                          rgba(30, 0, 0), rgba(31, 0, 0)};
    fillTexels(array, slices);
    int arrayTexture = renderer->addTexture(array, -1, 0);
    ASSERT_GE(arrayTexture, 0);
    EXPECT_EQ(shapeOf(arrayTexture).arraySize, 3u);
    // Target x picks the slice and y the row within it, so the first target row collects the top
    // texel of every slice: elements 0, 2 and 4.
    EXPECT_EQ(shade("Texture2DArray Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int4(0, p.y, p.x, 0)); }",
                    arrayTexture, 3, 2),
              (std::vector<uint32_t>{slices[0], slices[2], slices[4], slices[1], slices[3], slices[5]}));
}

TEST_F(TexturesTest, SrgbTexturesDecodeWhenSampled) {
    // One row would make a 1D texture.
    Image image;
    // Green 0 and blue 255 are unchanged by sRGB decoding, so they can be compared exactly while
    // red shows the conversion.
    const uint32_t source[2] = {rgba(188, 0, 255), rgba(188, 0, 255)};
    ASSERT_TRUE(image.createFromPixels(PixelFormat::RGBA8, 1, 2, source));
    int texture = renderer->addTexture(image, -1, TextureSRGB);
    ASSERT_GE(texture, 0);
    EXPECT_EQ(renderer->textures[unsigned(texture)].textureFormat, uint32_t(FormatR8G8B8A8UnormSrgb));
    std::vector<uint32_t> texels =
        shade("Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(0, 0, 0)); }",
              texture, 1, 1);
    ASSERT_EQ(texels.size(), 1u);
    EXPECT_NEAR(int(texels[0] & 0xFF), 128, 1);  // sRGB 188 is linear 0.5
    // The shift drops red and leaves green 0, blue 255 and alpha 255.
    EXPECT_EQ(texels[0] >> 8, 0xFFFF00u);
}

TEST_F(TexturesTest, MoreThanAThousandSubresourcesAreServed) {
    // 4x4 with 3 levels in 342 slices: 1026 subresources.
    Image image;
    ASSERT_TRUE(image.allocate(PixelFormat::R8, 4, 4, 1, 3, 342));
    // With everything else zero, reading a wrong slice or level gives 0 instead of 200.
    std::memset(image.getPixels(), 0, image.byteSize());
    image.getPixels()[image.byteSize() - 1] = 200;  // the last slice's 1x1 level
    int texture = renderer->addTexture(image, -1, 0);
    ASSERT_GE(texture, 0);
    float level = 2;
    // Slice 341 is the last one, and its level 2 is subresource 341 * 3 + 2 = 1025. An R8 texture
    // returns 0 for green and blue and 1 for alpha.
    std::vector<uint32_t> texels =
        shade("Texture2DArray Tex; float level; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int4(0, 0, 341, level)); }",
              texture, 1, 1, -1, [&] { renderer->setConstantBytes("level", &level, 4); });
    EXPECT_EQ(texels, std::vector<uint32_t>{rgba(200, 0, 0)});
}

TEST_F(TexturesTest, UnreadableFilesAndFormatsAreReported) {
    // Must exist before the failing calls, as it collects only the boxes shown while it lives.
    MessageCapture messages;
    EXPECT_EQ(renderer->addTextureFromFile("missing.dds", true, -1, 0), -1);
    EXPECT_EQ(renderer->addNormalMapFromFile("missing.tga", -1), -1);
    // The message is cut at 255 characters.
    std::string longPath(300, 'x');
    EXPECT_EQ(renderer->addTextureFromFile(longPath.c_str(), false, -1, 0), -1);
    Image noDeviceFormat;
    const uint16_t texel = 0x1234;
    ASSERT_TRUE(noDeviceFormat.createFromPixels(PixelFormat::RGBA4, 1, 1, &texel));
    EXPECT_EQ(renderer->addTexture(noDeviceFormat, -1, 0), -1);
    Image empty;
    EXPECT_EQ(renderer->addTexture(empty, -1, 0), -1);
    // The opening text with its quote is 15 characters, leaving room for 240 of the 300 path
    // characters and none for the closing quote.
    std::string cut = "Couldn't open \"" + std::string(255 - 15, 'x');
    // The list is in call order, and a box of any other kind would appear with a leading "?".
    EXPECT_EQ(messages.errors(), (std::vector<std::string>{"Couldn't open \"missing.dds\"", "Couldn't open \"missing.tga\"",
                                                           cut, "Couldn't create texture", "Couldn't create texture"}));
    // A failed call must not leave an entry behind.
    EXPECT_EQ(renderer->textures.getCount(), 0u);
}

TEST_F(TexturesTest, NormalMapsAreSignedWithAFullChain) {
    Image heights;
    const unsigned char flat[4 * 4] = {};
    ASSERT_TRUE(heights.createFromPixels(PixelFormat::R8, 4, 4, flat));
    std::string path = tempPath("heights.dds");
    ASSERT_TRUE(heights.writeDds(path.c_str()));
    int texture = renderer->addNormalMapFromFile(path.c_str(), -1);
    std::remove(path.c_str());
    ASSERT_GE(texture, 0);
    EXPECT_EQ(renderer->textures[unsigned(texture)].shaderViewFormat, uint32_t(FormatR8G8B8A8Snorm));
    // 4x4, 2x2 and 1x1, built although the file has only one level.
    EXPECT_EQ(shapeOf(texture).mipLevels, 3u);
    // A flat height map points every normal straight up the z axis.
    std::vector<uint32_t> texels =
        shade("Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return float4(Tex.Load(int3(p.xy, 0)).xyz, 1); }",
              texture, 4, 4);
    // The signed texel (0, 0, 1) comes out as pure blue. The shader sets alpha itself, so the
    // stored alpha plays no part.
    for (uint32_t t : texels) EXPECT_EQ(t, rgba(0, 0, 255));
}

TEST(TextureFormats, DeviceFormatsAndSrgbVariants) {
    // Where a format has no sRGB counterpart, both columns hold the same value.
    struct Case {
        PixelFormat format;
        DxgiFormat plain, srgb;
    } cases[] = {
        {PixelFormat::RGBA8, FormatR8G8B8A8Unorm, FormatR8G8B8A8UnormSrgb},
        {PixelFormat::DXT1, FormatBC1Unorm, FormatBC1UnormSrgb},
        {PixelFormat::DXT5, FormatBC3Unorm, FormatBC3UnormSrgb},
        {PixelFormat::ATI2N, FormatBC5Unorm, FormatBC5Unorm},
        {PixelFormat::ATI1NS, FormatBC4Snorm, FormatBC4Snorm},
        {PixelFormat::ATI2NS, FormatBC5Snorm, FormatBC5Snorm},
        {PixelFormat::RGBA16F, FormatR16G16B16A16Float, FormatR16G16B16A16Float},
        {PixelFormat::RGB32F, FormatR32G32B32Float, FormatR32G32B32Float},
        {PixelFormat::RGB565, FormatB5G6R5Unorm, FormatB5G6R5Unorm},
        {PixelFormat::D24, FormatD24UnormS8Uint, FormatD24UnormS8Uint},
        {PixelFormat::RGB8, FormatUnknown, FormatUnknown},
        {PixelFormat::RGBE8, FormatUnknown, FormatUnknown},
        {PixelFormat(-1), FormatUnknown, FormatUnknown},
        {PixelFormat(PixelFormatCount), FormatUnknown, FormatUnknown},
    };
    // The last two cases lie just outside the enum's range on either side and must give
    // FormatUnknown. srgbVariant has to pass FormatUnknown through unchanged.
    for (const Case &c : cases) {
        EXPECT_EQ(textureFormatOf(c.format), c.plain) << int(c.format);
        EXPECT_EQ(srgbVariant(textureFormatOf(c.format)), c.srgb) << int(c.format);
    }
}

}  // namespace
