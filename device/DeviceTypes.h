// Enumerations and descriptions of the Direct3D-10-style device layer. Every value keeps the number
// Direct3D 10 and DXGI give it, so data and callers written against those numbers work unchanged.
#pragma once

#include "hlsl/Result.h"

#include <cstddef>
#include <cstdint>

// DXGI formats, by their DXGI numbers.
enum DxgiFormat : uint32_t {
    // Zero, so a zeroed or default description names no format.
    FormatUnknown = 0,
    // A typeless format fixes only the bit layout; a view then picks how the bits are read, for
    // example as Float, Uint or Sint.
    FormatR32G32B32A32Typeless = 1,
    FormatR32G32B32A32Float = 2,
    FormatR32G32B32A32Uint = 3,
    FormatR32G32B32A32Sint = 4,
    FormatR32G32B32Typeless = 5,
    FormatR32G32B32Float = 6,
    FormatR32G32B32Uint = 7,
    FormatR32G32B32Sint = 8,
    FormatR16G16B16A16Typeless = 9,
    FormatR16G16B16A16Float = 10,
    FormatR16G16B16A16Unorm = 11,
    FormatR16G16B16A16Uint = 12,
    FormatR16G16B16A16Snorm = 13,
    FormatR16G16B16A16Sint = 14,
    FormatR32G32Typeless = 15,
    FormatR32G32Float = 16,
    FormatR32G32Uint = 17,
    FormatR32G32Sint = 18,
    // The numbers jump from 18 to 23 here and have further gaps below, so a table indexed by
    // format needs room for the highest number, not for the count of names.
    FormatR10G10B10A2Typeless = 23,
    FormatR10G10B10A2Unorm = 24,
    FormatR10G10B10A2Uint = 25,
    FormatR11G11B10Float = 26,
    FormatR8G8B8A8Typeless = 27,
    FormatR8G8B8A8Unorm = 28,
    FormatR8G8B8A8UnormSrgb = 29,
    FormatR8G8B8A8Uint = 30,
    FormatR8G8B8A8Snorm = 31,
    FormatR8G8B8A8Sint = 32,
    FormatR16G16Typeless = 33,
    FormatR16G16Float = 34,
    FormatR16G16Unorm = 35,
    FormatR16G16Uint = 36,
    FormatR16G16Snorm = 37,
    FormatR16G16Sint = 38,
    // Shared by 40 (depth) and 41 to 43 (color), so one texture can be written as depth and later
    // sampled as R32Float.
    FormatR32Typeless = 39,
    FormatD32Float = 40,
    FormatR32Float = 41,
    FormatR32Uint = 42,
    FormatR32Sint = 43,
    // For a depth-stencil texture that is also sampled: 45 is the format of its depth-stencil
    // view, 46 that of a shader view reading the depth.
    FormatR24G8Typeless = 44,
    FormatD24UnormS8Uint = 45,
    FormatR24UnormX8Typeless = 46,
    FormatR8G8Typeless = 48,
    FormatR8G8Unorm = 49,
    FormatR8G8Uint = 50,
    FormatR8G8Snorm = 51,
    FormatR8G8Sint = 52,
    // The 16-bit counterpart: 55 for the depth view, 56 to sample the same bits.
    FormatR16Typeless = 53,
    FormatR16Float = 54,
    FormatD16Unorm = 55,
    FormatR16Unorm = 56,
    FormatR16Uint = 57,
    FormatR16Snorm = 58,
    FormatR16Sint = 59,
    FormatR8Typeless = 60,
    FormatR8Unorm = 61,
    FormatR8Uint = 62,
    FormatR8Snorm = 63,
    FormatR8Sint = 64,
    FormatA8Unorm = 65,
    // Three 9-bit mantissas share one 5-bit exponent, 32 bits in all.
    FormatR9G9B9E5SharedExp = 67,
    // From here to 84 the formats store blocks of 4x4 texels, 8 bytes a block for BC1 and BC4 and
    // 16 for BC2, BC3 and BC5. Pitches therefore count rows of blocks: a BC1 level 64 texels wide
    // has 16 blocks, 128 bytes, per row.
    FormatBC1Typeless = 70,
    FormatBC1Unorm = 71,
    FormatBC1UnormSrgb = 72,
    FormatBC2Typeless = 73,
    FormatBC2Unorm = 74,
    FormatBC2UnormSrgb = 75,
    FormatBC3Typeless = 76,
    FormatBC3Unorm = 77,
    FormatBC3UnormSrgb = 78,
    FormatBC4Typeless = 79,
    FormatBC4Unorm = 80,
    FormatBC4Snorm = 81,
    FormatBC5Typeless = 82,
    FormatBC5Unorm = 83,
    FormatBC5Snorm = 84,
    FormatB5G6R5Unorm = 85,
    // Blue comes first in memory, so red and blue are swapped relative to R8G8B8A8.
    FormatB8G8R8A8Unorm = 87,
};

