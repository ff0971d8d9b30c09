// Bitmap fonts: a small font made by the test, measured and drawn on the device.
#include "TexturePixelTest.h"

#include "images/Image.h"

#include <cstring>

namespace {

// The table of these is copied byte for byte into the font file, so the order and size of the
// fields are the file format: five floats, 20 bytes per glyph.
struct Glyph {
    float s0, t0, s1, t1, widthRatio;
};

class TextTest : public TexturePixelTest {
protected:
    void SetUp() override {
        TexturePixelTest::SetUp();
        // A 2x2 glyph texture: red, green over blue, white.
        Image image;
        // Row by row from the top: red and green, then blue and white.
        const uint32_t texels[4] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
        ASSERT_TRUE(image.createFromPixels(PixelFormat::RGBA8, 2, 2, texels));
        texturePath = tempPath("glyphs.dds");
        ASSERT_TRUE(image.writeDds(texturePath.c_str()));

        // Glyphs not set below stay all zero, so a character such as 'C' has no width.
        Glyph glyphs[256] = {};
        glyphs['A'] = {0, 0, 1, 1, 1.0f};         // the whole texture
        glyphs['B'] = {0, 0, 0.5f, 0.5f, 0.5f};   // the red texel
        // The line break has an empty rectangle but a width of its own, which lets the tests see
        // that it counts in measuring and is not drawn.
        glyphs['\n'] = {0, 0, 0, 0, 0.25f};
        // 200 is "\xC8" in the texts. It is negative where char is signed, so the lookup works
        // only if the character is taken as unsigned.
        glyphs[200] = {0.5f, 0.5f, 1, 1, 2.0f};   // the white texel
        // Four bytes come before the glyph table, so the whole font is 4 + 256 * 20 = 5124 bytes.
        fontBytes.assign(4, 0);
        const unsigned char *glyphBytes = reinterpret_cast<const unsigned char *>(glyphs);
        fontBytes.insert(fontBytes.end(), glyphBytes, glyphBytes + sizeof(glyphs));
        ASSERT_EQ(fontBytes.size(), 5124u);
    }
    void TearDown() override {
        std::remove(texturePath.c_str());
        TexturePixelTest::TearDown();
    }
    // A font file holding the first `size` bytes of the test font (and `extra` more bytes).
    FILE *fontFile(size_t size, size_t extra = 0) {
        // A temporary file disappears once it is closed. The tests hand the stream to addFont and
        // do not close it themselves.
        FILE *file = std::tmpfile();
        std::fwrite(fontBytes.data(), 1, size, file);
        for (size_t i = 0; i < extra; i++) std::fputc(0x7F, file);
        // Without going back to the start, reading would begin behind the bytes just written.
        std::rewind(file);
        return file;
    }
    // The 16 surplus bytes show that a file longer than the table is accepted.
    int addFont() { return renderer->addFont(texturePath.c_str(), fontFile(fontBytes.size(), 16), pointSampler); }
    // Rows of the target, one letter per texel of the glyph texture, '.' for anything else.
    std::string map(int texture) {
        return texelMap(texture, [](uint32_t t) {
            return t == rgba(255, 0, 0) ? 'r' : t == rgba(0, 255, 0) ? 'g' : t == rgba(0, 0, 255) ? 'b'
                 : t == rgba(255, 255, 255) ? 'w' : '.';
        });
    }

