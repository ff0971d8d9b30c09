// Vertex formats, buffers and the four state kinds: the device descriptions they produce, their
// failures, and the growth of their tables.
#include "RendererDeviceTest.h"

#include "device/DeviceShaders.h"
#include "device/DeviceStates.h"

namespace {

using Texts = std::vector<std::string>;

// Creates vertex formats, buffers, and blend, sampler and rasterizer states through the renderer,
// then uses the returned handle as an index into the renderer's own table to read back what the
// device object was made with. Handles count up from 0 in each table. A failed creation returns -1
// and reports an error message instead.
class ResourcesTest : public RendererDeviceTest {};

TEST_F(ResourcesTest, VertexFormatOffsetsSemanticsAndStrides) {
    int shader = addShader(
        "float4 main(float3 p : Position, float2 t : Texcoord, float3 n : Normal) : SV_Position { return float4(p + n, t.x); }",
        "float4 main() : SV_Target { return 1; }");
    int edge = addShader(
        "float4 main(float3 a : Position0, float3 b : Position1) : SV_Position { return float4(a + b, 1); }",
        "float4 main() : SV_Target { return 1; }");
    ASSERT_EQ(shader, 0);
    ASSERT_EQ(edge, 1);

    // Offsets accumulate per stream. In stream 0 the position takes 3 floats, 12 bytes, so the
    // texcoord starts at 12 and the stride is 12 + 8 = 20. The normal is alone in stream 1, so its
    // offset starts again at 0 and the stride is 12.
    const VertexAttribute split[] = {{0, AttributePosition, AttributeFloat, 3},
                                     {0, AttributeTexcoord, AttributeFloat, 2},
                                     {1, AttributeNormal, AttributeFloat, 3}};
    ASSERT_EQ(renderer->addVertexFormat(split, 3, shader), 0);
    const VertexFormatRecord &a = renderer->vertexFormats[0];
    EXPECT_EQ(a.vertexSize[0], 20u);
    EXPECT_EQ(a.vertexSize[1], 12u);
    for (int i = 2; i < VertexStreamCount; i++) EXPECT_EQ(a.vertexSize[i], 0u);
    std::vector<std::pair<uint32_t, uint32_t>> slotsAndOffsets;
    for (const VertexAttributeBinding &b : a.inputLayout->attributes) slotsAndOffsets.push_back({b.inputSlot, b.offset});
    // Sorting by slot, then offset, keeps the check independent of the order in which the layout
    // stores its attributes.
    std::sort(slotsAndOffsets.begin(), slotsAndOffsets.end());
    EXPECT_EQ(slotsAndOffsets, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 12}, {1, 0}}));

    // Two positions become semantic indices 0 and 1.
    const VertexAttribute twoPositions[] = {{0, AttributePosition, AttributeFloat, 3},
                                            {0, AttributePosition, AttributeFloat, 3}};
    // Neither attribute carries an index, so their order in the array has to supply it for the
    // shader's Position0 and Position1. Both lie in stream 0, giving a stride of 2 * 12 = 24.
    ASSERT_EQ(renderer->addVertexFormat(twoPositions, 2, edge), 1);
    EXPECT_EQ(renderer->vertexFormats[1].vertexSize[0], 24u);
    EXPECT_EQ(renderer->vertexFormats[1].inputLayout->attributes.size(), 2u);
}