// Plain numbers, not bits: compare with ==, since UsageStaging (3) would also match a bit test for
// UsageImmutable or UsageDynamic.
enum Usage : uint32_t { UsageDefault = 0, UsageImmutable = 1, UsageDynamic = 2, UsageStaging = 3 };

// Bits to be combined with |, which is why the descriptions hold them as `uint32_t` and not as
// this enum.
enum BindFlags : uint32_t {
    BindVertexBuffer = 0x1,
    BindIndexBuffer = 0x2,
    BindConstantBuffer = 0x4,
    BindShaderResource = 0x8,
    BindRenderTarget = 0x20,
    BindDepthStencil = 0x40,
};

enum CpuAccessFlags : uint32_t { CpuAccessWrite = 0x10000, CpuAccessRead = 0x20000 };

// A cube texture is a 2D array with six slices per cube, one for each face.
enum ResourceMiscFlags : uint32_t { MiscGenerateMips = 0x1, MiscTextureCube = 0x4 };

// Only the first three behave like bits (1 | 2 = 3). MapWriteNoOverwrite is 5, which has the read
// bit set, so test for the exact value.
enum MapType : uint32_t { MapRead = 1, MapWrite = 2, MapReadWrite = 3, MapWriteDiscard = 4, MapWriteNoOverwrite = 5 };

// Can be combined: 0x3 clears depth and stencil together.
enum ClearFlags : uint32_t { ClearDepth = 0x1, ClearStencil = 0x2 };

// Starts at 1, so a zeroed field holds no valid function. The order is the same as that of
// OpenGL's GL_NEVER to GL_ALWAYS.
enum ComparisonFunc : uint32_t {
    ComparisonNever = 1,
    ComparisonLess = 2,
    ComparisonEqual = 3,
    ComparisonLessEqual = 4,
    ComparisonGreater = 5,
    ComparisonNotEqual = 6,
    ComparisonGreaterEqual = 7,
    ComparisonAlways = 8,
};

// The Sat forms clamp at 0 and 255 for an 8-bit stencil; StencilIncr and StencilDecr wrap, so 255
// plus one becomes 0.
enum StencilOp : uint32_t {
    StencilKeep = 1,
    StencilZero = 2,
    StencilReplace = 3,
    StencilIncrSat = 4,
    StencilDecrSat = 5,
    StencilInvert = 6,
    StencilIncr = 7,
    StencilDecr = 8,
};

enum DepthWriteMask : uint32_t { DepthWriteZero = 0, DepthWriteAll = 1 };

// The numbers skip 12 and 13. The Src1 factors read the pixel shader's second color output, for
// dual-source blending.
enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
    BlendSrcAlphaSat = 11,
    BlendBlendFactor = 14,
    BlendInvBlendFactor = 15,
    BlendSrc1Color = 16,
    BlendInvSrc1Color = 17,
    BlendSrc1Alpha = 18,
    BlendInvSrc1Alpha = 19,
};

// Subtract is source minus destination, RevSubtract destination minus source; Min and Max ignore
// the blend factors.
enum BlendOp : uint32_t { BlendOpAdd = 1, BlendOpSubtract = 2, BlendOpRevSubtract = 3, BlendOpMin = 4, BlendOpMax = 5 };

// One bit per channel, so red and alpha alone are 1 | 8 = 9.
enum ColorWriteMask : uint8_t { ColorWriteRed = 1, ColorWriteGreen = 2, ColorWriteBlue = 4, ColorWriteAlpha = 8, ColorWriteAll = 15 };

// Which side counts as front depends on `frontCounterClockwise` in RasterizerDesc.
enum CullMode : uint32_t { CullNone = 1, CullFront = 2, CullBack = 3 };

enum FillMode : uint32_t { FillWireframe = 2, FillSolid = 3 };

// Sampler filters are bit fields: mip linear 0x1, magnification linear 0x4, minification linear 0x10,
// anisotropic 0x55, comparison 0x80.
enum Filter : uint32_t {
    FilterMinMagMipPoint = 0x00,
    FilterMinMagPointMipLinear = 0x01,
    FilterMinPointMagLinearMipPoint = 0x04,
    FilterMinPointMagMipLinear = 0x05,
    FilterMinLinearMagMipPoint = 0x10,
    FilterMinLinearMagPointMipLinear = 0x11,
    FilterMinMagLinearMipPoint = 0x14,
    // All three linear bits: 0x1 + 0x4 + 0x10 = 0x15.
    FilterMinMagMipLinear = 0x15,
    // Contains the linear bits as well (0x15 | 0x40), so code that tests only those takes it for
    // plain trilinear filtering.
    FilterAnisotropic = 0x55,
    // Added to one of the filters above: 0x80 | 0x15 = 0x95 is a trilinear comparison filter.
    FilterComparisonBit = 0x80,
};

