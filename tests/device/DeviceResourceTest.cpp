// Textures of every kind, maps, queries and the swap chain on the real device layer.
#include "DeviceTestSupport.h"

#include "device/Factory.h"
#include "device/StartRefusal.h"
#include "device/SwapChain.h"

namespace {

// Creates resources, fills them, and gets their contents back through a shader, a staging copy or
// a mapping, to compare them with values worked out by hand. This shader fetches texel (0, 0) of
// the first level without filtering, so its output is the stored value as the view's format
// presents it. The query tests depend on order: data can be fetched only after the query was
// ended, and may need polling. The swap chain test releases its own objects at its end, while the
// others pass what they create to the fixture's keep.
const char *const loadPixel = "Texture2D T; float4 main() : SV_Target { return T.Load(int3(0, 0, 0)); }";

using DeviceResourceTest = DeviceTest;

TEST_F(DeviceResourceTest, BlockCompressedTexturesSampleToTheirDecodedColours) {
    struct Case {
        DxgiFormat format;
        std::vector<unsigned char> block;
        std::vector<float> expected;
    } cases[] = {
        // BC1: both end points red (565), every index 0.
        {FormatBC1Unorm, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, {1, 0, 0, 1}},
        // BC3: alpha end points 0x80 and 0, index 0; colour end points green.
        {FormatBC3Unorm, {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, {0, 1, 0, 128 / 255.0f}},
        // BC4: red end points 204 and 0, index 0.
        {FormatBC4Unorm, {204, 0, 0, 0, 0, 0, 0, 0}, {0.8f, 0, 0, 1}},
        // BC5: red 204, green 51.
        {FormatBC5Unorm, {204, 0, 0, 0, 0, 0, 0, 0, 51, 0, 0, 0, 0, 0, 0, 0}, {0.8f, 0.2f, 0, 1}},
    };
    for (const Case &c : cases) {
        // A 4 by 4 texture is a single block, so the block's size serves as both row and slice
        // pitch: 8 bytes for BC1 and BC4, 16 for BC3 and BC5.
        SubresourceData data{c.block.data(), uint32_t(c.block.size()), uint32_t(c.block.size())};
        ShaderResourceView *view = shaderView(texture2D(4, 4, c.format, BindShaderResource, 1, &data));
        std::vector<float> pixel = drawPixel(loadPixel, {}, {view});
        ASSERT_EQ(pixel.size(), 4u);
        // The tolerance is just over one step of 1/255, leaving room for rounding in the decoder.
        // Channels a format lacks read as 0, and missing alpha as 1.
        for (int i = 0; i < 4; i++) EXPECT_NEAR(pixel[i], c.expected[i], 0.004f) << "format " << c.format << " channel " << i;
    }
}

TEST_F(DeviceResourceTest, TypelessD16DepthIsReadThroughAShaderView) {
    Texture2D *depth = texture2D(2, 2, FormatR16Typeless, BindDepthStencil | BindShaderResource);
    DepthStencilViewDesc depthDesc;
    // The texture is typeless, so each view has to name a format: D16 for writing depth here, R16
    // for reading the same bits as a colour channel below.
    depthDesc.format = FormatD16Unorm;
    depthDesc.viewDimension = DsvTexture2D;
    DepthStencilView *depthView = nullptr;
    ASSERT_EQ(device->createDepthStencilView(depth, &depthDesc, &depthView), Result::Ok);
    keep(depthView);
    ShaderResourceViewDesc readDesc;
    readDesc.format = FormatR16Unorm;
    readDesc.viewDimension = SrvTexture2D;
    ShaderResourceView *read = shaderView(depth, &readDesc);
    context->clearDepthStencilView(depthView, ClearDepth, 0.25f, 0);
    std::vector<float> pixel = drawPixel(loadPixel, {}, {read});
    ASSERT_EQ(pixel.size(), 4u);
    // 0.25 is 16383.75 steps of 1/65535, which 16 bits cannot hold exactly, so one step of error
    // is allowed.
    EXPECT_NEAR(pixel[0], 0.25f, 1.0f / 65535);
}

TEST_F(DeviceResourceTest, DepthBiasMovesATiltedTriangleByDirect3DsAmountForD16) {
    Texture2D *depth = texture2D(16, 16, FormatD16Unorm, BindDepthStencil);
    DepthStencilView *depthView = nullptr;
    ASSERT_EQ(device->createDepthStencilView(depth, nullptr, &depthView), Result::Ok);
    keep(depthView);
    DepthStencilDesc always;
    // The depth test always passes, so what ends up in the texture is the depth of the draw
    // itself, biased or not.
    always.depthFunc = ComparisonAlways;
    DepthStencilState *depthState = nullptr;
    device->createDepthStencilState(always, &depthState);
    context->omSetDepthStencilState(keep(depthState), 0);
    bindTarget(nullptr, depthView, 16, 16);
    // Depth 0.5 + 0.25 x in clip space: 1/32 more per pixel to the right.
    VertexShader *tilted = vertexShader("float4 main(float2 p : Position) : SV_Position { return float4(p, 0.5 + 0.25 * p.x, 1); }");
    context->vsSetShader(tilted);
    // No pixel shader and no colour target are needed, since only the depth written by the
    // rasterizer matters.
    context->psSetShader(nullptr);
    bindPositions({-1, -1, -1, 3, 3, -1}, TopologyTriangleList);

    // Draws the tilted triangle with the given bias and returns the raw 16-bit depth at one pixel.
    // Each call makes its own state and clears first, so the calls do not affect one another.
    auto depthAt = [&](int x, int y, int32_t bias, float slope) {
        RasterizerDesc desc;
        desc.cullMode = CullNone;
        desc.depthBias = bias;
        desc.slopeScaledDepthBias = slope;
        RasterizerState *state = nullptr;
        device->createRasterizerState(desc, &state);
        context->rsSetState(keep(state));
        context->clearDepthStencilView(depthView, ClearDepth, 1.0f, 0);
        context->draw(3, 0);
        std::vector<unsigned char> bytes = readBack(depth);
        uint16_t value;
        // Two bytes per texel and 16 texels per row put pixel (8, 8) at byte (8 * 16 + 8) * 2 =
        // 272.
        std::memcpy(&value, &bytes[(y * 16 + x) * 2], 2);
        return int(value);
    };
    // Depth does not change along y, so the largest slope is the 1/32 along x. The constant part
    // moves the depth by about -1 step and the slope part by about -2048, together close to -2049.
    int plain = depthAt(8, 8, 0, 0.0f), biased = depthAt(8, 8, -1, -1.0f);
    // Direct3D: bias · 2^-16 + slope · max depth slope = -(1/65536 + 1/32), in units of 1/65535.
    double expected = -(1.0 / 65536 + 1.0 / 32) * 65535;
    // Both depths were rounded to whole steps when stored, so their difference may be off by up to
    // one.
    EXPECT_NEAR(biased - plain, expected, 1.0);
}

TEST_F(DeviceResourceTest, ArrayCubeAndVolumeTexturesPutEverySubresourceInItsPlace) {
    // Every subresource is filled with its own number; a staging copy must give them back in order.
    auto check = [&](auto makeTexture, uint32_t subresources, auto bytesOf) {
        std::vector<std::vector<unsigned char>> contents;
        std::vector<SubresourceData> data;
        // Subresource i is filled with the byte 10 + i: no two are alike, and none is zero, so one
        // that was never written is not mistaken for a filled one.
        for (uint32_t i = 0; i < subresources; i++) contents.emplace_back(bytesOf(i), static_cast<unsigned char>(10 + i));
        // Taken by reference because data keeps pointers to these bytes; a copy would be gone
        // before makeTexture reads them. Both pitches are left at 0, with rows and slices packed
        // without gaps.
        for (auto &bytes : contents) data.push_back(SubresourceData{bytes.data(), 0, 0});
        Resource *gpu = nullptr, *staging = nullptr;
        // An immutable texture must get its contents at creation, and the CPU cannot map it. Hence
        // the second, staging texture of the same shape, which starts empty and receives the copy.
        makeTexture(data.data(), UsageImmutable, &gpu);
        makeTexture(nullptr, UsageStaging, &staging);
        ASSERT_TRUE(gpu && staging);
        keep(gpu);
        keep(staging);
        context->copyResource(staging, gpu);
        for (uint32_t i = 0; i < subresources; i++) {
            MappedSubresource mapped;
            ASSERT_EQ(context->map(staging, i, MapRead, 0, &mapped), Result::Ok);
            const unsigned char *bytes = static_cast<const unsigned char *>(mapped.data);
            // The bytes are read straight on from the start of the mapping, so this relies on rows
            // and depth slices lying there without padding.
            EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + contents[i].size()), contents[i]) << "subresource " << i;
            context->unmap(staging, i);
        }
    };
    // A cube (6 faces, 2 mips: 2x2 and 1x1) and a 3-slice array, as 2D textures.
    for (uint32_t misc : {uint32_t(MiscTextureCube), 0u}) {
        // Subresources run through the levels of one slice before the next slice: index = level +
        // slice * 2. Even indices are thus 2x2 levels of 16 bytes and odd ones 1x1 levels of 4
        // bytes.
        uint32_t slices = misc ? 6 : 3;
        check([&](const SubresourceData *data, Usage usage, Resource **out) {
            Texture2DDesc desc;
            desc.width = desc.height = 2;
            desc.mipLevels = 2;
            desc.arraySize = slices;
            desc.format = FormatR8G8B8A8Unorm;
            desc.usage = usage;
            // A staging resource may not be bound to the pipeline, so it has no bind flags, but
            // CPU access instead. The cube flag is dropped too: for the copy, six faces are simply
            // six slices.
            desc.bindFlags = usage == UsageStaging ? 0u : uint32_t(BindShaderResource);
            desc.cpuAccessFlags = usage == UsageStaging ? uint32_t(CpuAccessRead) : 0u;
            desc.miscFlags = usage == UsageStaging ? 0 : misc;
            Texture2D *texture = nullptr;
            // On failure texture stays null, and the assertion in check then stops before anything
            // is copied.
            EXPECT_EQ(device->createTexture2D(desc, data, &texture), Result::Ok);
            *out = texture;
        }, slices * 2, [](uint32_t i) { return i % 2 == 0 ? 16 : 4; });
    }
    // A 2x2x4 volume with 2 mips: the first level's four depth slices, then 1x1x2.
    check([&](const SubresourceData *data, Usage usage, Resource **out) {
        // The depth slices of a level belong to one subresource, so there are only two here: 2 * 2
        // * 4 texels of 4 bytes make 64 bytes, and 1 * 1 * 2 texels make 8.
        Texture3DDesc desc;
        desc.width = desc.height = 2;
        desc.depth = 4;
        desc.mipLevels = 2;
        desc.format = FormatR8G8B8A8Unorm;
        desc.usage = usage;
        desc.bindFlags = usage == UsageStaging ? 0u : uint32_t(BindShaderResource);
        desc.cpuAccessFlags = usage == UsageStaging ? uint32_t(CpuAccessRead) : 0u;
        Texture3D *texture = nullptr;
        EXPECT_EQ(device->createTexture3D(desc, data, &texture), Result::Ok);
        *out = texture;
    }, 2, [](uint32_t i) { return i == 0 ? 64 : 8; });
}

