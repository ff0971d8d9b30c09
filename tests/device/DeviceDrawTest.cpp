// Drawing on the real device layer, read back pixel by pixel.
#include "DeviceTestSupport.h"

namespace {

// Draws a few vertices into a small target, reads it back and compares single pixels or a map of
// them; two tests look at the device's call counters instead. The fixture binds a position-only
// vertex shader, a one-colour pixel shader and a constant buffer holding red, so a test adds the
// target, the positions and the state it is about. Bindings stay on the context from one draw to
// the next, so a test that swaps a shader has to set the old one again before relying on it.
const char *const solidPixel = "float4 color; float4 main() : SV_Target { return color; }";
const float red[4] = {1, 0, 0, 1};

// A triangle that runs clockwise on screen: top, lower right, lower left.
const std::vector<float> clockwiseTriangle = {0.0f, 0.9f, 0.9f, -0.9f, -0.9f, -0.9f};

class DrawTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the shader and buffer helpers below need its device.
        DeviceTest::SetUp();
        vertex = positionShader();
        pixel = pixelShader(solidPixel);
        // Sixteen bytes are one float4, the unit in which Direct3D sizes constant buffers.
        colorBuffer = constants(red, 16);
        context->vsSetShader(vertex);
        context->psSetShader(pixel);
        context->psSetConstantBuffers(0, 1, &colorBuffer);
    }
    // Makes a new state at each call, with everything but the cull mode left at the description's
    // defaults. It does not bind the state; the caller passes it to rsSetState.
    RasterizerState *rasterizer(CullMode cull) {
        RasterizerDesc desc;
        desc.cullMode = cull;
        RasterizerState *state = nullptr;
        // An EXPECT rather than an ASSERT, because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_EQ(device->createRasterizerState(desc, &state), Result::Ok);
        return keep(state);
    }
    // Gives the red byte of the pixel just right of and below the middle, with four bytes per
    // pixel and no padding between rows. For 8 by 8 that is pixel (4, 4), at byte (4 * 8 + 4) * 4
    // = 144.
    unsigned centre(const std::vector<unsigned char> &rgba, unsigned width, unsigned height) {
        return rgba[((height / 2) * width + width / 2) * 4];
    }

    VertexShader *vertex = nullptr;
    PixelShader *pixel = nullptr;
    Buffer *colorBuffer = nullptr;
};

TEST_F(DrawTest, ClockwiseTrianglesFaceTheViewerAndBackFaceCullingKeepsThem) {
    Texture2D *target = texture2D(8, 8, FormatR8G8B8A8Unorm, BindRenderTarget);
    RenderTargetView *view = targetView(target);
    bindPositions(clockwiseTriangle, TopologyTriangleList);
    const float black[4] = {0, 0, 0, 1};
    struct Case {
        CullMode cull;
        unsigned expected;
    } cases[] = {{CullBack, 255}, {CullFront, 0}, {CullNone, 255}};
    for (const Case &c : cases) {
        // Cleared for every case, so the 0 expected with front faces culled means that nothing was
        // drawn, not that an earlier result is still there.
        context->clearRenderTargetView(view, black);
        bindTarget(view, nullptr, 8, 8);
        context->rsSetState(rasterizer(c.cull));
        context->draw(3, 0);
        EXPECT_EQ(centre(readBack(target), 8, 8), c.expected) << "cull mode " << c.cull;
    }
}

