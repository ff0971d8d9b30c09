// 2D drawing in pixel coordinates with the built-in shaders, through the shared vertex buffer.
#include "TexturePixelTest.h"

#include "images/Image.h"

namespace {

class Drawing2DTest : public TexturePixelTest {
protected:
    // Rows of the target: '#' for the given texel, '.' for anything else.
    std::string map(int texture, uint32_t texel) {
        return texelMap(texture, [texel](uint32_t t) { return t == texel ? '#' : '.'; });
    }
};

TEST_F(Drawing2DTest, TransformMapsTopLeftPixelsToClipSpace) {
    renderer->set2DTransform(0, 800, 0, 600);
    EXPECT_FLOAT_EQ(renderer->scaleBias2D[0], 0.0025f);
    EXPECT_FLOAT_EQ(renderer->scaleBias2D[1], -1.0f / 300);
    EXPECT_EQ(renderer->scaleBias2D[2], -1.0f);
    EXPECT_EQ(renderer->scaleBias2D[3], 1.0f);

    // 800x600 drawn onto 8x6 pixels: one target pixel per 100 units, y downwards.
    int texture = clearedTarget(8, 6);
    renderer->set2DTransform(0, 800, 0, 600);
    const float strip[8] = {100, 100, 300, 100, 100, 200, 300, 200};
    const float corner[6] = {0, 0, 150, 0, 0, 150};
    const float farCorner[6] = {800, 600, 650, 600, 800, 450};
    renderer->drawColored2D(PrimTriangleStrip, strip, 4, -1, depthOff, nullptr);
    renderer->drawColored2D(PrimTriangles, corner, 3, -1, depthOff, nullptr);
    renderer->drawColored2D(PrimTriangles, farCorner, 3, -1, depthOff, nullptr);
    EXPECT_EQ(map(texture, rgba(255, 255, 255)), "#.......\n.##.....\n........\n........\n........\n.......#\n");
}

TEST_F(Drawing2DTest, ColouredStripWithAndWithoutColour) {
    const float strip[8] = {1, 0, 3, 0, 1, 4, 3, 4};
    const float red[4] = {1, 0, 0, 1};
    struct Case {
        const float *color;
        uint32_t texel;
    } cases[] = {{red, rgba(255, 0, 0)}, {nullptr, rgba(255, 255, 255)}};
    for (const Case &c : cases) {
        int texture = clearedTarget(4, 4);
        renderer->drawColored2D(PrimTriangleStrip, strip, 4, -1, depthOff, c.color);
        EXPECT_EQ(map(texture, c.texel), ".##.\n.##.\n.##.\n.##.\n");
    }
    // The draw leaves its own selection behind: the built-in shader and no rasterizer state.
    EXPECT_EQ(renderer->getSelected().shader, 0);
    EXPECT_EQ(renderer->getSelected().rasterizerState, -1);
}

TEST_F(Drawing2DTest, LinesLineStripsAndPoints) {
    // The lines start and end outside the target, so no end-point rule decides a pixel; the strip's
    // extra middle segment steps one pixel a column through the two middle rows.
    const float rows[8] = {-1, 0.5f, 5, 0.5f, -1, 3.5f, 5, 3.5f};
    const float dots[6] = {0.5f, 0.5f, 2.5f, 1.5f, 1.5f, 3.5f};
    struct Case {
        int primitive;
        const float *vertices;
        int count;
        const char *map;
    } cases[] = {
        {PrimLineStrip, rows, 4, "####\n..##\n##..\n####\n"},
        {PrimLines, rows, 4, "####\n....\n....\n####\n"},
        {PrimPoints, dots, 3, "#...\n..#.\n....\n.#..\n"},
    };
    for (const Case &c : cases) {
        int texture = clearedTarget(4, 4);
        renderer->drawColored2D(c.primitive, c.vertices, c.count, -1, depthOff, nullptr);
        EXPECT_EQ(map(texture, rgba(255, 255, 255)), c.map) << "primitive " << c.primitive;
    }
}

TEST_F(Drawing2DTest, TexturedQuadIsModulatedByTheColour) {
    Image image;
    const uint32_t texels[4] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(255, 255, 255)};
    ASSERT_TRUE(image.createFromPixels(PixelFormat::RGBA8, 2, 2, texels));
    int texture = renderer->addTexture(image, -1, 0);
    ASSERT_GE(texture, 0);
    const float quad[16] = {0, 0, 0, 0, 4, 0, 1, 0, 0, 4, 0, 1, 4, 4, 1, 1};
    const float cyan[4] = {0, 1, 1, 1};
    struct Case {
        const float *color;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {nullptr, texels[0], texels[1], texels[2], texels[3]},
        {cyan, rgba(0, 0, 0), texels[1], texels[2], rgba(0, 255, 255)},
    };
    for (const Case &c : cases) {
        int output = clearedTarget(4, 4);
        renderer->drawTextured2D(PrimTriangleStrip, quad, 4, texture, pointSampler, -1, depthOff, c.color);
        std::vector<uint32_t> pixels = readTexels(output);
        ASSERT_EQ(pixels.size(), 16u);
        EXPECT_EQ(pixels[0], c.topLeft);
        EXPECT_EQ(pixels[3], c.topRight);
        EXPECT_EQ(pixels[12], c.bottomLeft);
        EXPECT_EQ(pixels[15], c.bottomRight);
    }
}

