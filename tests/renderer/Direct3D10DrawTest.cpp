// Drawing through select-then-apply on the device, read back pixel by pixel.
#include "RendererDeviceTest.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The corners are x, y pairs in the order a strip needs: triangles 0 1 2 and 1 2 3 fill the
// square. The index test uses the same corners as two separate triangles.
const float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};  // triangle strip over the whole viewport
// Alpha is 0 as well, so a cleared pixel differs from opaqueRed in two channels.
const float black[4] = {0, 0, 0, 0};
// Red is the lowest byte and alpha the highest, which is the byte order in which the tests take
// pixels apart.
const uint32_t opaqueRed = 0xFF0000FF;

// A test binds its targets, clears them, selects shader, buffers and states, calls apply, draws
// and reads the target back. Targets come before the selections because changing them drops the
// selected textures, and a draw uses only what apply has sent.
class RendererDrawTest : public RendererDeviceTest {
protected:
    void SetUp() override {
        RendererDeviceTest::SetUp();
        // Tests that choose no rasterizer state select -1, which binds state 0, so this one must
        // be the first added. It culls nothing, which the mirrored quad in the stencil test
        // depends on.
        ASSERT_EQ(renderer->addRasterizerState(CullNone, FillSolid, false, false, 0, 0), 0);
        depthOff = renderer->addDepthState(false, false, ComparisonLessEqual);
        quadBuffer = renderer->addVertexBuffer(sizeof(quad), BufferStatic, quad);
    }
    // Selects a solid red shader over the quad's buffer.
    void selectSolidQuad() {
        // The shader and its format are made on first use and then kept, with -1 meaning not made
        // yet. Repeated calls in a loop therefore add no new handles.
        if (solid < 0) {
            solid = addShader(positionVertexShader, colorPixelShader);
            const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
            solidFormat = renderer->addVertexFormat(position, 1, solid);
        }
        // The reset drops every earlier selection, so a test must call this first and then put its
        // own buffer, color or states over it, all before apply.
        renderer->reset(ResetAll);
        renderer->setShader(solid);
        renderer->setConstant("color", vec4(1, 0, 0, 1));
        renderer->setVertexFormat(solidFormat);
        renderer->setVertexBuffer(0, quadBuffer);
        renderer->setDepthState(depthOff);
    }
    // Rows of the pixels that are red: "#" red, "." anything else.
    std::string redMap(int texture) {
        std::vector<uint32_t> pixels = readBack(texture);
        int width = renderer->textures[unsigned(texture)].width;
        std::string map;
        for (size_t i = 0; i < pixels.size(); i++) {
            // The comparison covers all four channels, so a red pixel with another alpha also
            // shows as a dot.
            map += pixels[i] == opaqueRed ? '#' : '.';
            // A row ends when the number of pixels so far is a multiple of the width. At width 8
            // that is after index 7, 15 and so on.
            if ((i + 1) % size_t(width) == 0) map += '\n';
        }
        return map;
    }

    int depthOff = -1, quadBuffer = -1, solid = -1, solidFormat = -1;
};

TEST_F(RendererDrawTest, ShaderFileWithConstantTextureAndSampler) {
    const char *path = "textured_quad.shd";
    FILE *file = std::fopen(path, "wb");
    ASSERT_TRUE(file);
    std::fputs("struct PsIn { float4 position : SV_Position; float2 texCoord : Texcoord; };\n"
               "[Vertex shader]\n"
               "PsIn main(float2 p : Position) {\n"
               "  PsIn o; o.position = float4(p, 0.5, 1); o.texCoord = p * 0.5 + 0.5; return o; }\n"
               "[Fragment shader]\n"
               "Texture2D Base; SamplerState Filter; float4 tint;\n"
               "float4 main(PsIn In) : SV_Target { return Base.Sample(Filter, In.texCoord) * tint; }\n",
               file);
    std::fclose(file);
    int shader = renderer->addShaderFromFile(path);
    // The file is deleted before the handle is checked, so a failed load leaves nothing behind in
    // the working directory.
    std::remove(path);
    ASSERT_GE(shader, 0);
    const VertexAttribute position[] = {{0, AttributePosition, AttributeFloat, 2}};
    int format = renderer->addVertexFormat(position, 1, shader);
    // All four texels are the same, red and green at 255 and blue at 0, so the result does not
    // depend on which way up the texture is sampled.
    int yellow = addTexture(2, 2, {0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF});
    int sampler = renderer->addSamplerState(FilterNearest, Renderer::AddressClamp, Renderer::AddressClamp,
                                            Renderer::AddressClamp, 0, 1, 0, nullptr);
    int target = addTexture(4, 4, {}, true);

    // The target is bound before the texture is selected. The other way round, the change of
    // targets would drop the selection and the quad would sample nothing.
    renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
    renderer->clear(true, false, false, black, 1, 0);
    renderer->reset(ResetAll);
    renderer->setShader(shader);
    renderer->setConstant("tint", vec4(0.5f, 1, 1, 1));
    renderer->setTexture("Base", yellow);
    renderer->setSamplerState("Filter", sampler);
    renderer->setVertexFormat(format);
    renderer->setVertexBuffer(0, quadBuffer);
    renderer->setDepthState(depthOff);
    renderer->apply();
    renderer->drawArrays(PrimTriangleStrip, 0, 4);

    for (uint32_t pixel : readBack(target)) {
        // The tint halves red: 255 * 0.5 = 127.5, which may round either way, hence the tolerance
        // of 1. The other channels are multiplied by 1 and must be exact.
        EXPECT_NEAR(int(pixel & 0xFF), 128, 1);
        EXPECT_EQ((pixel >> 8) & 0xFF, 255u);
        EXPECT_EQ((pixel >> 16) & 0xFF, 0u);
        EXPECT_EQ(pixel >> 24, 255u);
    }
}