TEST_F(DrawTest, ReversedDepthWithGreaterEqualKeepsTheNearerSurface) {
    Texture2D *target = texture2D(4, 4, FormatR8G8B8A8Unorm, BindRenderTarget);
    Texture2D *depth = texture2D(4, 4, FormatD32Float, BindDepthStencil);
    DepthStencilView *depthView = nullptr;
    ASSERT_EQ(device->createDepthStencilView(depth, nullptr, &depthView), Result::Ok);
    keep(depthView);
    RenderTargetView *view = targetView(target);
    // With reversed depth 0 is the farthest value, so after this clear the first layer passes the
    // test whatever its depth.
    context->clearDepthStencilView(depthView, ClearDepth, 0.0f, 0);
    bindTarget(view, depthView, 4, 4);
    DepthStencilDesc desc;
    desc.depthFunc = ComparisonGreaterEqual;
    DepthStencilState *state = nullptr;
    ASSERT_EQ(device->createDepthStencilState(desc, &state), Result::Ok);
    keep(state);
    context->omSetDepthStencilState(state, 0);
    // Culling is off so that the depth test alone decides which layer stays.
    context->rsSetState(rasterizer(CullNone));

    VertexShader *atDepth = vertexShader("float z; float4 main(float2 p : Position) : SV_Position { return float4(p, z, 1); }");
    // A single triangle covers the whole target: its long edge, x + y = 2, passes through the
    // corner (1, 1) of clip space.
    bindPositions({-1, -1, -1, 3, 3, -1}, TopologyTriangleList);
    context->vsSetShader(atDepth);
    // Near (depth 0.9) in green first, then far (0.2) in red: the green one must stay.
    struct Layer {
        float z;
        float color[4];
    } layers[] = {{0.9f, {0, 1, 0, 1}}, {0.2f, {1, 0, 0, 1}}};
    for (const Layer &layer : layers) {
        // Sixteen bytes are taken from z onward, which runs on into color; the shader reads only
        // the first float. z has to stay ahead of color so that those bytes lie within the struct.
        Buffer *depthBuffer = constants(&layer.z, 16);
        Buffer *color = constants(layer.color, 16);
        context->vsSetConstantBuffers(0, 1, &depthBuffer);
        context->psSetConstantBuffers(0, 1, &color);
        context->draw(3, 0);
    }
    std::vector<unsigned char> pixels = readBack(target);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
}

TEST_F(DrawTest, SrgbTargetsStoreEncodedValuesOnce) {
    Texture2D *target = texture2D(4, 4, FormatR8G8B8A8UnormSrgb, BindRenderTarget);
    RenderTargetView *view = targetView(target);
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // The buffer bound in SetUp is refilled in place, so the pixel shader sees the new colour
    // without another binding.
    context->updateSubresource(colorBuffer, 0, nullptr, half, 0, 0);
    bindTarget(view, nullptr, 4, 4);
    context->rsSetState(rasterizer(CullNone));
    bindPositions({-1, -1, -1, 3, 3, -1}, TopologyTriangleList);
    // Without encoding the byte would be about 128, and encoding twice would give about 223, so a
    // tolerance of 1 tells the three apart.
    context->draw(3, 0);
    // sRGB encoding of 0.5 is 0.7354, 188 of 255.
    EXPECT_NEAR(readBack(target)[0], 188, 1);
}

TEST_F(DrawTest, FourSampleTargetResolvesToTheAveragedColour) {
    uint32_t levels = 0;
    ASSERT_EQ(device->checkMultisampleQualityLevels(FormatR8G8B8A8Unorm, 4, &levels), Result::Ok);
    ASSERT_EQ(levels, 1u);
    // Eight samples are unsupported, yet the call still returns Ok: support has to be read from
    // the number of levels, not from the result.
    ASSERT_EQ(device->checkMultisampleQualityLevels(FormatR8G8B8A8Unorm, 8, &levels), Result::Ok);
    EXPECT_EQ(levels, 0u);

    Texture2D *multisampled = texture2D(4, 4, FormatR8G8B8A8Unorm, BindRenderTarget, 4);
    Texture2D *resolved = texture2D(4, 4, FormatR8G8B8A8Unorm, BindShaderResource);
    RenderTargetView *view = targetView(multisampled);
    const float black[4] = {0, 0, 0, 0};
    context->clearRenderTargetView(view, black);
    bindTarget(view, nullptr, 4, 4);
    RasterizerDesc desc;
    desc.cullMode = CullNone;
    desc.multisampleEnable = true;
    RasterizerState *state = nullptr;
    ASSERT_EQ(device->createRasterizerState(desc, &state), Result::Ok);
    keep(state);
    context->rsSetState(state);
    // The diagonal x + y = 4 runs through pixel (2, 1)'s centre, with two of its four samples on each side.
    bindPositions({-1, 1, 1, 1, -1, -1}, TopologyTriangleList);
    context->draw(3, 0);
    // The resolve averages each pixel's four samples into the single-sample texture that is read
    // back. On the edge two red and two black samples give 255 * 2 / 4 = 127.5, hence 128 with a
    // tolerance of 2.
    context->resolveSubresource(resolved, 0, multisampled, 0, FormatR8G8B8A8Unorm);
    std::vector<unsigned char> pixels = readBack(resolved);
    EXPECT_EQ(pixels[0], 255);                       // (0, 0): fully inside
    EXPECT_EQ(pixels[(3 * 4 + 3) * 4], 0);           // (3, 3): fully outside
    EXPECT_NEAR(pixels[(1 * 4 + 2) * 4], 128, 2);    // on the edge: the mean of its samples
}

