// Colour and depth render targets: formats, per-slice views, resizing, mip generation, removal and
// registered resources, drawn into and read back on the device.
#include "TexturePixelTest.h"

namespace {

const float fullTarget[8] = {0, 0, 64, 0, 0, 64, 64, 64};  // a strip over any target up to 64x64

// Draws or clears into colour and depth targets, then checks the result by reading texels back, by
// sampling the target in a shader, or by looking at the renderer's texture record. Handles index
// the renderer's texture table directly. Targets must be bound before the clear or draw that
// should reach them, and a slice of -1 stands for the view of the whole texture.
class TargetsTest : public TexturePixelTest {
protected:
    // The base set-up has to run first, because it provides the renderer used here. The range of
    // 64 units matches the strip above.
    void SetUp() override {
        TexturePixelTest::SetUp();
        renderer->set2DTransform(0, 64, 0, 64);
    }
    // Draws one colour over the whole of the current targets with a viewport as large as the 2D space.
    void fill(int target, const float color[4], int slice = -1) {
        const int slices[1] = {slice};
        renderer->bindRenderTargets(&target, 1, -1, -1, slices);
        // The transform is set to the target's own size so that one unit is one pixel. On a 2x2
        // target the strip then reaches far past the right and bottom edges and is clipped, so
        // every pixel is covered whatever the size, up to 64.
        renderer->set2DTransform(0, float(renderer->textures[unsigned(target)].width), 0,
                                 float(renderer->textures[unsigned(target)].height));
        renderer->drawColored2D(PrimTriangleStrip, fullTarget, 4, -1, depthOff, color);
    }
    DxgiFormat resourceFormat(int texture) {
        // The cast holds only for 2D textures and their arrays; a volume's resource must not be
        // passed here.
        return static_cast<Texture2D *>(renderer->getTextureResource(texture))->getDesc().format;
    }
};

TEST_F(TargetsTest, SrgbAndSignedColourTargets) {
    int srgb = renderer->addRenderTarget(2, 2, 1, 1, 1, PixelFormat::RGBA8, 1, -1, TextureSRGB);
    ASSERT_GE(srgb, 0);
    const TextureRecord &record = renderer->textures[unsigned(srgb)];
    EXPECT_EQ(resourceFormat(srgb), FormatR8G8B8A8UnormSrgb);
    EXPECT_EQ(record.shaderViewFormat, uint32_t(FormatR8G8B8A8UnormSrgb));
    EXPECT_EQ(record.renderTargetView->getDesc().format, FormatR8G8B8A8UnormSrgb);
    const float half[4] = {0.5f, 0, 1, 1};
    fill(srgb, half);
    for (uint32_t texel : readTexels(srgb)) {
        EXPECT_NEAR(int(texel & 0xFF), 188, 1);  // linear 0.5 is stored encoded
        // The remaining bytes are green 0, blue 255 and alpha 255. The encoding leaves 0 and 1
        // unchanged and does not apply to alpha, so these are exact.
        EXPECT_EQ(texel >> 8, 0xFFFF00u);
    }

    int snorm = renderer->addRenderTarget(2, 2, 1, 1, 1, PixelFormat::RGBA8S, 1, -1, 0);
    ASSERT_GE(snorm, 0);
    EXPECT_EQ(resourceFormat(snorm), FormatR8G8B8A8Snorm);
    const float signedColor[4] = {-1, 0.5f, 0, 1};
    fill(snorm, signedColor);
    // The bytes run from red in the lowest to alpha in the highest. 0.5 * 127 = 63.5 is stored as
    // 64, and -127 is 0x81 in two's complement.
    for (uint32_t texel : readTexels(snorm)) EXPECT_EQ(texel, 0x7F004081u);  // -127, 64, 0, 127
}

TEST_F(TargetsTest, SampledDepthTargetIsReadByAShader) {
    int depth = renderer->addDepthTarget(2, 2, 1, PixelFormat::D16, 1, -1, TextureSampleDepth);
    ASSERT_GE(depth, 0);
    const TextureRecord &record = renderer->textures[unsigned(depth)];
    // The resource has to be typeless because its two views read the same bits in different
    // formats: as depth for the output stage and as a plain red channel for the shader.
    EXPECT_EQ(resourceFormat(depth), FormatR16Typeless);
    ASSERT_TRUE(record.depthStencilView && record.shaderView);
    EXPECT_EQ(record.depthStencilView->getDesc().format, FormatD16Unorm);
    EXPECT_EQ(record.shaderView->getDesc().format, FormatR16Unorm);

    // Only the depth target is bound. The clear acts on what is bound, so this must come first.
    renderer->bindRenderTargets(nullptr, 0, depth, -1, nullptr);
    const float black[4] = {0, 0, 0, 0};
    renderer->clear(false, true, false, black, 0.25f, 0);
    std::vector<uint32_t> texels = shade(
        "Texture2D<float> Tex; float4 main(float4 p : SV_Position) : SV_Target { return float4(Tex.Load(int3(p.xy, 0)), 0, 0, 1); }",
        depth, 2, 2);
    ASSERT_EQ(texels.size(), 4u);
    // The depth 0.25 comes back in the red channel as 0.25 * 255 = 63.75, about 64; the tolerance
    // allows for rounding in both conversions.
    for (uint32_t texel : texels) EXPECT_NEAR(int(texel & 0xFF), 64, 1);

    // Without sampling the resource keeps the depth format and has no shader view.
    int plain = renderer->addDepthTarget(2, 2, 1, PixelFormat::D16, 1, -1, 0);
    EXPECT_EQ(resourceFormat(plain), FormatD16Unorm);
    EXPECT_EQ(renderer->textures[unsigned(plain)].shaderView, nullptr);
}

TEST_F(TargetsTest, PerSliceViewsOfArrayAndVolumeTargets) {
    int array = renderer->addRenderTarget(2, 2, 1, 1, 3, PixelFormat::RGBA8, 1, -1,
                                          TextureSampleSlices | TextureRenderSlices);
    ASSERT_GE(array, 0);
    const float colors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const uint32_t texels[3] = {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255)};
    // Every slice gets its own colour, so a view that pointed at the wrong slice would show up in
    // the readback.
    for (int slice = 0; slice < 3; slice++) fill(array, colors[slice], slice);
    for (uint32_t slice = 0; slice < 3; slice++)
        EXPECT_EQ(readTexels(array, slice), std::vector<uint32_t>(4, texels[slice])) << "slice " << slice;
    // The shader reads element 0 of whatever view is bound. Since a slice view starts at its
    // slice, asking for slice 2 must return the third colour although the shader's index stays 0.
    const char *fetchArray =
        "Texture2DArray Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int4(p.xy, 0, 0)); }";
    EXPECT_EQ(shade(fetchArray, array, 1, 1, 1), std::vector<uint32_t>{texels[1]});
    EXPECT_EQ(shade(fetchArray, array, 1, 1, 2), std::vector<uint32_t>{texels[2]});
    // Another slice of the same texture, with no change of targets between the draws to unbind it.
    int fetch = addShader(positionVertexShader, fetchArray);
    int output = renderer->addRenderTarget(1, 1, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    renderer->bindRenderTargets(&output, 1, -1, -1, nullptr);
    // The texture handle stays the same while the slice changes on every step, so a binding cache
    // that compared only handles would keep the first view. For -1 the whole array is bound, and
    // its element 0 is the red slice.
    for (int slice : {1, 2, -1, 2}) {
        drawShaded(fetch, array, slice);
        EXPECT_EQ(readTexels(output), std::vector<uint32_t>{texels[slice < 0 ? 0 : slice]}) << "slice " << slice;
    }

    // A volume's slices are its depth slices; its shader views see the whole volume.
    int volume = renderer->addRenderTarget(2, 2, 4, 1, 1, PixelFormat::RGBA8, 1, -1, TextureRenderSlices);
    ASSERT_GE(volume, 0);
    ASSERT_NE(renderer->textures[unsigned(volume)].renderTargetViewSlices, nullptr);
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 0};
    // Only depth slice 2 is white, which makes a mix-up of slices visible.
    for (int slice = 0; slice < 4; slice++) fill(volume, slice == 2 ? white : black, slice);
    // The output is 4 pixels wide and the pixel's x serves as the depth coordinate, so pixel 2
    // reads slice 2. The position 2.5 is truncated to 2.
    EXPECT_EQ(shade("Texture3D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int4(0, 0, p.x, 0)); }",
                    volume, 4, 1),
              (std::vector<uint32_t>{0, 0, rgba(255, 255, 255), 0}));
}