TEST_F(RendererDrawTest, ViewportFollowsTheFirstTargetOrTheScreen) {
    int small = addTexture(4, 4, {}, true), big = addTexture(8, 8, {}, true);
    int depth = addDepthTexture(8, 8);
    // The small target is bound first so that the viewport has to grow from 4x4 to 8x8. One left
    // over from the first bind would turn only part of the big target red.
    renderer->bindRenderTargets(&small, 1, -1, -1, nullptr);
    renderer->bindRenderTargets(&big, 1, depth, -1, nullptr);
    renderer->clear(true, true, false, black, 1, 0);
    selectSolidQuad();
    renderer->apply();
    renderer->drawArrays(PrimTriangleStrip, 0, 4);
    std::string full;
    for (int row = 0; row < 8; row++) full += "########\n";
    EXPECT_EQ(redMap(big), full);

    // The screen is a 6x6 part of an 8x8 back buffer here; a depth texture next to it does not
    // decide the viewport.
    int screen = addTexture(8, 8, {}, true);
    // An ordinary texture stands in as the back buffer, so the result can be read back like any
    // other target.
    renderer->setScreenTargets(renderer->textures[unsigned(screen)].renderTargetView, nullptr);
    renderer->setScreenSize(6, 6);
    const int onlyScreen = ScreenTarget;
    renderer->bindRenderTargets(&onlyScreen, 1, depth, -1, nullptr);
    // A clear covers the whole target whatever the viewport is. The two columns and rows outside
    // the 6x6 screen are therefore black and show where the quad stopped.
    renderer->clear(true, true, false, black, 1, 0);
    selectSolidQuad();
    renderer->apply();
    renderer->drawArrays(PrimTriangleStrip, 0, 4);
    EXPECT_EQ(redMap(screen), "######..\n######..\n######..\n######..\n######..\n######..\n........\n........\n");
}