TEST_F(ResourcesTest, CreationFailuresAreReported) {
    int shader = addShader(positionVertexShader, colorPixelShader);
    ASSERT_EQ(shader, 0);
    MessageCapture messages;
    // Three halves or three bytes have no matching device format; such formats exist with one, two
    // or four components.
    const VertexAttribute half3[] = {{0, AttributePosition, AttributeHalf, 3}};
    const VertexAttribute bytes3[] = {{0, AttributePosition, AttributeUnsignedByte, 3}};
    const VertexAttribute generic[] = {{0, AttributeGeneric, AttributeFloat, 2}};
    // This attribute is valid in itself, as the last line of the test shows, so the two failures
    // with it below come from the shader handle alone: only handle 0 exists, not -1 or 7.
    const VertexAttribute position2[] = {{0, AttributePosition, AttributeFloat, 2}};
    const VertexAttribute badStream[] = {{8, AttributePosition, AttributeFloat, 2}};
    EXPECT_EQ(renderer->addVertexFormat(half3, 1, shader), -1);
    EXPECT_EQ(renderer->addVertexFormat(bytes3, 1, shader), -1);
    EXPECT_EQ(renderer->addVertexFormat(generic, 1, shader), -1);
    EXPECT_EQ(renderer->addVertexFormat(badStream, 1, shader), -1);
    EXPECT_EQ(renderer->addVertexFormat(position2, 1, -1), -1);
    EXPECT_EQ(renderer->addVertexFormat(position2, 1, 7), -1);
    EXPECT_EQ(renderer->addVertexBuffer(0, BufferStatic, nullptr), -1);
    EXPECT_EQ(renderer->addVertexBuffer(16, 3, nullptr), -1);
    // 0x40000000 indices of 4 bytes are 2^32 bytes, which would wrap to 0 in a 32-bit size.
    EXPECT_EQ(renderer->addIndexBuffer(0x40000000, 4, BufferDefault, nullptr), -1);
    EXPECT_EQ(renderer->addSamplerState(6, 0, 0, 0, 0, 1, 0, nullptr), -1);
    // A bias of 1e10 does not fit the device's 32-bit integer depth bias, whose maximum is about
    // 2.1e9.
    EXPECT_EQ(renderer->addRasterizerState(CullNone, FillSolid, true, false, 1e10f, 0), -1);
    // One message per failed call, in call order: six vertex formats, two vertex buffers and the
    // index buffer, which shares their text, then the sampler and the rasterizer state.
    EXPECT_EQ(messages.errors(),
              (Texts{"Couldn't create vertex declaration", "Couldn't create vertex declaration",
                     "Couldn't create vertex declaration", "Couldn't create vertex declaration",
                     "Couldn't create vertex declaration", "Couldn't create vertex declaration",
                     "Couldn't create vertex buffer", "Couldn't create vertex buffer", "Couldn't create vertex buffer",
                     "Couldn't create samplerstate", "Couldn't create rasterizerstate"}));
    EXPECT_EQ(renderer->vertexFormats.getCount(), 0u);
    // The failures used up no slot, so the first format that succeeds still gets handle 0.
    EXPECT_EQ(renderer->addVertexFormat(position2, 1, shader), 0);
}

TEST_F(ResourcesTest, BlendStatesEnableBlendingUnlessTheyReplace) {
    struct Case {
        int src, dest, srcAlpha, destAlpha;
        bool blends;
    } cases[] = {{BlendOne, BlendZero, BlendOne, BlendZero, false},
                 {BlendOne, BlendOne, BlendOne, BlendOne, true},
                 {BlendSrcAlpha, BlendInvSrcAlpha, BlendSrcAlpha, BlendInvSrcAlpha, true}};
    for (const Case &c : cases) {
        // The write mask 0x10F has bit 8 set on purpose: target 0 must get 0x0F = 15, and the
        // extra bit must not spill into the mask of target 1, which is expected to be 0 below.
        int handle = renderer->addBlendState(c.src, c.dest, c.srcAlpha, c.destAlpha, BlendOpAdd, BlendOpAdd, 0x10F, false);
        ASSERT_GE(handle, 0);
        const BlendDesc &desc = renderer->blendStates[unsigned(handle)]->getDesc();
        // Source times one plus destination times zero is a plain overwrite, so only that
        // combination leaves blending off.
        EXPECT_EQ(desc.blendEnable[0], c.blends) << c.src << " " << c.dest;
        EXPECT_EQ(desc.srcBlend, Blend(c.src));
        EXPECT_EQ(desc.destBlendAlpha, Blend(c.destAlpha));
        EXPECT_EQ(desc.renderTargetWriteMask[0], 15);  // low 8 bits
        for (int i = 1; i < 8; i++) {
            EXPECT_FALSE(desc.blendEnable[i]);
            EXPECT_EQ(desc.renderTargetWriteMask[i], 0);
        }
    }
}