enum TextureAddressMode : uint32_t { AddressWrap = 1, AddressMirror = 2, AddressClamp = 3, AddressBorder = 4, AddressMirrorOnce = 5 };

// The adjacency forms start at 10, not straight after 5. A line with adjacency takes 4 vertices in
// a list and a triangle takes 6.
enum PrimitiveTopology : uint32_t {
    TopologyUndefined = 0,
    TopologyPointList = 1,
    TopologyLineList = 2,
    TopologyLineStrip = 3,
    TopologyTriangleList = 4,
    TopologyTriangleStrip = 5,
    TopologyLineListAdj = 10,
    TopologyLineStripAdj = 11,
    TopologyTriangleListAdj = 12,
    TopologyTriangleStripAdj = 13,
};

enum InputClassification : uint32_t { InputPerVertexData = 0, InputPerInstanceData = 1 };

enum ResourceDimension : uint32_t { ResourceUnknown = 0, ResourceBuffer = 1, ResourceTexture1D = 2, ResourceTexture2D = 3, ResourceTexture3D = 4 };

// The three view enums are numbered separately and must not be cast into each other. Shader and
// render-target views agree up to 8, but depth views have no buffer entry, so theirs are one
// lower: a 2D texture is 4, 4 and 3.
enum SrvDimension : uint32_t {
    SrvUnknown = 0,
    SrvBuffer = 1,
    SrvTexture1D = 2,
    SrvTexture1DArray = 3,
    SrvTexture2D = 4,
    SrvTexture2DArray = 5,
    SrvTexture2DMS = 6,
    SrvTexture2DMSArray = 7,
    SrvTexture3D = 8,
    SrvTextureCube = 9,
};

enum RtvDimension : uint32_t {
    RtvUnknown = 0,
    RtvBuffer = 1,
    RtvTexture1D = 2,
    RtvTexture1DArray = 3,
    RtvTexture2D = 4,
    RtvTexture2DArray = 5,
    RtvTexture2DMS = 6,
    RtvTexture2DMSArray = 7,
    RtvTexture3D = 8,
};

enum DsvDimension : uint32_t {
    DsvUnknown = 0,
    DsvTexture1D = 1,
    DsvTexture1DArray = 2,
    DsvTexture2D = 3,
    DsvTexture2DArray = 4,
    DsvTexture2DMS = 5,
    DsvTexture2DMSArray = 6,
};

enum QueryKind : uint32_t { QueryEvent = 0, QueryOcclusion = 1, QueryTimestamp = 2, QueryTimestampDisjoint = 3 };

// What a timestamp-disjoint query returns: the tick rate of the timestamps taken between its begin and
// end, and whether something (a clock change, a power event) made them meaningless.
struct QueryDataTimestampDisjoint {
    // Ticks per second: a difference of 2,000,000 ticks at 1,000,000,000 is 2 ms.
    uint64_t frequency = 0;
    // Nonzero means timestamps from this interval must be thrown away.
    int32_t disjoint = 0;
};