TEST_F(DeviceResourceTest, DynamicBuffersMapWithDiscardAndNoOverwrite) {
    Buffer *dynamic = buffer(16, BindVertexBuffer, nullptr, UsageDynamic);
    BufferDesc stagingDesc;
    stagingDesc.byteWidth = 16;
    stagingDesc.usage = UsageStaging;
    stagingDesc.cpuAccessFlags = CpuAccessRead;
    Buffer *staging = nullptr;
    ASSERT_EQ(device->createBuffer(stagingDesc, nullptr, &staging), Result::Ok);
    keep(staging);
    MappedSubresource mapped;
    // Discard gives up the old contents, so all 16 bytes are written before the unmap.
    ASSERT_EQ(context->map(dynamic, 0, MapWriteDiscard, 0, &mapped), Result::Ok);
    const float first[4] = {1, 2, 3, 4};
    std::memcpy(mapped.data, first, 16);
    context->unmap(dynamic, 0);
    // This mode keeps what the buffer holds, on the promise that bytes in use by the GPU are left
    // alone. Writing at byte 8 replaces the third and fourth floats, which gives 1, 2, 5, 6.
    ASSERT_EQ(context->map(dynamic, 0, MapWriteNoOverwrite, 0, &mapped), Result::Ok);
    const float second[2] = {5, 6};
    std::memcpy(static_cast<char *>(mapped.data) + 8, second, 8);  // the first half stays as written
    context->unmap(dynamic, 0);
    // The dynamic buffer can only be written by the CPU, so its contents are checked through a
    // staging buffer of the same size.
    context->copyResource(staging, dynamic);
    ASSERT_EQ(context->map(staging, 0, MapRead, 0, &mapped), Result::Ok);
    const float *values = static_cast<const float *>(mapped.data);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{1, 2, 5, 6}));
    context->unmap(staging, 0);
    // Reading is only for staging buffers; default buffers cannot be mapped at all.
    EXPECT_EQ(context->map(dynamic, 0, MapRead, 0, &mapped), Result::InvalidArgument);
    EXPECT_EQ(context->map(buffer(16, BindVertexBuffer, first), 0, MapWriteDiscard, 0, &mapped), Result::InvalidArgument);
}

