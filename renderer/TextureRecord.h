// What the renderer keeps for one texture handle: the device resource, its views (whole and per
// slice), the formats of each view kind, its size and the flags it was made with.
#pragma once

#include <cstdint>

class Resource;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;

struct TextureRecord {
    Resource *resource;
    ShaderResourceView *shaderView;
    RenderTargetView *renderTargetView;
    DepthStencilView *depthStencilView;
    ShaderResourceView **shaderViewSlices;
    RenderTargetView **renderTargetViewSlices;
    DepthStencilView **depthStencilViewSlices;
    uint32_t textureFormat, shaderViewFormat, renderTargetFormat, depthStencilFormat;
    int width, height, depth, arraySize;
    uint32_t flags;
};

// Per-slice views exist for every depth slice of a volume, else for every array slice.
inline int sliceCount(const TextureRecord &record) { return record.depth != 1 ? record.depth : record.arraySize; }
