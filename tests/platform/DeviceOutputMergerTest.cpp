// Blending, the stencil test and the sample mask on the real device layer, read back as pixels.
#include "DeviceTestSupport.h"

namespace {

// Checks how the device layer combines shader output with what a target already holds, by drawing
// a solid colour and reading the pixels back. The fixture binds one shader pair, a colour buffer
// and a triangle over the whole target, and each test then changes the blend, depth-stencil or
// rasterizer state and draws again. Pipeline state stays bound between draws, so the cases in a
// loop clear their target and set their own state first. Stencil contents are not read directly: a
// second draw that passes only on an expected value turns them into visible pixels, and
// multisampled contents are resolved before they are read.
const char *const solidPixel = "float4 color; float4 main() : SV_Target { return color; }";
const float black[4] = {0, 0, 0, 0};
const float white[4] = {1, 1, 1, 1};
// Clockwise, so facing the viewer, and covering the whole target.
const std::vector<float> wholeTarget = {-1, -1, -1, 3, 3, -1};

class OutputMergerTest : public DeviceTest {
protected:
    // The base class goes first, since everything after it uses the context and device. What is
    // bound here stays bound for the whole test, so a test replaces only the part it is about.
    void SetUp() override {
        DeviceTest::SetUp();
        context->vsSetShader(positionShader());
        context->psSetShader(pixelShader(solidPixel));
        colorBuffer = constants(white, 16);
        context->psSetConstantBuffers(0, 1, &colorBuffer);
        context->rsSetState(rasterizer(false));
        bindPositions(wholeTarget, TopologyTriangleList);
    }

    RasterizerState *rasterizer(bool multisample) {
        RasterizerDesc desc;
        // With culling off, triangles of either winding are rasterized. The test of front and back
        // faces needs this, as its mirrored triangle would otherwise never reach the stencil test.
        desc.cullMode = CullNone;
        desc.multisampleEnable = multisample;
        RasterizerState *state = nullptr;
        EXPECT_EQ(device->createRasterizerState(desc, &state), Result::Ok);
        return keep(state);
    }
    BlendState *blendState(const BlendDesc &desc) {
        BlendState *state = nullptr;
        EXPECT_EQ(device->createBlendState(desc, &state), Result::Ok);
        return keep(state);
    }
    DepthStencilState *depthState(const DepthStencilDesc &desc) {
        DepthStencilState *state = nullptr;
        EXPECT_EQ(device->createDepthStencilState(desc, &state), Result::Ok);
        return keep(state);
    }
    // A colour target with depth and stencil of the same size, bound together.
    void bindWithStencil(uint32_t width, uint32_t height) {
        // The target and both views are stored in members because pixelsWithStencil and the tests
        // clear and read them later, so this has to run before either does.
        colorTarget = texture2D(width, height, FormatR8G8B8A8Unorm, BindRenderTarget);
        colorView = targetView(colorTarget);
        ASSERT_EQ(device->createDepthStencilView(texture2D(width, height, FormatD24UnormS8Uint, BindDepthStencil), nullptr, &stencilView),
                  Result::Ok);
        keep(stencilView);
        bindTarget(colorView, stencilView, width, height);
    }
    // The pixel shader takes its output from colorBuffer, so the buffer is updated before the
    // draw. The default of three vertices fits the whole-target triangle; two triangles need a
    // count of 6.
    void drawColor(const float color[4], uint32_t vertexCount = 3) {
        context->updateSubresource(colorBuffer, 0, nullptr, color, 0, 0);
        context->draw(vertexCount, 0);
    }
    // Which pixels of the colour target a pass that needs the stencil value `value` reaches: '#' or '.'.
    std::string pixelsWithStencil(uint8_t value) {
        // Only the comparison is set here, so the operations and masks are the descriptor's
        // defaults. The draw uses whatever vertices are bound, which must be the whole-target
        // triangle for the answer to speak for all pixels. The state stays bound afterwards, so a
        // caller sets its own again before its next draw.
        DepthStencilDesc desc;
        desc.depthEnable = false;
        desc.stencilEnable = true;
        // Both faces get the same function, so the winding of the bound triangle does not affect
        // the answer.
        desc.frontFace.stencilFunc = desc.backFace.stencilFunc = ComparisonEqual;
        context->omSetDepthStencilState(depthState(desc), value);
        // Wipes the colour left by the draw under test, so that a lit pixel can only come from the
        // draw below.
        context->clearRenderTargetView(colorView, black);
        drawColor(white);
        std::vector<unsigned char> pixels = readBack(colorTarget);
        std::string covered;
        // A pixel is four bytes and the first is red: 0 after the black clear, 255 where white was
        // drawn. Pixels come row by row, so on a 2x2 target "#.#." means the left column.
        for (size_t i = 0; i < pixels.size(); i += 4) covered += pixels[i] ? '#' : '.';
        return covered;
    }