TEST_F(TargetsTest, ResizeKeepsTheHandleAndRemakesTheViews) {
    int target = renderer->addRenderTarget(2, 2, 1, 1, 3, PixelFormat::RGBA8, 1, -1,
                                           TextureSampleSlices | TextureRenderSlices);
    ASSERT_GE(target, 0);
    // Width, height and slice count all change, from 2x2 with 3 slices to 4x3 with 2, so a value
    // left over from the old target would be noticed.
    ASSERT_TRUE(renderer->resizeRenderTarget(target, 4, 3, 1, 1, 2));
    const TextureRecord &record = renderer->textures[unsigned(target)];
    EXPECT_EQ(record.width, 4);
    EXPECT_EQ(record.height, 3);
    EXPECT_EQ(record.arraySize, 2);
    Texture2DDesc desc = static_cast<Texture2D *>(record.resource)->getDesc();
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 3u);
    EXPECT_EQ(desc.arraySize, 2u);
    EXPECT_EQ(desc.bindFlags, uint32_t(BindShaderResource | BindRenderTarget));
    // Per-slice views belong to a resource, so they must be made again for the new one, as many as
    // it has slices.
    for (int slice = 0; slice < 2; slice++) {
        EXPECT_NE(record.renderTargetViewSlices[slice], nullptr);
        EXPECT_NE(record.shaderViewSlices[slice], nullptr);
    }
    const float green[4] = {0, 1, 0, 1};
    // Drawing into slice 1 proves that the new views work, not just that they exist. The readback
    // holds 4 * 3 = 12 texels.
    fill(target, green, 1);
    EXPECT_EQ(readTexels(target, 1), std::vector<uint32_t>(12, rgba(0, 255, 0)));

    // A size the device refuses leaves the target as it was.
    MessageCapture messages;
    // The pointer and the contents are both compared afterwards, so the old resource may be given
    // up only once its replacement has been created.
    Resource *before = record.resource;
    EXPECT_FALSE(renderer->resizeRenderTarget(target, 0, 3, 1, 1, 2));
    EXPECT_EQ(messages.errors(), std::vector<std::string>{"Couldn't create render target"});
    EXPECT_EQ(record.resource, before);
    EXPECT_EQ(record.width, 4);
    EXPECT_EQ(readTexels(target, 1), std::vector<uint32_t>(12, rgba(0, 255, 0)));

    // Volume targets are not resized, silently.
    int volume = renderer->addRenderTarget(2, 2, 4, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    Resource *volumeResource = renderer->getTextureResource(volume);
    EXPECT_FALSE(renderer->resizeRenderTarget(volume, 4, 4, 1, 1, 1));
    EXPECT_EQ(renderer->getTextureResource(volume), volumeResource);
    EXPECT_EQ(renderer->textures[unsigned(volume)].width, 2);
    // Still the one message from the refused size, so the volume added none.
    EXPECT_EQ(messages.errors().size(), 1u);
    // A handle that was never given out is turned down rather than used as an index.
    EXPECT_FALSE(renderer->resizeRenderTarget(99, 4, 4, 1, 1, 1));
}