TEST_F(DeviceResourceTest, TheEventQueryCompletes) {
    Query *query = nullptr;
    ASSERT_EQ(device->createQuery(QueryDesc{}, &query), Result::Ok);
    keep(query);
    int32_t done = 0;
    // A query that was never ended is an error, unlike one whose result is still pending, which
    // gives False and may be asked again.
    EXPECT_EQ(context->getData(query, &done, sizeof(done), 0), Result::InvalidArgument);  // never ended
    context->end(query);
    // Sends the commands to the GPU, so that the polling below waits for work already under way.
    context->flush();
    Result result = Result::False;
    // The number of attempts is bounded, so a query that never finishes fails the test instead of
    // hanging it.
    for (int attempt = 0; attempt < 100000 && result == Result::False; attempt++) result = context->getData(query, &done, sizeof(done), 0);
    EXPECT_EQ(result, Result::Ok);
    EXPECT_EQ(done, 1);
}

// The pixels are not looked at: the draw is only work for the GPU clock to pass over.
TEST_F(DeviceResourceTest, TimestampsAroundADrawAreOrderedAndTheDisjointQueryGivesTheirFrequency) {
    Query *disjoint = nullptr, *before = nullptr, *after = nullptr;
    QueryDesc desc;
    desc.query = QueryTimestampDisjoint;
    ASSERT_EQ(device->createQuery(desc, &disjoint), Result::Ok);
    keep(disjoint);
    desc.query = QueryTimestamp;
    ASSERT_EQ(device->createQuery(desc, &before), Result::Ok);
    keep(before);
    ASSERT_EQ(device->createQuery(desc, &after), Result::Ok);
    keep(after);
    uint64_t start = 0, stop = 0;
    EXPECT_EQ(context->getData(before, &start, sizeof(start), 0), Result::InvalidArgument);  // never ended

    bindTarget(targetView(texture2D(256, 256, FormatR8G8B8A8Unorm, BindRenderTarget)), nullptr, 256, 256);
    context->vsSetShader(positionShader());
    context->psSetShader(pixelShader("float4 main() : SV_Target { return float4(1, 0, 0, 1); }"));
    bindPositions({-1, -1, -1, 3, 3, -1}, TopologyTriangleList);
    // The disjoint query spans a range and needs both begin and end; a timestamp marks one moment
    // and takes only end. Both timestamps lie inside the range, since its frequency and disjoint
    // flag vouch for them only there.
    context->begin(disjoint);
    context->end(before);
    for (int i = 0; i < 20; i++) context->draw(3, 0);
    context->end(after);
    context->end(disjoint);

    auto wait = [&](Query *query, void *data, uint32_t size) {
        Result result = Result::False;
        for (int attempt = 0; attempt < 1000000 && result == Result::False; attempt++)
            result = context->getData(query, data, size, 0);
        return result;
    };
    QueryDataTimestampDisjoint timing;
    ASSERT_EQ(wait(disjoint, &timing, sizeof(timing)), Result::Ok);
    // A billion ticks per second makes each timestamp tick one nanosecond.
    EXPECT_EQ(timing.frequency, 1000000000u);
    // Zero means the clock ran on undisturbed, without which comparing the two timestamps would
    // mean nothing.
    EXPECT_EQ(timing.disjoint, 0);
    ASSERT_EQ(wait(before, &start, sizeof(start)), Result::Ok);
    ASSERT_EQ(wait(after, &stop, sizeof(stop)), Result::Ok);
    EXPECT_GT(start, 0u);
    EXPECT_GT(stop, start);
    // A result smaller than the query's record is refused.
    uint32_t small = 0;
    // A timestamp takes 8 bytes and only 4 are offered.
    EXPECT_EQ(context->getData(after, &small, sizeof(small), 0), Result::InvalidArgument);
}