    Buffer *colorBuffer = nullptr;
    Texture2D *colorTarget = nullptr;
    RenderTargetView *colorView = nullptr;
    DepthStencilView *stencilView = nullptr;
};

// One pixel is four 32-bit floats, 16 bytes, so index counts pixels and bytes must hold at least
// (index + 1) * 16 of them. Copying avoids reading floats through a byte pointer.
std::vector<float> floatPixel(const std::vector<unsigned char> &bytes, size_t index) {
    std::vector<float> pixel(4);
    std::memcpy(pixel.data(), bytes.data() + index * 16, 16);
    return pixel;
}

TEST_F(OutputMergerTest, BlendFactorsAndOperationsCombineTheShaderColourWithTheTarget) {
    // These are all small binary fractions, so the products and sums below have exact float values
    // and can be compared without a tolerance.
    const float source[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    const float destination[4] = {0.25f, 0.5f, 0.125f, 0.5f};
    const float factor[4] = {0.25f, 0.5f, 0.75f, 0.125f};
    // Expected values are in red, green, blue, alpha order. For source alpha with its inverse, red
    // is 0.5 * 0.75 + 0.25 * (1 - 0.75) = 0.4375. Subtract is source minus target and reverse
    // subtract is target minus source, so red gives 0.25 and -0.25. Minimum and maximum compare
    // the two values.
    struct Case {
        Blend src, dest;
        BlendOp op;
        Blend srcAlpha, destAlpha;
        BlendOp opAlpha;
        uint8_t writeMask;
        std::vector<float> expected;
    } cases[] = {
        {BlendOne, BlendOne, BlendOpAdd, BlendOne, BlendOne, BlendOpAdd, ColorWriteAll, {0.75f, 0.75f, 1.125f, 1.25f}},
        {BlendZero, BlendOne, BlendOpAdd, BlendZero, BlendOne, BlendOpAdd, ColorWriteAll, {0.25f, 0.5f, 0.125f, 0.5f}},
        // Colour and alpha follow their own factors.
        {BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, BlendOne, BlendZero, BlendOpAdd, ColorWriteAll, {0.4375f, 0.3125f, 0.78125f, 0.75f}},
        {BlendSrcColor, BlendZero, BlendOpAdd, BlendSrcAlpha, BlendZero, BlendOpAdd, ColorWriteAll, {0.25f, 0.0625f, 1.0f, 0.5625f}},
        {BlendInvSrcColor, BlendZero, BlendOpAdd, BlendInvSrcAlpha, BlendZero, BlendOpAdd, ColorWriteAll, {0.25f, 0.1875f, 0.0f, 0.1875f}},
        {BlendDestColor, BlendZero, BlendOpAdd, BlendDestAlpha, BlendZero, BlendOpAdd, ColorWriteAll, {0.125f, 0.125f, 0.125f, 0.375f}},
        {BlendInvDestColor, BlendZero, BlendOpAdd, BlendInvDestAlpha, BlendZero, BlendOpAdd, ColorWriteAll, {0.375f, 0.125f, 0.875f, 0.375f}},
        {BlendDestAlpha, BlendInvDestAlpha, BlendOpAdd, BlendZero, BlendOne, BlendOpAdd, ColorWriteAll, {0.375f, 0.375f, 0.5625f, 0.5f}},
        // min(source alpha, 1 - target alpha) for colour, one for alpha.
        {BlendSrcAlphaSat, BlendZero, BlendOpAdd, BlendSrcAlphaSat, BlendZero, BlendOpAdd, ColorWriteAll, {0.25f, 0.125f, 0.5f, 0.75f}},
        {BlendBlendFactor, BlendInvBlendFactor, BlendOpAdd, BlendBlendFactor, BlendInvBlendFactor, BlendOpAdd, ColorWriteAll,
         {0.3125f, 0.375f, 0.78125f, 0.53125f}},
        {BlendOne, BlendOne, BlendOpSubtract, BlendOne, BlendOne, BlendOpAdd, ColorWriteAll, {0.25f, -0.25f, 0.875f, 1.25f}},
        {BlendOne, BlendOne, BlendOpRevSubtract, BlendOne, BlendOne, BlendOpMin, ColorWriteAll, {-0.25f, 0.25f, -0.875f, 0.5f}},
        {BlendOne, BlendOne, BlendOpMin, BlendOne, BlendOne, BlendOpMax, ColorWriteAll, {0.25f, 0.25f, 0.125f, 0.75f}},
        {BlendOne, BlendOne, BlendOpMax, BlendOne, BlendOne, BlendOpRevSubtract, ColorWriteAll, {0.5f, 0.5f, 1.0f, -0.25f}},
        // Channels left out of the write mask keep the target's value.
        {BlendOne, BlendOne, BlendOpAdd, BlendOne, BlendOne, BlendOpAdd, ColorWriteRed | ColorWriteAlpha, {0.75f, 0.5f, 0.125f, 1.25f}},
        {BlendOne, BlendZero, BlendOpAdd, BlendOne, BlendZero, BlendOpAdd, ColorWriteGreen | ColorWriteAlpha, {0.25f, 0.25f, 0.125f, 0.75f}},
    };
    // A float target keeps results outside 0 to 1, such as 1.25 and -0.25, which a normalized
    // format would clamp.
    Texture2D *target = texture2D(2, 2, FormatR32G32B32A32Float, BindRenderTarget);
    RenderTargetView *view = targetView(target);
    bindTarget(view, nullptr, 2, 2);
    int row = 0;
    for (const Case &c : cases) {
        BlendDesc desc;
        desc.blendEnable[0] = true;
        desc.srcBlend = c.src;
        desc.destBlend = c.dest;
        desc.blendOp = c.op;
        desc.srcBlendAlpha = c.srcAlpha;
        desc.destBlendAlpha = c.destAlpha;
        desc.blendOpAlpha = c.opAlpha;
        desc.renderTargetWriteMask[0] = c.writeMask;
        // The constant factor is passed for every case but enters the result only where a case
        // names the blend factor. The full sample mask keeps coverage out of the test.
        context->omSetBlendState(blendState(desc), factor, 0xFFFFFFFF);
        // The clear comes after the blend state is bound, so it has to fill all channels whatever
        // the write mask is. In the red and alpha case, blue would otherwise still be 1.0 from the
        // case before instead of 0.125.
        context->clearRenderTargetView(view, destination);
        drawColor(source);
        EXPECT_EQ(floatPixel(readBack(target), 0), c.expected) << "case " << row;
        row++;
    }
}

TEST_F(OutputMergerTest, EachTargetKeepsItsOwnBlendSwitchAndWriteMask) {
    // The shader sends the same colour to both targets, so a difference between them can only come
    // from the blend state.
    PixelShader *both = pixelShader("float4 color; struct Out { float4 a : SV_Target0; float4 b : SV_Target1; };"
                                    "Out main() { Out o; o.a = color; o.b = color; return o; }");
    ASSERT_TRUE(both);
    context->psSetShader(both);
    Texture2D *targets[2] = {texture2D(2, 2, FormatR32G32B32A32Float, BindRenderTarget),
                             texture2D(2, 2, FormatR32G32B32A32Float, BindRenderTarget)};
    RenderTargetView *views[2] = {targetView(targets[0]), targetView(targets[1])};
    const float destination[4] = {0.25f, 0.5f, 0.125f, 0.5f};
    for (RenderTargetView *view : views) context->clearRenderTargetView(view, destination);
    context->omSetRenderTargets(2, views, nullptr);
    BlendDesc desc;
    desc.blendEnable[0] = true;
    // The factors are shared by the targets, while the switch and the write mask are per target.
    // Target 0 adds, giving red 0.5 + 0.25 = 0.75. Target 1 takes the source as it is, but only in
    // green, so 0.5 becomes 0.25 and the other channels keep the cleared values.
    desc.srcBlend = desc.destBlend = desc.srcBlendAlpha = desc.destBlendAlpha = BlendOne;
    desc.renderTargetWriteMask[1] = ColorWriteGreen;  // and target 1 does not blend
    context->omSetBlendState(blendState(desc), nullptr, 0xFFFFFFFF);
    const float source[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    drawColor(source);
    EXPECT_EQ(floatPixel(readBack(targets[0]), 0), (std::vector<float>{0.75f, 0.75f, 1.125f, 1.25f}));
    EXPECT_EQ(floatPixel(readBack(targets[1]), 0), (std::vector<float>{0.25f, 0.25f, 0.125f, 0.5f}));
}

TEST_F(OutputMergerTest, StencilOperationsRunOnStencilFailDepthFailAndPass) {
    // The saturating operations stop at 255 and 0, while the plain ones wrap: 255 goes to 0 and 0
    // to 255. Inverting 5 gives 250. In the masked case the high half of 0x12 stays and the low
    // half comes from 0xFF, which makes 0x1F.
    struct Case {
        StencilOp op;
        uint8_t start, reference, writeMask, expected;
    } cases[] = {
        {StencilKeep, 5, 60, 0xFF, 5},       {StencilZero, 5, 60, 0xFF, 0},     {StencilReplace, 5, 60, 0xFF, 60},
        {StencilIncrSat, 5, 60, 0xFF, 6},    {StencilIncrSat, 255, 60, 0xFF, 255}, {StencilDecrSat, 5, 60, 0xFF, 4},
        {StencilDecrSat, 0, 60, 0xFF, 0},    {StencilInvert, 5, 60, 0xFF, 250}, {StencilIncr, 5, 60, 0xFF, 6},
        {StencilIncr, 255, 60, 0xFF, 0},     {StencilDecr, 5, 60, 0xFF, 4},     {StencilDecr, 0, 60, 0xFF, 255},
        {StencilReplace, 0x12, 0xFF, 0x0F, 0x1F},  // only the bits of the write mask change
    };
    enum Outcome { StencilFails, DepthFails, BothPass };
    bindWithStencil(2, 2);
    // Every operation is tried in each of the three slots, with the comparisons chosen so that the
    // draw ends in that slot.
    for (Outcome outcome : {StencilFails, DepthFails, BothPass}) {
        for (const Case &c : cases) {
            DepthStencilDesc desc;
            // The depth comparison decides between the last two outcomes. It has no say in the
            // first, because a pixel that fails the stencil test does not get as far as the depth
            // test.
            desc.depthFunc = outcome == DepthFails ? ComparisonNever : ComparisonAlways;
            desc.depthWriteMask = DepthWriteZero;
            desc.stencilEnable = true;
            desc.stencilWriteMask = c.writeMask;
            // Only the front face is set up, as the whole-target triangle is clockwise and so
            // faces the viewer.
            StencilOpDesc &face = desc.frontFace;
            face.stencilFunc = outcome == StencilFails ? ComparisonNever : ComparisonAlways;
            (outcome == StencilFails ? face.stencilFailOp : outcome == DepthFails ? face.stencilDepthFailOp : face.stencilPassOp) = c.op;
            context->clearDepthStencilView(stencilView, ClearDepth | ClearStencil, 1.0f, c.start);
            context->omSetDepthStencilState(depthState(desc), c.reference);
            drawColor(white);
            // Changes the bound state and clears the colour target, which is why the loop sets its
            // state anew for each case. All four pixels must hold the expected value.
            EXPECT_EQ(pixelsWithStencil(c.expected), "####")
                << "outcome " << outcome << ", operation " << c.op << " from " << int(c.start);
        }
    }
}

// The reference is the left operand: Less passes for reference 0x11 against the stored 0x12. With
// read mask 0x0F, 0x32 and 0x12 both become 2 and are equal. With 0xF0, 0x13 and 0x12 both become
// 0x10, so Greater fails.
TEST_F(OutputMergerTest, StencilTestComparesTheMaskedReferenceWithTheStoredValue) {
    const uint8_t stored = 0x12;
    struct Case {
        ComparisonFunc func;
        uint8_t reference, readMask;
        bool passes;
    } cases[] = {
        {ComparisonNever, 0x12, 0xFF, false},       {ComparisonLess, 0x11, 0xFF, true},
        {ComparisonLess, 0x12, 0xFF, false},        {ComparisonEqual, 0x12, 0xFF, true},
        {ComparisonEqual, 0x13, 0xFF, false},       {ComparisonLessEqual, 0x12, 0xFF, true},
        {ComparisonLessEqual, 0x13, 0xFF, false},   {ComparisonGreater, 0x13, 0xFF, true},
        {ComparisonGreater, 0x12, 0xFF, false},     {ComparisonNotEqual, 0x11, 0xFF, true},
        {ComparisonNotEqual, 0x12, 0xFF, false},    {ComparisonGreaterEqual, 0x12, 0xFF, true},
        {ComparisonGreaterEqual, 0x11, 0xFF, false}, {ComparisonAlways, 0x00, 0xFF, true},
        // Only the bits of the read mask are compared, of the reference and of the stored value.
        {ComparisonEqual, 0x32, 0x0F, true},        {ComparisonGreater, 0x13, 0xF0, false},
    };
    bindWithStencil(2, 2);
    for (const Case &c : cases) {
        DepthStencilDesc desc;
        desc.depthEnable = false;
        desc.stencilEnable = true;
        desc.stencilReadMask = c.readMask;
        desc.frontFace.stencilFunc = c.func;
        context->clearRenderTargetView(colorView, black);
        context->clearDepthStencilView(stencilView, ClearStencil, 1.0f, stored);
        context->omSetDepthStencilState(depthState(desc), c.reference);
        drawColor(white);
        EXPECT_EQ(readBack(colorTarget)[0], c.passes ? 255 : 0)
            << "function " << c.func << ", reference " << int(c.reference) << ", read mask " << int(c.readMask);
    }
}

TEST_F(OutputMergerTest, FrontAndBackFacesUseTheirOwnStencilFunctionAndOperations) {
    bindWithStencil(2, 2);
    // The left column faces the viewer, the right column is the same triangle mirrored.
    bindPositions({-1, -3, -1, 3, 0, 0, 1, -3, 1, 3, 0, 0}, TopologyTriangleList);
    DepthStencilDesc desc;
    desc.depthEnable = false;
    desc.stencilEnable = true;
    // The front face passes and stores the reference, 60. The back face fails and inverts the
    // cleared 5 into 250, so the two columns end with different values.
    desc.frontFace.stencilFunc = ComparisonAlways;
    desc.frontFace.stencilPassOp = StencilReplace;
    desc.backFace.stencilFunc = ComparisonNever;
    desc.backFace.stencilFailOp = StencilInvert;
    context->clearDepthStencilView(stencilView, ClearStencil, 1.0f, 5);
    context->omSetDepthStencilState(depthState(desc), 60);
    drawColor(white, 6);
    // pixelsWithStencil draws three vertices of what is bound. With the two small triangles still
    // there it would reach only the left column.
    bindPositions(wholeTarget, TopologyTriangleList);
    EXPECT_EQ(pixelsWithStencil(60), "#.#.");
    EXPECT_EQ(pixelsWithStencil(250), ".#.#");
}

TEST_F(OutputMergerTest, SampleMaskWritesOnlyTheSamplesItNames) {
    Texture2D *multisampled = texture2D(2, 2, FormatR8G8B8A8Unorm, BindRenderTarget, 4);
    Texture2D *resolved = texture2D(2, 2, FormatR8G8B8A8Unorm, BindShaderResource);
    RenderTargetView *view = targetView(multisampled);
    bindTarget(view, nullptr, 2, 2);
    // OpenGL applies the mask only while multisampling is on, as the renderer's multisampled states have it.
    context->rsSetState(rasterizer(true));
    struct Case {
        uint32_t mask;
        int expected;  // the mean of the four samples
    } cases[] = {{0xFFFFFFFF, 255}, {0x1, 64}, {0x5, 128}, {0xE, 191}, {0x0, 0}, {0xFFFFFFF0, 0}};
    for (const Case &c : cases) {
        context->clearRenderTargetView(view, black);
        context->omSetBlendState(nullptr, nullptr, c.mask);
        drawColor(white);
        // The resolve averages the four samples of each pixel into a single-sample texture, which
        // is then read back. The tolerance of 2 below leaves room for rounding.
        context->resolveSubresource(resolved, 0, multisampled, 0, FormatR8G8B8A8Unorm);
        EXPECT_NEAR(readBack(resolved)[0], c.expected, 2) << "mask " << std::hex << c.mask;
    }
}

}  // namespace