TEST_F(RendererDrawTest, IndexSizesPickTheIndexFormat) {
    // Both arrays hold the same two triangles. With the wrong format, the 32-bit data read as
    // 16-bit would begin 0 0 1, 0 2 0, two triangles without area, and the target would stay
    // black.
    const uint16_t shortIndices[6] = {0, 1, 2, 2, 1, 3};
    const uint32_t longIndices[6] = {0, 1, 2, 2, 1, 3};
    struct Case {
        int size;
        const void *data;
    } cases[] = {{2, shortIndices}, {4, longIndices}};
    int target = addTexture(4, 4, {}, true);
    for (const Case &c : cases) {
        int indices = renderer->addIndexBuffer(6, c.size, BufferStatic, c.data);
        ASSERT_GE(indices, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        // Clearing in each round keeps the second size from passing on the pixels of the first.
        renderer->clear(true, false, false, black, 1, 0);
        selectSolidQuad();
        renderer->setIndexBuffer(indices);
        renderer->apply();
        renderer->drawElements(PrimTriangles, 0, 6, 0, 4);
        EXPECT_EQ(redMap(target), "####\n####\n####\n####\n") << "index size " << c.size;
    }
}

TEST_F(RendererDrawTest, EachBlendStateBlendsItsOwnWay) {
    // Source (1, 0, 0, 0.5) over the cleared (0, 0.5, 1, 1); each state is made once and picked by
    // its handle.
    struct Case {
        const char *name;
        int srcRGB, destRGB, srcAlpha, destAlpha, writeMask;
        // Red, green, blue and alpha as bytes. For "alpha", red is 1 * 0.5 + 0 * 0.5 = 0.5 or 128,
        // green is 0.5 * 0.5 = 0.25 or 64, blue is 1 * 0.5 or 128, and alpha is the source's 0.5.
        // In "additive" the alpha sum 0.5 + 1 is clamped to 255, and "red only" keeps the cleared
        // green, blue and alpha.
        int expected[4];
    } cases[] = {
        {"replace", BlendOne, BlendZero, BlendOne, BlendZero, ColorWriteAll, {255, 0, 0, 128}},
        {"additive", BlendOne, BlendOne, BlendOne, BlendOne, ColorWriteAll, {255, 128, 255, 255}},
        {"alpha", BlendSrcAlpha, BlendInvSrcAlpha, BlendOne, BlendZero, ColorWriteAll, {128, 64, 128, 128}},
        {"red only", BlendOne, BlendZero, BlendOne, BlendZero, ColorWriteRed, {255, 128, 255, 255}},
    };
    int states[4];
    // All four states exist before the first draw, so a handle that led to the wrong state would
    // show in the results.
    for (int i = 0; i < 4; i++) {
        const Case &c = cases[i];
        states[i] = renderer->addBlendState(c.srcRGB, c.destRGB, c.srcAlpha, c.destAlpha, BlendOpAdd, BlendOpAdd,
                                            c.writeMask, false);
    }
    int target = addTexture(1, 1, {}, true);
    const float destination[4] = {0, 0.5f, 1, 1};
    for (int i = 0; i < 4; i++) {
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        renderer->clear(true, false, false, destination, 1, 0);
        selectSolidQuad();
        // This replaces the opaque red that selectSolidQuad has just set, so it must come after
        // that call.
        renderer->setConstant("color", vec4(1, 0, 0, 0.5f));
        renderer->setBlendState(states[i]);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);
        uint32_t pixel = readBack(target)[0];
        for (int channel = 0; channel < 4; channel++)
            EXPECT_NEAR(int(pixel >> (8 * channel) & 0xFF), cases[i].expected[channel], 1)
                << cases[i].name << ", channel " << channel;
    }
}

TEST_F(RendererDrawTest, StencilReferenceReachesTheDevice) {
    int target = addTexture(2, 2, {}, true);
    int depth = renderer->addDepthTarget(2, 2, 1, PixelFormat::D24, 1, -1, 0);
    ASSERT_GE(depth, 0);
    // Depth is neither tested nor written and the stencil operations all keep the value, so the
    // reference alone decides whether a pixel is drawn.
    int stencilEqual = renderer->addDepthState(false, false, ComparisonAlways, true, 0xFF, 0xFF, ComparisonEqual,
                                               ComparisonEqual, StencilKeep, StencilKeep, StencilKeep, StencilKeep,
                                               StencilKeep, StencilKeep);
    renderer->bindRenderTargets(&target, 1, depth, -1, nullptr);
    // The stencil holds 3, so only the reference 3 lets the quad through.
    struct Step {
        uint32_t reference;
        const char *map;
    } steps[] = {{4, "..\n..\n"}, {3, "##\n##\n"}, {4, "..\n..\n"}};
    for (const Step &step : steps) {
        renderer->clear(true, true, true, black, 1, 3);
        selectSolidQuad();
        renderer->setDepthState(stencilEqual, step.reference);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);
        EXPECT_EQ(redMap(target), step.map) << "reference " << step.reference;
    }
}