TEST_F(Drawing2DTest, UploadsFollowEachOtherUntilTheBufferIsFull) {
    // 500 plain vertices are 4000 bytes; only the first triangle of each draw covers anything.
    std::vector<float> vertices(1000, -10.0f);
    const float cover[6] = {0, 0, 8, 0, 0, 8};
    std::copy(cover, cover + 6, vertices.begin());
    int texture = clearedTarget(2, 2);
    unsigned maps = calls(DeviceCall::Map);
    std::vector<uint32_t> offsets;
    for (int draw = 0; draw < 17; draw++) {
        const float color[4] = {draw / 255.0f, 0, 0, 1};
        renderer->drawColored2D(PrimTriangles, vertices.data(), 500, -1, depthOff, color);
        offsets.push_back(renderer->getCurrent().vertexOffsets[0]);
    }
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], 4000u);
    EXPECT_EQ(offsets[15], 60000u);
    EXPECT_EQ(offsets[16], 0u);  // 64000 + 4000 would pass the end
    EXPECT_EQ(calls(DeviceCall::Map) - maps, 17u);
    EXPECT_EQ(readTexels(texture), std::vector<uint32_t>(4, rgba(16, 0, 0)));
}

TEST_F(Drawing2DTest, DrawsLargerThanTheBufferAreSplit) {
    // Every triangle but the one that covers the target lies outside it.
    std::vector<float> list(2 * 9000, -10.0f);
    const float last[6] = {0, 0, 8, 0, 0, 8};
    std::copy(last, last + 6, list.end() - 6);
    int texture = clearedTarget(2, 2);
    unsigned draws = calls(DeviceCall::Draw);
    renderer->drawColored2D(PrimTriangles, list.data(), 9000, -1, depthOff, nullptr);
    EXPECT_EQ(calls(DeviceCall::Draw) - draws, 2u);
    EXPECT_EQ(map(texture, rgba(255, 255, 255)), "##\n##\n");

    // A strip whose only visible quad sits where the first piece ends: vertices 8190 to 8193.
    std::vector<float> strip;
    for (int i = 0; i < 8200; i++) {
        float x = -100, y = i < 8190 ? -100.0f : 100.0f;
        const float quad[8] = {0, 0, 2, 0, 0, 2, 2, 2};
        if (i >= 8190 && i < 8194) x = quad[(i - 8190) * 2], y = quad[(i - 8190) * 2 + 1];
        strip.push_back(x);
        strip.push_back(y);
    }
    texture = clearedTarget(2, 2);
    draws = calls(DeviceCall::Draw);
    renderer->drawColored2D(PrimTriangleStrip, strip.data(), 8200, -1, depthOff, nullptr);
    EXPECT_EQ(calls(DeviceCall::Draw) - draws, 2u);
    EXPECT_EQ(map(texture, rgba(255, 255, 255)), "##\n##\n");
}

TEST_F(Drawing2DTest, ColouredDrawAfterATexturedOneAtTheSameOffsetUsesItsOwnStride) {
    Image image;
    const uint32_t white[4] = {rgba(255, 255, 255), rgba(255, 255, 255), rgba(255, 255, 255), rgba(255, 255, 255)};
    ASSERT_TRUE(image.createFromPixels(PixelFormat::RGBA8, 2, 2, white));
    int texture = renderer->addTexture(image, -1, 0);
    ASSERT_GE(texture, 0);
    // 8190 textured vertices come in two pieces that both start at offset 0, the second filling
    // all but 16 bytes; its last triangle covers the target.
    std::vector<float> list(4 * 8190, -10.0f);
    const float cover[12] = {0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0, 0};
    std::copy(cover, cover + 12, list.end() - 12);
    // The coloured strip does not fit behind it either and starts at offset 0 as well.
    const float leftHalf[8] = {0, 0, 2, 0, 0, 4, 2, 4};
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1};
    int output = clearedTarget(4, 4);
    renderer->drawTextured2D(PrimTriangles, list.data(), 8190, texture, pointSampler, -1, depthOff, green);
    ASSERT_EQ(renderer->getCurrent().vertexOffsets[0], 0u);
    renderer->drawColored2D(PrimTriangleStrip, leftHalf, 4, -1, depthOff, red);
    ASSERT_EQ(renderer->getCurrent().vertexOffsets[0], 0u);
    EXPECT_EQ(texelMap(output, redOrGreen), "rrgg\nrrgg\nrrgg\nrrgg\n");
}

// A renderer whose shaders never compile.
class NoShaderRenderer : public Direct3D10Renderer {
public:
    using Direct3D10Renderer::Direct3D10Renderer;
    int addShader(const char *, const char *, const char *, int, int, int, const char *, const char *, const char *, int,
                  int, int) override {
        attempts++;
        return -1;
    }
    int attempts = 0;
};

TEST(Drawing2D, NothingIsDrawnWhileTheBuiltInShaderFails) {
    Device *device = nullptr;
    ASSERT_EQ(createDevice(nullptr, CreateDeviceSingleThreaded, &device), Result::Ok);
    {
        NoShaderRenderer renderer(device);
        const float vertices[6] = {0, 0, 1, 0, 0, 1};
        renderer.drawColored2D(PrimTriangles, vertices, 3, -1, -1, nullptr);
        renderer.drawTextured2D(PrimTriangles, vertices, 1, -1, -1, -1, -1, nullptr);
        renderer.drawColored2D(PrimTriangles, vertices, 3, -1, -1, nullptr);
        EXPECT_EQ(renderer.attempts, 3);
        EXPECT_EQ(device->counters().count(DeviceCall::Draw), 0u);
        EXPECT_EQ(device->counters().count(DeviceCall::CreateInputLayout), 0u);
    }
    device->release();
}

}  // namespace