TEST_F(TargetsTest, GeneratedMipsFollowTheTopLevel) {
    int target = renderer->addRenderTarget(4, 4, 1, 3, 1, PixelFormat::RGBA8, 1, -1, TextureGenerateMips);
    ASSERT_GE(target, 0);
    const float red[4] = {1, 0, 0, 1};
    // This draws into the top level only, so red in a lower level can come only from the mip
    // generation.
    fill(target, red);
    EXPECT_TRUE(renderer->generateMipMaps(target));
    // Level 2 is the single texel at the end of the 4, 2, 1 chain. In the tests with one level the
    // same argument picks a slice.
    EXPECT_EQ(readTexels(target, 2), std::vector<uint32_t>{rgba(255, 0, 0)});
}

TEST_F(TargetsTest, ColourClearsReachEveryBoundTargetAndSlice) {
    int a = renderer->addRenderTarget(1, 1, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    int b = renderer->addRenderTarget(1, 1, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    int screen = renderer->addRenderTarget(1, 1, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    int layered = renderer->addRenderTarget(1, 1, 1, 1, 2, PixelFormat::RGBA8, 1, -1, TextureRenderSlices);
    ASSERT_GE(layered, 0);
    // An ordinary target's view plays the part of the screen. It must be set before ScreenTarget
    // is bound below, as that value stands for this view.
    renderer->setScreenTargets(renderer->textures[unsigned(screen)].renderTargetView, nullptr);
    const float black[4] = {0, 0, 0, 0}, blue[4] = {0, 0, 1, 1}, green[4] = {0, 1, 0, 1};
    // Binding without slices selects the view of the whole array, so one clear gives both slices a
    // known start.
    renderer->bindRenderTargets(&layered, 1, -1, -1, nullptr);
    renderer->clear(true, false, false, black, 1, 0);

    // The two arrays pair up by position: a is bound whole, layered only with slice 1. Slice 0
    // must therefore stay black through the blue clear.
    const int targetAndSlice[2] = {a, layered}, slices[2] = {-1, 1};
    renderer->bindRenderTargets(targetAndSlice, 2, -1, -1, slices);
    renderer->clear(true, false, false, blue, 1, 0);
    const int screenAndTarget[2] = {ScreenTarget, b};
    renderer->bindRenderTargets(screenAndTarget, 2, -1, -1, nullptr);
    renderer->clear(true, false, false, green, 1, 0);

    EXPECT_EQ(readTexels(a), std::vector<uint32_t>{rgba(0, 0, 255)});
    EXPECT_EQ(readTexels(layered, 0), std::vector<uint32_t>{0u});
    EXPECT_EQ(readTexels(layered, 1), std::vector<uint32_t>{rgba(0, 0, 255)});
    EXPECT_EQ(readTexels(screen), std::vector<uint32_t>{rgba(0, 255, 0)});
    EXPECT_EQ(readTexels(b), std::vector<uint32_t>{rgba(0, 255, 0)});
}

TEST_F(TargetsTest, ScreenDepthClearsFollowTheirFlags) {
    // On a 2x1 screen two probes show what the clear left: the left pixel turns red where the stored
    // depth lies behind the 2D draws (at depth 0), the right one green where the stored stencil
    // equals their reference 0.
    int color = renderer->addRenderTarget(2, 1, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
    // The format has to carry stencil as well as depth, since the test clears each of them
    // separately.
    int depth = renderer->addDepthTarget(2, 1, 1, PixelFormat::D24, 1, -1, 0);
    ASSERT_GE(depth, 0);
    renderer->setScreenTargets(renderer->textures[unsigned(color)].renderTargetView,
                               renderer->textures[unsigned(depth)].depthStencilView);
    renderer->setScreenSize(2, 1);
    // The 2D draws lie at depth 0. Against a stored 0 the less comparison fails, against a stored
    // 1 it passes, so a red pixel means that the depth was cleared. The probe itself does not
    // write depth.
    int nearer = renderer->addDepthState(true, false, ComparisonLess);
    // The depth test is off, so only the stencil decides: the reference 0 fails against 5 and
    // passes against 0. Keeping the value in every outcome stops the probe from changing what it
    // measures.
    int stencilEqual = renderer->addDepthState(false, false, ComparisonAlways, true, 0xFF, 0xFF, ComparisonEqual,
                                               ComparisonEqual, StencilKeep, StencilKeep, StencilKeep, StencilKeep,
                                               StencilKeep, StencilKeep);
    const float left[8] = {0, 0, 1, 0, 0, 1, 1, 1}, right[8] = {1, 0, 2, 0, 1, 1, 2, 1};
    const float black[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // With depth alone cleared, depth becomes 1 and stencil stays 5, so only the left probe draws:
    // "r.". With stencil alone, depth stays 0 and stencil becomes 0, so only the right one does:
    // ".g".
    struct Case {
        bool depth, stencil;
        const char *probes;
    } cases[] = {{true, false, "r.\n"}, {true, true, "rg\n"}, {false, true, ".g\n"}};
    for (const Case &c : cases) {
        renderer->bindScreenTargets();
        // Starts each case from depth 0 and stencil 5, values at which neither probe draws. The
        // second clear is the one under test.
        renderer->clear(true, true, true, black, 0.0f, 5);
        renderer->clear(false, c.depth, c.stencil, black, 1.0f, 0);
        renderer->set2DTransform(0, 2, 0, 1);
        renderer->drawColored2D(PrimTriangleStrip, left, 4, -1, nearer, red);
        renderer->drawColored2D(PrimTriangleStrip, right, 4, -1, stencilEqual, green);
        EXPECT_EQ(texelMap(color, redOrGreen), c.probes) << "depth " << c.depth << ", stencil " << c.stencil;
    }
}

TEST_F(TargetsTest, RemovedTexturesStayEmptyAndHandlesAreNotReused) {
    // Both textures are arrays with per-slice views, so that the removal also has slice tables to
    // free.
    int first = renderer->addRenderTarget(2, 2, 1, 1, 2, PixelFormat::RGBA8, 1, -1,
                                          TextureSampleSlices | TextureRenderSlices);
    int depth = renderer->addDepthTarget(2, 2, 2, PixelFormat::D32F, 1, -1, TextureSampleDepth | TextureRenderSlices);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(depth, 1);
    const float red[4] = {1, 0, 0, 1};
    // Red gives the later read something to find if the removed texture were still reachable; the
    // texture is also still the bound target when it is removed.
    fill(first, red);
    renderer->removeTexture(first);
    // Removing the same handle again must do nothing, as its resource was released the first time.
    renderer->removeTexture(first);
    renderer->removeTexture(depth);
    for (int texture : {first, depth}) {
        const TextureRecord &record = renderer->textures[unsigned(texture)];
        EXPECT_EQ(record.resource, nullptr);
        EXPECT_EQ(record.shaderView, nullptr);
        EXPECT_EQ(record.renderTargetView, nullptr);
        EXPECT_EQ(record.depthStencilView, nullptr);
        EXPECT_EQ(record.shaderViewSlices, nullptr);
        EXPECT_EQ(record.renderTargetViewSlices, nullptr);
        EXPECT_EQ(record.depthStencilViewSlices, nullptr);
    }
    // The new target gets 2 although entries 0 and 1 are empty. A stale handle therefore keeps
    // meaning nothing instead of naming another texture.
    EXPECT_EQ(renderer->addRenderTarget(2, 2, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0), 2);
    // Selecting a removed texture binds nothing: the shader reads zero where the target was red.
    std::vector<uint32_t> texels = shade(
        "Texture2D Tex; float4 main(float4 p : SV_Position) : SV_Target { return Tex.Load(int3(0, 0, 0)) + float4(0, 0, 0, 1); }",
        first, 1, 1);
    EXPECT_EQ(texels, std::vector<uint32_t>{rgba(0, 0, 0)});
    EXPECT_EQ(renderer->getTextureResource(first), nullptr);
    EXPECT_EQ(renderer->getTextureResource(-1), nullptr);
}

TEST_F(TargetsTest, RegisteredResourceGetsAShaderViewAndItsSize) {
    Texture2DDesc desc;
    desc.width = 6;
    desc.height = 3;
    desc.format = FormatR8G8B8A8Unorm;
    // The shader view can be created only because the texture allows binding as a shader resource.
    desc.bindFlags = BindShaderResource | BindRenderTarget;
    Texture2D *texture = nullptr;
    ASSERT_EQ(device->createTexture2D(desc, nullptr, &texture), Result::Ok);
    // Registering hands one reference over to the record. The extra one keeps the texture alive
    // for the count check after the removal.
    texture->addRef();  // the record's share
    int handle = renderer->registerTexture(texture);
    ASSERT_GE(handle, 0);
    const TextureRecord &record = renderer->textures[unsigned(handle)];
    EXPECT_EQ(renderer->getTextureResource(handle), texture);
    EXPECT_NE(record.shaderView, nullptr);
    EXPECT_EQ(record.width, 6);
    EXPECT_EQ(record.height, 3);
    EXPECT_EQ(record.depth, 1);
    // A texture that is not an array is recorded with array size 0, whereas its depth is 1.
    EXPECT_EQ(record.arraySize, 0);
    renderer->removeTexture(handle);
    // Only the test's own reference is left, so the removal has given back the record's share and
    // whatever its view held.
    EXPECT_EQ(texture->referenceCount(), 1u);
    texture->release();
    EXPECT_EQ(renderer->registerTexture(nullptr), -1);
}

TEST_F(TargetsTest, CreationFailuresAreReported) {
    MessageCapture messages;
    // The device has no 24-bit colour format, and block-compressed formats such as DXT1 cannot be
    // rendered to.
    EXPECT_EQ(renderer->addRenderTarget(2, 2, 1, 1, 1, PixelFormat::RGB8, 1, -1, 0), -1);
    EXPECT_EQ(renderer->addRenderTarget(2, 2, 1, 1, 1, PixelFormat::DXT1, 1, -1, 0), -1);
    EXPECT_EQ(renderer->addDepthTarget(2, 2, 1, PixelFormat::RGB8, 1, -1, 0), -1);
    EXPECT_EQ(renderer->addDepthTarget(2, 2, 1, PixelFormat::RGBA8, 1, -1, 0), -1);  // a colour format
    EXPECT_EQ(messages.errors(), (std::vector<std::string>{"Couldn't create render target", "Couldn't create render target",
                                                           "Couldn't create depth target", "Couldn't create depth target"}));
    // None of the four failures may leave an entry behind, or later handles would be shifted.
    EXPECT_EQ(renderer->textures.getCount(), 0u);
}

}  // namespace