// Three pixels, each meeting one outcome of the stencil and depth tests: the first fails the stencil
// test, the second passes it and fails the depth test, the third passes both. Each face of the test
// quad carries its own three operations, so every operation lands on a pixel of its own; a stencil
// test for each value then shows which pixel holds it.
TEST_F(RendererDrawTest, EachStencilOutcomeRunsItsOwnOperationOnEachFace) {
    int target = addTexture(3, 1, {}, true);
    int depth = renderer->addDepthTarget(3, 1, 1, PixelFormat::D24, 1, -1, 0);
    ASSERT_GE(depth, 0);
    const float third = 1.0f / 3;
    // The target is three pixels wide, so each pixel takes a third of the range from -1 to 1. This
    // quad covers the first, from -1 to -1/3, and the next one the second, from -1/3 to 1/3.
    const float firstPixel[8] = {-1, -1, -1, 1, -third, -1, -third, 1};
    const float secondPixel[8] = {-third, -1, -third, 1, third, -1, third, 1};
    const float backFacing[8] = {1, -1, 1, 1, -1, -1, -1, 1};  // the quad mirrored: wound the other way
    const int firstBuffer = renderer->addVertexBuffer(sizeof(firstPixel), BufferStatic, firstPixel);
    const int secondBuffer = renderer->addVertexBuffer(sizeof(secondPixel), BufferStatic, secondPixel);
    const int backBuffer = renderer->addVertexBuffer(sizeof(backFacing), BufferStatic, backFacing);
    // Writes the quad's depth (0.5) and the reference as the stencil wherever it is drawn.
    const int stamp = renderer->addDepthState(true, true, ComparisonAlways, true, 0xFF, 0xFF, ComparisonAlways,
                                              ComparisonAlways, StencilReplace, StencilReplace, StencilReplace,
                                              StencilReplace, StencilReplace, StencilReplace);
    // Front face: fail zero, depth-fail increment, pass decrement; back face: invert, zero, increment.
    const int tested = renderer->addDepthState(true, false, ComparisonLess, true, 0xFF, 0xFF, ComparisonEqual,
                                               ComparisonEqual, StencilZero, StencilInvert, StencilIncrSat,
                                               StencilZero, StencilDecrSat, StencilIncrSat);
    // This state changes neither depth nor stencil, so the three checks for a face can run one
    // after another on the same values.
    const int stencilEqual = renderer->addDepthState(false, false, ComparisonAlways, true, 0xFF, 0xFF, ComparisonEqual,
                                                     ComparisonEqual, StencilKeep, StencilKeep, StencilKeep,
                                                     StencilKeep, StencilKeep, StencilKeep);
    auto draw = [&](int buffer, int state, uint32_t reference) {
        // The solid quad's selection comes first because it resets everything. The buffer and
        // depth state given here then replace its defaults.
        selectSolidQuad();
        renderer->setVertexBuffer(0, buffer);
        renderer->setDepthState(state, reference);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);
    };
    struct Case {
        const char *face;
        int buffer;
        // Before the test quad the stencil holds 9, 5 and 5, and the reference is 5. On the front,
        // 9 fails and becomes 0, 5 fails on depth and becomes 6, and 5 passes and becomes 4. On
        // the back, 9 is inverted to 246, 5 becomes 0, and 5 becomes 6.
        uint32_t stencil[3];  // after the test quad: stencil failed, depth failed, both passed
    } cases[] = {{"front", quadBuffer, {0, 6, 4}}, {"back", backBuffer, {246, 0, 6}}};
    renderer->bindRenderTargets(&target, 1, depth, -1, nullptr);
    for (const Case &c : cases) {
        // Depth goes back to 1 and the stencil to 5, so the second face does not start from what
        // the first one left.
        renderer->clear(true, true, true, black, 1, 5);
        draw(firstBuffer, stamp, 9);
        draw(secondBuffer, stamp, 5);
        draw(c.buffer, tested, 5);
        for (int pixel = 0; pixel < 3; pixel++) {
            // Only the colour is cleared here. The stencil is what is being examined and has to
            // survive all three checks.
            renderer->clear(true, false, false, black, 1, 0);
            draw(quadBuffer, stencilEqual, c.stencil[pixel]);
            std::string expected = "...\n";
            // Exactly one pixel may be red, which works because the three expected values of a
            // face all differ.
            expected[size_t(pixel)] = '#';
            EXPECT_EQ(redMap(target), expected) << c.face << " face, stencil " << c.stencil[pixel];
        }
    }
}

TEST_F(RendererDrawTest, SampleMaskReachesTheDevice) {
    int multisampled = renderer->addRenderTarget(1, 1, 1, 1, 1, PixelFormat::RGBA8, 4, -1, 0);
    ASSERT_GE(multisampled, 0);
    // The four-sample target is averaged into this single-sample texture, which can then be read
    // back pixel by pixel.
    int resolved = addTexture(1, 1, {}, true);
    int multisampling = renderer->addRasterizerState(CullNone, FillSolid, true, false, 0, 0);
    renderer->bindRenderTargets(&multisampled, 1, -1, -1, nullptr);
    // The quad covers all four samples; the mask picks those it writes, so the resolved red is
    // their share.
    struct Step {
        uint32_t mask;
        // With mask 0x3, two of four samples are red and the other two keep the cleared black, so
        // the average is 0.5, or 128. Mask 0 writes none and 0xF writes all four.
        int red;
    } steps[] = {{0x0, 0}, {0x3, 128}, {0xF, 255}};
    for (const Step &step : steps) {
        renderer->clear(true, false, false, black, 1, 0);
        selectSolidQuad();
        renderer->setRasterizerState(multisampling);
        // No blend state is selected, yet the mask still has to reach the device. It travels with
        // the blend selection, not inside a state object.
        renderer->setBlendState(-1, step.mask);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);
        // The resolve is made directly on the device context after the draw, and it averages the
        // samples of each pixel.
        context->resolveSubresource(renderer->getTextureResource(resolved), 0,
                                    renderer->getTextureResource(multisampled), 0, FormatR8G8B8A8Unorm);
        std::vector<uint32_t> pixels = readBack(resolved);
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_NEAR(int(pixels[0] & 0xFF), step.red, 2) << "mask " << step.mask;
    }
}

}  // namespace