TEST_F(DeviceResourceTest, TheBackBufferKeepsRowZeroAtTheTopThroughPresentAndAFailedResizeKeepsIt) {
    WindowHandle window = createPlatformWindow("swap chain", 0, 0, 4, 4, false);
    ASSERT_NE(window, nullptr);
    Factory *factory = nullptr;
    ASSERT_EQ(createFactory(&factory), Result::Ok);
    Adapter *adapter = nullptr;
    ASSERT_EQ(factory->enumAdapters(0, &adapter), Result::Ok);
    Adapter *none = nullptr;
    EXPECT_EQ(factory->enumAdapters(1, &none), Result::NotFound);
    SwapChainDesc desc;
    desc.bufferDesc.width = 4;
    desc.bufferDesc.height = 4;
    desc.bufferDesc.format = FormatR8G8B8A8UnormSrgb;
    desc.bufferUsage = DxgiUsageRenderTargetOutput | DxgiUsageShaderInput;
    desc.outputWindow = window;
    SwapChain *swapChain = nullptr;
    ASSERT_EQ(factory->createSwapChain(device, desc, &swapChain), Result::Ok);
    Texture2D *backBuffer = nullptr;
    ASSERT_EQ(swapChain->getBuffer(0, &backBuffer), Result::Ok);

    std::vector<unsigned char> rows(4 * 4 * 4, 0);
    for (int x = 0; x < 4; x++) rows[x * 4] = 255;  // row 0 red
    // Rows of 4 pixels take 16 bytes and the whole picture 64. Only row 0 is red, so a picture
    // turned upside down would show at once.
    context->updateSubresource(backBuffer, 0, nullptr, rows.data(), 16, 64);
    EXPECT_EQ(swapChain->present(0, 0), Result::Ok);
    // Presents with a sync interval of 0 and then of 1; the check that follows shows that neither
    // flips or clears the buffer.
    EXPECT_EQ(swapChain->present(1, 0), Result::Ok);
    std::vector<unsigned char> read = readBack(backBuffer);
    EXPECT_EQ(read[0], 255);
    // Byte 3 * 16 = 48 is the red of the first pixel in the bottom row.
    EXPECT_EQ(read[3 * 16], 0);

    // The resize succeeds although backBuffer still refers to the old buffer; that reference is
    // given back at the end.
    EXPECT_EQ(swapChain->resizeBuffers(1, 8, 2, FormatUnknown, 0), Result::Ok);
    Texture2D *resized = nullptr;
    ASSERT_EQ(swapChain->getBuffer(0, &resized), Result::Ok);
    EXPECT_EQ(resized->getDesc().width, 8u);
    EXPECT_EQ(resized->getDesc().height, 2u);

    // A size beyond the device's, or one refused for want of memory, leaves the buffer and the
    // description as they were, still shown by present.
    for (bool outOfMemory : {false, true}) {
        // Each round has one cause of failure. The first asks for a width one above the limit with
        // no refusal set; the second asks for an ordinary width of 16, which only the forced
        // refusal can turn down.
        refuseStartStep(outOfMemory ? StartStep::ResizeBuffers : StartStep::None);
        EXPECT_NE(swapChain->resizeBuffers(1, outOfMemory ? 16 : Device::MaxTextureSize + 1, 2, FormatUnknown, 0),
                  Result::Ok);
        // Lifted straight away so that the refusal cannot reach later calls.
        refuseStartStep(StartStep::None);
        Texture2D *kept = nullptr;
        ASSERT_EQ(swapChain->getBuffer(0, &kept), Result::Ok);
        EXPECT_EQ(kept, resized);
        // Each getBuffer call hands out a reference of its own, so this one is returned every
        // round while resized keeps the buffer for the comparison.
        kept->release();
        SwapChainDesc now;
        swapChain->getDesc(now);
        EXPECT_EQ(now.bufferDesc.width, 8u);
        EXPECT_EQ(swapChain->present(0, 0), Result::Ok);
    }
    // The buffers go before their swap chain and the adapter before its factory. The window is
    // destroyed last because the swap chain presents to it.
    resized->release();
    backBuffer->release();
    swapChain->release();
    adapter->release();
    factory->release();
    destroyPlatformWindow(window);
}

}  // namespace