TEST_F(DrawTest, AxisAlignedLinesCoverThePixelsOfTheDiamondRule) {
    Texture2D *target = texture2D(8, 8, FormatR8G8B8A8Unorm, BindRenderTarget);
    RenderTargetView *view = targetView(target);
    const float black[4] = {0, 0, 0, 1};
    context->clearRenderTargetView(view, black);
    bindTarget(view, nullptr, 8, 8);
    // In pixels: a horizontal line along row 2 from x = 1 to 6, a vertical one in column 5 from y = 4 to 7.
    auto clipX = [](float x) { return x / 4.0f - 1.0f; };
    // Clip space has y pointing up while rows count downward, so this axis is flipped: row centre
    // 2.5 becomes 1 - 0.625 = 0.375.
    auto clipY = [](float y) { return 1.0f - y / 4.0f; };
    // Every end point lies on a pixel centre, the .5 positions, so there is no doubt about which
    // row or column a line runs in. The horizontal line from 1.5 to 6.5 covers pixels 1 to 5 and
    // leaves out 6.
    bindPositions({clipX(1.5f), clipY(2.5f), clipX(6.5f), clipY(2.5f), clipX(5.5f), clipY(4.5f), clipX(5.5f), clipY(7.5f)},
                  TopologyLineList);
    context->draw(4, 0);
    std::vector<unsigned char> pixels = readBack(target);
    std::string covered;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) covered += pixels[(y * 8 + x) * 4] ? '#' : '.';
        covered += '\n';
    }
    // The last pixel of each line is left out, so lines that meet do not draw a pixel twice.
    EXPECT_EQ(covered,
              "........\n"
              "........\n"
              ".#####..\n"
              "........\n"
              ".....#..\n"
              ".....#..\n"
              ".....#..\n"
              "........\n");
}

TEST_F(DrawTest, SettingTheSameStateTwiceSendsNothingMore) {
    Texture2D *target = texture2D(4, 4, FormatR8G8B8A8Unorm, BindRenderTarget);
    bindTarget(targetView(target), nullptr, 4, 4);
    RasterizerState *state = rasterizer(CullNone);
    context->rsSetState(state);
    bindPositions(clockwiseTriangle, TopologyTriangleList);
    context->draw(3, 0);
    // The count is taken after a first draw, so that state changes put off until drawing are
    // already in it and the second draw starts from settled state.
    unsigned before = device->counters().glStateChangeCount();
    // Both calls name what is already bound: the state set above and the pixel shader from SetUp.
    context->rsSetState(state);
    context->psSetShader(pixel);
    context->draw(3, 0);
    EXPECT_EQ(device->counters().glStateChangeCount(), before);
    // The call counter still rises for a repeated call; only the GL state changes are saved.
    EXPECT_EQ(device->counters().count(DeviceCall::RSSetState), 2u);
}

TEST_F(DrawTest, SlotRangesAreCountedWithTheirArguments) {
    // Recording is turned on before the call whose arguments are looked up below.
    device->counters().setRecording(true);
    ShaderResourceView *views[4] = {};
    // Four empty views starting at slot 2 address slots 2 to 5; the record must hold the start and
    // the length, not the last slot.
    context->psSetShaderResources(2, 4, views);
    std::vector<RecordedCall> calls = device->counters().callsOf(DeviceCall::PSSetShaderResources);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 2u);
    EXPECT_EQ(calls[0].count, 4u);
}

}  // namespace