TEST_F(ResourcesTest, SamplerFiltersAddressesAndComparison) {
    const float border[4] = {1, 0.5f, 0.25f, 0};
    // Linear and bilinear share one device filter and differ only in the LOD limit: a maxLod of 0
    // keeps the first two filters on the top mip level. The requested anisotropy of 16 is replaced
    // by 1 unless the filter is anisotropic. A nonzero comparison adds the comparison bit to the
    // filter.
    struct Case {
        int filter, anisotropy, compare;
        Filter deviceFilter;
        uint32_t expectedAnisotropy;
        bool topLevelOnly;
    } cases[] = {
        {FilterNearest, 16, 0, FilterMinMagMipPoint, 1, true},
        {FilterLinear, 16, 0, FilterMinMagLinearMipPoint, 1, true},
        {FilterBilinear, 16, 0, FilterMinMagLinearMipPoint, 1, false},
        {FilterTrilinear, 16, 0, FilterMinMagMipLinear, 1, false},
        {FilterBilinearAniso, 4, 0, FilterAnisotropic, 4, false},
        {FilterTrilinearAniso, 16, ComparisonLess, Filter(FilterAnisotropic | FilterComparisonBit), 16, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        int handle = renderer->addSamplerState(c.filter, Renderer::AddressWrap, Renderer::AddressClamp,
                                               Renderer::AddressBorder, 0.5f, c.anisotropy, c.compare, border);
        ASSERT_GE(handle, 0);
        const SamplerDesc &desc = renderer->samplerStates[unsigned(handle)]->getDesc();
        EXPECT_EQ(desc.filter, c.deviceFilter);
        EXPECT_EQ(desc.maxAnisotropy, c.expectedAnisotropy);
        EXPECT_EQ(desc.maxLod == 0.0f, c.topLevelOnly);
        // The global names are the device's constants, while those passed in belong to the
        // renderer, so this checks the translation between the two sets.
        EXPECT_EQ(desc.addressU, ::AddressWrap);
        EXPECT_EQ(desc.addressV, ::AddressClamp);
        EXPECT_EQ(desc.addressW, ::AddressBorder);
        EXPECT_EQ(desc.mipLodBias, 0.5f);
        EXPECT_EQ(desc.borderColor[1], 0.5f);
    }
    // Without a border colour the description gets zeros rather than leftover values.
    int plain = renderer->addSamplerState(FilterLinear, 0, 0, 0, 0, 1, 0, nullptr);
    EXPECT_EQ(renderer->samplerStates[unsigned(plain)]->getDesc().borderColor[0], 0.0f);
}

TEST_F(ResourcesTest, RasterizerDepthBiasTruncatesTowardZero) {
    // The bias is given as a float but stored as an integer. -0.5 tells truncation from rounding
    // down, which would give -1, and 2.9 tells it from rounding to nearest, which would give 3.
    struct Case {
        float bias;
        int32_t expected;
    } cases[] = {{-1.0f, -1}, {-0.5f, 0}, {2.9f, 2}};
    for (const Case &c : cases) {
        int handle = renderer->addRasterizerState(CullBack, FillWireframe, false, true, c.bias, 1.5f);
        ASSERT_GE(handle, 0);
        const RasterizerDesc &desc = renderer->rasterizerStates[unsigned(handle)]->getDesc();
        EXPECT_EQ(desc.depthBias, c.expected);
        EXPECT_EQ(desc.slopeScaledDepthBias, 1.5f);
        EXPECT_EQ(desc.cullMode, CullBack);
        EXPECT_EQ(desc.fillMode, FillWireframe);
        EXPECT_TRUE(desc.scissorEnable);
        EXPECT_FALSE(desc.frontCounterClockwise);
        EXPECT_TRUE(desc.depthClipEnable);
    }
}

TEST_F(ResourcesTest, TablesGrowFromEightToSixteen) {
    EXPECT_EQ(renderer->blendStates.getCapacity(), 0u);
    // The table allocates nothing until the first add, which reserves 8 entries; the ninth add
    // doubles that to 16. The nine states are identical yet each gets its own handle, so equal
    // states are not merged.
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(renderer->addBlendState(BlendOne, BlendZero, BlendOne, BlendZero, BlendOpAdd, BlendOpAdd, 15, false), i);
        EXPECT_EQ(renderer->blendStates.getCapacity(), i < 8 ? 8u : 16u);
    }
}

}  // namespace