    std::string texturePath;
    std::vector<unsigned char> fontBytes;
};

// The text starts at x 1, y 2 with characters 4 wide and 2 high, scaled by each glyph's width
// ratio: 'A' covers 4 columns and 'B' 2. A line break returns to x 1 and goes 2 rows down. The
// last glyph is 4 * 2 = 8 wide and is cut off at the target's edge after 7 columns.
TEST_F(TextTest, GlyphQuadsRowsAndHighBytes) {
    int font = addFont();
    ASSERT_EQ(font, 0);
    int texture = clearedTarget(8, 8);
    unsigned draws = calls(DeviceCall::Draw);
    EXPECT_TRUE(renderer->drawText("AB\nBA\n\xC8", 1, 2, 4, 2, font, pointSampler, -1, depthOff));
    // All five glyphs of the three rows must go out in a single draw.
    EXPECT_EQ(calls(DeviceCall::Draw) - draws, 1u);
    EXPECT_EQ(map(texture),
              "........\n"
              "........\n"
              ".rrggrr.\n"
              ".bbwwrr.\n"
              ".rrrrgg.\n"
              ".rrbbww.\n"
              ".wwwwwww\n"
              ".wwwwwww\n");
}

// The result adds up the whole text, not the widest row: "AB\nBA" gives 1 + 0.5 + 0.25 + 0.5 + 1 =
// 3.25. Handles that belong to no font give 0.
TEST_F(TextTest, WidthIsTheSumOfWidthRatios) {
    int font = addFont();
    ASSERT_GE(font, 0);
    struct Case {
        const char *text;
        float width;
    } cases[] = {{"", 0}, {"\n", 0.25f}, {"AB", 1.5f}, {"AB\nBA", 3.25f}, {"\xC8", 2}, {"C", 0}};
    for (const Case &c : cases) EXPECT_FLOAT_EQ(renderer->getTextWidth(font, c.text), c.width) << c.text;
    EXPECT_EQ(renderer->getTextWidth(-1, "AB"), 0);
    EXPECT_EQ(renderer->getTextWidth(5, "AB"), 0);
}

// Having nothing to draw counts as success, while a handle without a font is a failure; neither
// may issue a draw. Handle 1 is the first one past the only font.
TEST_F(TextTest, NothingIsDrawnWithoutAFontOrGlyphs) {
    int font = addFont();
    ASSERT_GE(font, 0);
    clearedTarget(4, 4);
    unsigned draws = calls(DeviceCall::Draw);
    EXPECT_TRUE(renderer->drawText("\n\n", 0, 0, 4, 4, font, pointSampler, -1, depthOff));
    EXPECT_TRUE(renderer->drawText("", 0, 0, 4, 4, font, pointSampler, -1, depthOff));
    EXPECT_FALSE(renderer->drawText("AB", 0, 0, 4, 4, -1, pointSampler, -1, depthOff));
    EXPECT_FALSE(renderer->drawText("AB", 0, 0, 4, 4, 1, pointSampler, -1, depthOff));
    EXPECT_EQ(calls(DeviceCall::Draw), draws);
}

// Each drawn glyph takes 6 vertices and line breaks take none: "AB" needs 12 and "AB\nBA\nA" needs
// 5 * 6 = 30. The shorter text afterwards must not shrink the buffer.
TEST_F(TextTest, ScratchVerticesGrowToTheLongestText) {
    int font = addFont();
    ASSERT_GE(font, 0);
    clearedTarget(4, 4);
    renderer->drawText("AB", 0, 0, 1, 1, font, pointSampler, -1, depthOff);
    EXPECT_EQ(renderer->textVertices.getCapacity(), 12u);
    renderer->drawText("AB\nBA\nA", 0, 0, 1, 1, font, pointSampler, -1, depthOff);
    EXPECT_EQ(renderer->textVertices.getCapacity(), 30u);
    renderer->drawText("A", 0, 0, 1, 1, font, pointSampler, -1, depthOff);
    EXPECT_EQ(renderer->textVertices.getCapacity(), 30u);
}

TEST_F(TextTest, ShortFontFilesAndMissingTexturesGiveNoFont) {
    MessageCapture messages;
    // One byte short of the full 5124. The texture count below shows that no texture stays
    // registered for a font that was turned down.
    EXPECT_EQ(renderer->addFont(texturePath.c_str(), fontFile(5123), pointSampler), -1);
    EXPECT_TRUE(messages.errors().empty());  // like a missing font file
    EXPECT_EQ(renderer->textures.getCount(), 0u);
    EXPECT_EQ(renderer->addFont("missing.dds", fontFile(fontBytes.size()), pointSampler), -1);
    EXPECT_EQ(messages.errors(), std::vector<std::string>{"Couldn't open \"missing.dds\""});
    // A null stream is what a failed fopen returns, so it has to give -1 as well.
    EXPECT_EQ(renderer->addFont(texturePath.c_str(), nullptr, pointSampler), -1);
    // Failed fonts take no handle.
    EXPECT_EQ(addFont(), 0);
}

}  // namespace