namespace {

TEST_F(DrawTest, GeometryStageReshapesTheTriangleBeforeRasterization) {
    // The geometry stage mirrors the triangle to the left half of the target and passes a colour on
    // through a varying of its own.
    GeometryShader *geometry = geometryShader(
        "struct V { float4 position : SV_Position; };\n"
        "struct G { float4 position : SV_Position; float4 tint : Tint; };\n"
        "[maxvertexcount(3)]\n"
        "void main(triangle V input[3], inout TriangleStream<G> stream) {\n"
        "  for (int i = 0; i < 3; i++) {\n"
        "    G o; o.position = input[i].position; o.position.x = -abs(o.position.x) - 0.1;\n"
        "    o.tint = float4(0, 1, 0, 1); stream.Append(o);\n"
        "  }\n"
        "}\n");
    ASSERT_TRUE(geometry);
    PixelShader *tinted = pixelShader("struct G { float4 position : SV_Position; float4 tint : Tint; };\n"
                                      "float4 main(G input) : SV_Target { return input.tint; }");
    ASSERT_TRUE(tinted);

    Texture2D *target = texture2D(8, 8, FormatR8G8B8A8Unorm, BindRenderTarget);
    RenderTargetView *view = targetView(target);
    const float black[4] = {0, 0, 0, 1};
    context->clearRenderTargetView(view, black);
    bindTarget(view, nullptr, 8, 8);
    // Mirroring in x reverses the winding, so with back faces culled the reshaped triangle would
    // vanish.
    context->rsSetState(rasterizer(CullNone));
    // The x values 0.9 and 0.2 become -1.0 and -0.3 in the geometry stage, so the two versions of
    // the triangle do not overlap and one pixel in each half tells them apart.
    bindPositions({0.9f, 0.9f, 0.9f, -0.9f, 0.2f, 0.0f}, TopologyTriangleList);  // right half only
    context->gsSetShader(geometry);
    context->psSetShader(tinted);
    context->draw(3, 0);
    std::vector<unsigned char> pixels = readBack(target);
    auto green = [&](unsigned x, unsigned y) { return pixels[(y * 8 + x) * 4 + 1]; };
    EXPECT_EQ(green(1, 4), 255);  // mirrored into the left half
    EXPECT_EQ(green(6, 4), 0);    // nothing where the vertex stage put it

    // Unbinding the geometry stage draws the triangle where it was.
    context->clearRenderTargetView(view, black);
    context->gsSetShader(nullptr);
    // The pixel shader has to change along with the geometry stage: the tinted one reads a Tint
    // that only the geometry stage writes. The plain one draws red, so the checks below read the
    // first channel instead of green.
    context->psSetShader(pixel);
    context->draw(3, 0);
    pixels = readBack(target);
    EXPECT_EQ(pixels[(4 * 8 + 6) * 4], 255);
    EXPECT_EQ(pixels[(4 * 8 + 1) * 4], 0);
}

TEST_F(DrawTest, GeometryStageCarriesSemanticArraysElementByElement) {
    // Each stage's struct holds an array under one semantic; the geometry stage reads the vertex
    // stage's elements by vertex and hands them on in another arrangement.
    GeometryShader *geometry = geometryShader(
        "struct V { float4 position : SV_Position; float2 m[2] : TEXCOORD0; };\n"
        "struct G { float4 position : SV_Position; float c : COLOR0; float2 t[2] : TEXCOORD0; };\n"
        "[maxvertexcount(3)]\n"
        "void main(triangle V input[3], inout TriangleStream<G> stream) {\n"
        "  for (int i = 0; i < 3; i++) {\n"
        "    G o; o.position = input[i].position; o.c = input[i].m[1].x;\n"
        "    o.t[0] = input[i].m[0]; o.t[1] = input[i].m[1].yx; stream.Append(o);\n"
        "  }\n"
        "}\n");
    ASSERT_TRUE(geometry);
    // Bound beforehand because drawPixel is handed only the pixel and vertex sources; the geometry
    // stage takes part through the context's binding.
    context->gsSetShader(geometry);
    std::vector<float> pixel = drawPixel(
        "struct G { float4 position : SV_Position; float c : COLOR0; float2 t[2] : TEXCOORD0; };"
        "float4 main(G In) : SV_Target { return float4(In.t[1], In.t[0].y, In.c); }",
        {}, {},
        "struct V { float4 position : SV_Position; float2 m[2] : TEXCOORD0; };"
        "V main(float2 p : Position) { V o; o.position = float4(p, 0.5, 1); o.m[0] = float2(0.125, 0.25);"
        " o.m[1] = float2(0.375, 0.5); return o; }");
    // The vertex stage writes m[0] = (0.125, 0.25) and m[1] = (0.375, 0.5). The geometry stage
    // turns these into c = 0.375, t[0] = m[0] and t[1] = (0.5, 0.375), and the pixel stage puts
    // out t[1], t[0].y and c. All are exact in binary, so plain equality works.
    EXPECT_EQ(pixel, (std::vector<float>{0.5f, 0.375f, 0.25f, 0.375f}));
}

}  // namespace
