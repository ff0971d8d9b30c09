// Handle values, reset flags and the small enumerations of the renderer interface. Handles are
// indices into the renderer's tables; the negative values below have fixed meanings.
#pragma once

constexpr int NoHandle = -1;      // failed add, or "none" as a selection
constexpr int Unchanged = -2;     // as a selection: apply leaves this piece of state alone
constexpr int ScreenTarget = -2;  // as a render target: the back buffer or the main depth buffer

constexpr int VertexStreamCount = 8;
constexpr int MaxColorTargets = 8;

enum ResetFlags : unsigned {
    ResetShader = 0x001,
    ResetVertexFormat = 0x002,
    ResetVertexBuffers = 0x004,
    ResetIndexBuffer = 0x008,
    ResetDepthState = 0x010,
    ResetBlendState = 0x020,
    ResetRasterizerState = 0x040,
    ResetSamplerStates = 0x080,
    ResetTextures = 0x100,
    ResetAll = 0xFFFF,
};

// Values 1, 3 and 6 are primitive kinds this renderer cannot draw.
enum PrimitiveType : int {
    PrimTriangles = 0,
    PrimTriangleStrip = 2,
    PrimLines = 4,
    PrimLineStrip = 5,
    PrimPoints = 7,
};

enum BufferAccess : int { BufferStatic = 0, BufferDefault = 1, BufferDynamic = 2 };

// Nearest and linear sample only the top mip level.
enum SamplerFilter : int {
    FilterNearest = 0,
    FilterLinear = 1,
    FilterBilinear = 2,
    FilterTrilinear = 3,
    FilterBilinearAniso = 4,
    FilterTrilinearAniso = 5,
};

enum TextureFlags : unsigned {
    TextureCube = 0x01,
    TextureSRGB = 0x04,
    TextureSampleDepth = 0x08,
    TextureSampleSlices = 0x10,
    TextureRenderSlices = 0x20,
    TextureGenerateMips = 0x40,
};
