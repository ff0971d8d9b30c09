#include "renderer/Direct3D10Renderer.h"

#include "platform/Device.h"
#include "platform/DeviceContext.h"

#include <cstdlib>

Direct3D10Renderer::Direct3D10Renderer(Device *device) : device(device), context(device->getImmediateContext()) {
    colorTargetCount = MaxColorTargets;
    resetDeviceState();
}

Direct3D10Renderer::~Direct3D10Renderer() {
    context->clearState();
    releaseObject(finishQuery);
    for (ShaderRecord &shader : shaders) releaseShaderRecord(shader);
    for (VertexFormatRecord &format : vertexFormats) releaseObject(format.inputLayout);
    for (VertexBufferRecord &buffer : vertexBuffers) releaseObject(buffer.buffer);
    for (IndexBufferRecord &buffer : indexBuffers) releaseObject(buffer.buffer);
    for (SamplerState *&state : samplerStates) releaseObject(state);
    for (BlendState *&state : blendStates) releaseObject(state);
    for (DepthStencilState *&state : depthStates) releaseObject(state);
    for (RasterizerState *&state : rasterizerStates) releaseObject(state);
    for (TextureRecord &texture : textures) releaseTextureRecord(texture);
}

void Direct3D10Renderer::resetDeviceState() {
    Renderer::resetDeviceState();
    for (StageSlots &slots : currentSlots) {
        for (int i = 0; i < StageTextureSlots; i++) slots.textures[i] = slots.slices[i] = -1;
        for (int i = 0; i < StageSamplerSlots; i++) slots.samplers[i] = -1;
    }
    texturesMayDiffer = samplersMayDiffer = true;
    // No rasterizer state has this handle, so the first apply sends one even when -1 is selected.
    current.rasterizerState = -2;
}

void Direct3D10Renderer::reset(unsigned flags) {
    Renderer::reset(flags);
    if (flags & ResetSamplerStates) samplersMayDiffer = true;
    if (flags & ResetTextures) texturesMayDiffer = true;
    for (StageSlots &slots : selectedSlots) {
        if (flags & ResetSamplerStates)
            for (int i = 0; i < StageSamplerSlots; i++) slots.samplers[i] = -1;
        if (flags & ResetTextures)
            for (int i = 0; i < StageTextureSlots; i++) slots.textures[i] = slots.slices[i] = -1;
    }
}

// Texture creation from images and render targets comes with the texture loaders.
int Direct3D10Renderer::addTexture(Image &, int, unsigned) { return -1; }
int Direct3D10Renderer::addRenderTarget(int, int, int, int, int, PixelFormat, int, int, unsigned) { return -1; }
int Direct3D10Renderer::addDepthTarget(int, int, int, PixelFormat, int, int, unsigned) { return -1; }
bool Direct3D10Renderer::resizeRenderTarget(int, int, int, int, int, int) { return false; }

bool Direct3D10Renderer::generateMipMaps(int texture) {
    if (validTexture(texture) && textures[texture].shaderView) context->generateMips(textures[texture].shaderView);
    return true;
}

void Direct3D10Renderer::removeTexture(int texture) {
    if (validTexture(texture)) releaseTextureRecord(textures[texture]);
}

namespace {

template <typename View>
void releaseSlices(View **&views, int count) {
    if (!views) return;
    for (int i = 0; i < count; i++) releaseObject(views[i]);
    std::free(views);
    views = nullptr;
}

// Per-slice views exist for every depth slice of a volume, else for every array slice.
int sliceCount(const TextureRecord &record) { return record.depth != 1 ? record.depth : record.arraySize; }

}  // namespace

void Direct3D10Renderer::releaseTextureRecord(TextureRecord &record) {
    releaseObject(record.resource);
    releaseObject(record.shaderView);
    releaseObject(record.renderTargetView);
    releaseObject(record.depthStencilView);
    int slices = sliceCount(record);
    releaseSlices(record.shaderViewSlices, slices);
    releaseSlices(record.renderTargetViewSlices, slices);
    releaseSlices(record.depthStencilViewSlices, slices);
}

namespace {

// The whole-resource view for slice -1, else the per-slice view when the record has that slice.
template <typename View>
View *viewOf(const TextureRecord &record, View *whole, View *const *slices, int slice) {
    if (slice == -1) return whole;
    if (!slices || unsigned(slice) >= unsigned(sliceCount(record))) return nullptr;
    return slices[slice];
}

}  // namespace

ShaderResourceView *Direct3D10Renderer::shaderViewOf(int texture, int slice) const {
    if (!validTexture(texture)) return nullptr;
    const TextureRecord &record = textures[texture];
    return viewOf(record, record.shaderView, record.shaderViewSlices, slice);
}

RenderTargetView *Direct3D10Renderer::renderTargetViewOf(int target, int slice) const {
    if (target == ScreenTarget) return screenColorView;
    if (!validTexture(target)) return nullptr;
    const TextureRecord &record = textures[target];
    return viewOf(record, record.renderTargetView, record.renderTargetViewSlices, slice);
}

DepthStencilView *Direct3D10Renderer::depthViewOf(int target, int slice) const {
    if (target == ScreenTarget) return screenDepthView;
    if (!validTexture(target)) return nullptr;
    const TextureRecord &record = textures[target];
    return viewOf(record, record.depthStencilView, record.depthStencilViewSlices, slice);
}

// 2D drawing comes with the GUI's drawing operations; the transform is all it needs from here.
void Direct3D10Renderer::set2DTransform(float left, float right, float top, float bottom) {
    scaleBias2D[0] = 2.0f / (right - left);
    scaleBias2D[1] = 2.0f / (top - bottom);
    scaleBias2D[2] = -1.0f;
    scaleBias2D[3] = 1.0f;
}

void Direct3D10Renderer::drawColored2D(int, const float *, int, int, int, const float *) {}
void Direct3D10Renderer::drawTextured2D(int, const float *, int, int, int, int, int, const float *) {}
