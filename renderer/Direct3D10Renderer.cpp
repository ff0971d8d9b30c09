/*
 * Sets up and tears down the renderer, resets its texture and sampler slots, and turns texture
 * handles and slices into device views. Two sets of slots exist per shader stage: the selected
 * ones hold what callers ask for, the current ones what the device is taken to hold. Both resets
 * write -1 for an empty slot and raise the flags that make the next apply compare slots again.
 * Render-target switches and clears depend on the view lookups, which give null for an unknown
 * texture or slice.
 */
#include "renderer/Direct3D10Renderer.h"

#include "device/Device.h"
#include "device/DeviceContext.h"

#include <cstdlib>

// During construction the virtual call reaches this class's own override, after all member
// initializers have run. The destructor releases neither the device nor the context.
Direct3D10Renderer::Direct3D10Renderer(Device *device) : device(device), context(device->getImmediateContext()) {
    colorTargetCount = MaxColorTargets;
    resetDeviceState();
}

Direct3D10Renderer::~Direct3D10Renderer() {
    // Clearing the context first unbinds everything, so no object is still bound when its
    // reference is released below.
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
    // The base class goes first, so that the values written here are the ones that remain.
    Renderer::resetDeviceState();
    for (StageSlots &slots : currentSlots) {
        for (int i = 0; i < StageTextureSlots; i++) slots.textures[i] = slots.slices[i] = -1;
        for (int i = 0; i < StageSamplerSlots; i++) slots.samplers[i] = -1;
    }
    texturesMayDiffer = samplersMayDiffer = true;
    // No rasterizer state has this handle, so the first apply sends one even when -1 is selected.
    current.rasterizerState = -2;
}

// Only selections change; the current slots still describe the device, so apply can find the real
// differences. With ResetTextures alone, the samplers keep their selection.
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

// Returns true even when nothing was generated, for an unknown texture or one without a
// whole-resource shader view.
bool Direct3D10Renderer::generateMipMaps(int texture) {
    if (validTexture(texture) && textures[texture].shaderView) context->generateMips(textures[texture].shaderView);
    return true;
}

// The record stays in the table with its objects released, so the handles of other textures don't
// shift.
void Direct3D10Renderer::removeTexture(int texture) {
    if (validTexture(texture)) releaseTextureRecord(textures[texture]);
}

namespace {

template <typename View>
void releaseSlices(View **&views, int count) {
    // The record may have no slice array of this kind.
    if (!views) return;
    for (int i = 0; i < count; i++) releaseObject(views[i]);
    std::free(views);
    // The pointer is passed by reference and cleared here, so a second release of the same record
    // finds no array.
    views = nullptr;
}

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
    // The cast also refuses negative slices other than -1: -2 becomes 4294967294, beyond any slice
    // count.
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
    // The screen has a single view, so the slice is ignored for it.
    if (target == ScreenTarget) return screenColorView;
    if (!validTexture(target)) return nullptr;
    const TextureRecord &record = textures[target];
    return viewOf(record, record.renderTargetView, record.renderTargetViewSlices, slice);
}

DepthStencilView *Direct3D10Renderer::depthViewOf(int target, int slice) const {
    // This can be null even for the screen, which may have no depth buffer; clear tests for that.
    if (target == ScreenTarget) return screenDepthView;
    if (!validTexture(target)) return nullptr;
    const TextureRecord &record = textures[target];
    return viewOf(record, record.depthStencilView, record.depthStencilViewSlices, slice);
}