// A count of 1 means no multisampling.
struct SampleDesc {
    uint32_t count = 1;
    uint32_t quality = 0;
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = UsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture1DDesc {
    uint32_t width = 0;
    uint32_t mipLevels = 1;  // 0: the whole chain
    uint32_t arraySize = 1;
    DxgiFormat format = FormatUnknown;
    Usage usage = UsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture2DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;  // 0: the whole chain
    uint32_t arraySize = 1;
    DxgiFormat format = FormatUnknown;
    SampleDesc sampleDesc;
    Usage usage = UsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture3DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 1;  // 0: the whole chain
    DxgiFormat format = FormatUnknown;
    Usage usage = UsageDefault;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

// Initial data of one subresource. Subresource i of a texture is mip (i % mipLevels) of array slice
// (i / mipLevels); cube faces are array slices.
struct SubresourceData {
    const void *data = nullptr;
    // Bytes from one row to the next, which may exceed the row's own size when rows are padded.
    uint32_t rowPitch = 0;
    // Bytes from one depth slice to the next, of use only for 3D textures.
    uint32_t slicePitch = 0;
};

struct MappedSubresource {
    void *data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

// A region of a subresource, right and bottom and back exclusive.
struct Box {
    // The default is an empty box, not the whole subresource. A 4x4 region of a 2D texture at the
    // origin needs right = 4, bottom = 4 and also back = 1.
    uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};

// Views: a mip range and, for arrays, a slice range; dimension says which fields count.
struct ShaderResourceViewDesc {
    DxgiFormat format = FormatUnknown;
    SrvDimension viewDimension = SrvUnknown;
    uint32_t mostDetailedMip = 0;
    uint32_t mipLevels = uint32_t(-1);  // -1: all levels from mostDetailedMip
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

struct RenderTargetViewDesc {
    DxgiFormat format = FormatUnknown;
    RtvDimension viewDimension = RtvUnknown;
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;  // first depth slice for 3D textures
    uint32_t arraySize = 1;        // depth-slice count for 3D textures (-1: all)
};

struct DepthStencilViewDesc {
    DxgiFormat format = FormatUnknown;
    DsvDimension viewDimension = DsvUnknown;
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

struct SamplerDesc {
    Filter filter = FilterMinMagMipLinear;
    TextureAddressMode addressU = AddressClamp;
    TextureAddressMode addressV = AddressClamp;
    TextureAddressMode addressW = AddressClamp;
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    // Takes effect only with a comparison filter.
    ComparisonFunc comparisonFunc = ComparisonNever;
    float borderColor[4] = {0, 0, 0, 0};
    float minLod = 0.0f;
    // The largest finite float, so by default the level of detail has no upper limit.
    float maxLod = 3.402823466e38f;
};

// The Direct3D 10 blend description: one blend equation for every enabled target.
struct BlendDesc {
    bool alphaToCoverageEnable = false;
    // Enabling is per target, while the factors and operations below are shared.
    bool blendEnable[8] = {};
    // One, Zero and Add give source * 1 + destination * 0, the same result as no blending.
    Blend srcBlend = BlendOne;
    Blend destBlend = BlendZero;
    BlendOp blendOp = BlendOpAdd;
    Blend srcBlendAlpha = BlendOne;
    Blend destBlendAlpha = BlendZero;
    BlendOp blendOpAlpha = BlendOpAdd;
    uint8_t renderTargetWriteMask[8] = {15, 15, 15, 15, 15, 15, 15, 15};
};

// The three outcomes: stencil test failed, stencil passed but depth failed, both passed. With the
// defaults the test passes and leaves the stencil value alone.
struct StencilOpDesc {
    StencilOp stencilFailOp = StencilKeep;
    StencilOp stencilDepthFailOp = StencilKeep;
    StencilOp stencilPassOp = StencilKeep;
    ComparisonFunc stencilFunc = ComparisonAlways;
};

struct DepthStencilDesc {
    bool depthEnable = true;
    DepthWriteMask depthWriteMask = DepthWriteAll;
    // Smaller depth wins, and a fragment at equal depth is rejected, so redrawing the same
    // geometry needs ComparisonLessEqual or ComparisonEqual.
    ComparisonFunc depthFunc = ComparisonLess;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    StencilOpDesc frontFace;
    StencilOpDesc backFace;
};

struct RasterizerDesc {
    FillMode fillMode = FillSolid;
    CullMode cullMode = CullBack;
    // False makes clockwise triangles the front, so with CullBack the counterclockwise ones are
    // dropped.
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

// One vertex attribute of an input layout; the semantic is matched, ignoring case, with the vertex
// shader's input signature.
struct InputElementDesc {
    // Only a pointer: the caller's string has to outlive the use of this description.
    const char *semanticName = nullptr;
    uint32_t semanticIndex = 0;
    DxgiFormat format = FormatUnknown;
    uint32_t inputSlot = 0;
    uint32_t alignedByteOffset = 0;
    InputClassification inputSlotClass = InputPerVertexData;
    // Instances drawn before the attribute advances; 0 for per-vertex data.
    uint32_t instanceDataStepRate = 0;
};

// Whole pixels, with the origin at the top left as in Direct3D, whereas OpenGL window coordinates
// start at the bottom left.
struct Viewport {
    int32_t topLeftX = 0;
    int32_t topLeftY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// Right and bottom are exclusive: a 1920 wide display at x = 0 has right = 1920.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct QueryDesc {
    QueryKind query = QueryEvent;
    uint32_t miscFlags = 0;
};

// Device limits of the Direct3D 10 pipeline.
constexpr unsigned VertexInputSlotCount = 16;
constexpr unsigned ConstantBufferSlotCount = 14;
constexpr unsigned ShaderResourceSlotCount = 128;
constexpr unsigned SamplerSlotCount = 16;
// BlendDesc has arrays of 8 for its enables and write masks, which must keep step with this
// number.
constexpr unsigned RenderTargetSlotCount = 8;
constexpr unsigned ViewportSlotCount = 16;
