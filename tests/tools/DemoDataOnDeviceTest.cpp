// The generated textures and font loaded by the renderer the way the demo loads them, and text drawn
// with the font on the device, compared with the generator's own drawing of the same text.
#include "tests/renderer/TexturePixelTest.h"

#include "tools/FontAtlas.h"
#include "tools/FontGenerator.h"
#include "tools/FontPreview.h"
#include "tools/PreviewImage.h"
#include "tools/TextureGenerator.h"

#include <cstdlib>

namespace {

// Gives each test a renderer from the base fixture and a data folder of its own, removed
// afterwards.
class DemoDataOnDeviceTest : public TexturePixelTest {
protected:
    void SetUp() override {
        TexturePixelTest::SetUp();
        root = tempPath("data");
    }
    void TearDown() override {
        // The quotes keep a path with spaces in one piece, and -f makes a folder that was never
        // created no error.
        std::system(("rm -rf '" + root + "'").c_str());
        TexturePixelTest::TearDown();
    }
    std::string root;
};

TEST_F(DemoDataOnDeviceTest, TexturesLoadAsTheDemoLoadsThem) {
    ASSERT_TRUE(writeTextures(root.c_str(), (root + "/previews").c_str()));
    const int sampler = renderer->addSamplerState(FilterTrilinearAniso, Renderer::AddressWrap, Renderer::AddressWrap,
                                                  Renderer::AddressWrap, 0, 16, 0, nullptr);
    const char *const pairs[5][2] = {{"wood", "woodBump"},
                                     {"Tx_imp_wall_01_small", "Tx_imp_wall_01Bump"},
                                     {"floor_wood_3", "floor_wood_3Bump"},
                                     {"light2", "light2Bump"},
                                     {"floor_wood_4", "floor_wood_4Bump"}};
    // Capturing starts before the first load, so a message shown while loading any of the ten
    // files fails the check after the loop, even if the load returned a valid index.
    MessageCapture messages;
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair[0]);
        const int base = renderer->addTextureFromFile((root + "/Textures/" + pair[0] + ".dds").c_str(), true, sampler,
                                                      TextureSRGB);
        // The file holds grey heights. The signed four-channel view format expected below shows
        // that they were turned into normals while loading.
        const int bump = renderer->addNormalMapFromFile((root + "/Textures/" + pair[1] + ".dds").c_str(), sampler);
        ASSERT_GE(base, 0);
        ASSERT_GE(bump, 0);
        // The base colours are sampled as sRGB, the normal maps as signed vectors.
        EXPECT_EQ(renderer->textures[unsigned(base)].shaderViewFormat, uint32_t(FormatR8G8B8A8UnormSrgb));
        EXPECT_EQ(renderer->textures[unsigned(bump)].shaderViewFormat, uint32_t(FormatR8G8B8A8Snorm));
        Texture2D *texture = static_cast<Texture2D *>(renderer->getTextureResource(base));
        // A full chain for 512 texels: nine halvings down to 1, plus the first level.
        EXPECT_EQ(texture->getDesc().mipLevels, 10u);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(DemoDataOnDeviceTest, TextDrawnWithTheFontMatchesTheGeneratorsDrawing) {
    ASSERT_TRUE(writeFont(root.c_str(), (root + "/previews").c_str()));
    FontAtlas atlas;
    // The expected picture is drawn from this atlas in memory, the device's from the written .dds
    // and .font files, so a mistake in either file shows up as a difference.
    ASSERT_TRUE(renderFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 512, atlas));

    const int linearClamp = renderer->addSamplerState(FilterLinear, Renderer::AddressClamp, Renderer::AddressClamp,
                                                      Renderer::AddressClamp, 0, 1, 0, nullptr);
    const int alphaBlend = renderer->addBlendState(BlendSrcAlpha, BlendInvSrcAlpha, BlendSrcAlpha, BlendInvSrcAlpha,
                                                   BlendOpAdd, BlendOpAdd, 15, false);
    const int font = renderer->addFont((root + "/Textures/Fonts/Future.dds").c_str(),
                                       std::fopen((root + "/Textures/Fonts/Future.font").c_str(), "rb"), linearClamp);
    ASSERT_GE(font, 0);

    // The frame-rate counter's size and the smallest caption size, on one target.
    constexpr int Width = 420, Height = 64;
    // The lines take rows 2 to 40 and 44 to 60, so they neither overlap nor leave the 64-row
    // target.
    struct Line {
        const char *text;
        float y, height;
    } lines[] = {{"1234567890", 2, 38}, {"Use ZORM  Apply  Cancel", 44, 16}};
    const int target = renderer->addRenderTarget(Width, Height, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
    // The target is cleared to the colour that fills the expected image, so texels without text
    // agree and add nothing to the difference.
    const float background[4] = {PreviewBackground[0] / 255.0f, PreviewBackground[1] / 255.0f,
                                 PreviewBackground[2] / 255.0f, 1};
    renderer->clear(true, false, false, background, 0, 0);
    // One unit is one texel, which lets both drawings take the same positions and sizes.
    renderer->set2DTransform(0, Width, 0, Height);
    Image expected;
    ASSERT_TRUE(expected.allocate(PixelFormat::RGB8, Width, Height, 1, 1));
    for (size_t i = 0; i < expected.byteSize(); i++) expected.getPixels()[i] = PreviewBackground[i % 3];
    // Both drawings get identical arguments. The character width must be three quarters of the
    // height (28.5 for 38, 12 for 16), because the glyph table's width ratios are made for that
    // proportion.
    for (const Line &line : lines) {
        ASSERT_TRUE(renderer->drawText(line.text, 4, line.y, 0.75f * line.height, line.height, font, linearClamp,
                                       alphaBlend, depthOff));
        drawPreviewText(expected, atlas, line.text, 4, line.y, 0.75f * line.height, line.height);
    }

    const std::vector<uint32_t> drawn = readTexels(target);
    ASSERT_EQ(drawn.size(), size_t(Width * Height));
    int inked = 0, far = 0;
    double difference = 0;
    for (size_t i = 0; i < drawn.size(); i++) {
        for (int c = 0; c < 3; c++) {
            // A drawn texel packs red in its low byte, while the expected image has three bytes a
            // texel: green of texel 10 is bits 8 to 15 of drawn[10] against byte 31. Alpha has no
            // counterpart and is not compared.
            const int d = std::abs(int((drawn[i] >> (8 * c)) & 255) - int(expected.getPixels()[i * 3 + size_t(c)]));
            difference += d;
            if (d > 24) far++;
        }
        if ((drawn[i] & 255) > 200) inked++;
    }
    // Solid glyphs were drawn, and where they lie matches the generator's drawing up to the device's
    // filtering precision.
    EXPECT_GT(inked, 1000);
    // The mean is over 3 * 420 * 64 = 80640 channel values, so the differences may add up to less
    // than 20160. Background dominates that mean and could hide a few badly wrong texels, which is
    // why values off by more than 24 are also counted, up to three for one texel.
    EXPECT_LT(difference / double(3 * Width * Height), 0.25);
    EXPECT_LT(far, 20);
}

}  // namespace
