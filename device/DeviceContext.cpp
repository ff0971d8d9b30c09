// The immediate context's own OpenGL objects and the recording of state: every set call keeps what
// it is given, with a reference, and marks it to be sent; DeviceContextApply.cpp sends it.
#include "device/DeviceContext.h"

#include "device/Device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Puts `value` in a slot that owns one reference to what it holds; null empties the slot. The new
// object gains its reference before the old one loses its own, so a value kept alive only through
// the old object survives the swap. Setting the object already held returns early and leaves its
// count alone.
template <typename T>
void assign(T *&slot, T *value) {
    if (slot == value) return;
    if (value) value->addRef();
    if (slot) slot->release();
    slot = value;
}

}  // namespace

// Needs the OpenGL context to be current, as it creates OpenGL objects at once. `counters` is
// bound to the device's own counters, so the device must outlive this object. The closing
// invalidateGlState binds the new pipeline and framebuffer, so it has to come after their
// creation.
DeviceContext::DeviceContext(Device &device) : device(device), counters(device.counters()) {
    // The glCreate calls make complete objects rather than only reserving names, which is what
    // lets the glNamed calls below set parameters without binding the framebuffer first.
    glCreateProgramPipelines(1, &gl.pipeline);
    glCreateFramebuffers(1, &gl.framebuffer);
    glCreateFramebuffers(1, &gl.clearColorFramebuffer);
    glCreateFramebuffers(1, &gl.clearDepthFramebuffer);
    glCreateFramebuffers(1, &gl.readFramebuffer);
    glCreateVertexArrays(1, &gl.emptyVertexArray);
    // A framebuffer without attachments still rasterises (writing nothing), as Direct3D does.
    glNamedFramebufferParameteri(gl.framebuffer, GL_FRAMEBUFFER_DEFAULT_WIDTH, 1);
    glNamedFramebufferParameteri(gl.framebuffer, GL_FRAMEBUFFER_DEFAULT_HEIGHT, 1);
    SamplerDesc defaults;
    defaults.maxAnisotropy = 1;
    // The context owns the one reference handed out here and gives it back in the destructor;
    // clearState leaves this sampler alone.
    device.createSamplerState(defaults, &gl.defaultSampler);
    invalidateGlState();
}

// clearState runs first because it ends by binding `gl.pipeline` and `gl.framebuffer`, which must
// still exist then. It also notes a call, so the device's counters have to be alive, and the
// OpenGL context current, when this runs.
DeviceContext::~DeviceContext() {
    clearState();
    releaseObject(gl.defaultSampler);
    glDeleteProgramPipelines(1, &gl.pipeline);
    GLuint framebuffers[] = {gl.framebuffer, gl.clearColorFramebuffer, gl.clearDepthFramebuffer, gl.readFramebuffer};
    glDeleteFramebuffers(4, framebuffers);
    glDeleteVertexArrays(1, &gl.emptyVertexArray);
}

// Binds the context's own pipeline and draw framebuffer again and marks all the rest as unsent.
// The recorded state is not touched, so whatever the caller had bound stays bound.
void DeviceContext::invalidateGlState() {
    glBindProgramPipeline(gl.pipeline);
    // A program made current with glUseProgram takes precedence over the bound pipeline, so it
    // must be 0 for the pipeline to have effect.
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.framebuffer);
    // sRGB targets encode what shaders write; other targets are unaffected by the switch.
    glEnable(GL_FRAMEBUFFER_SRGB);
    for (StageSlots &stage : stages) stage.shaderDirty = stage.bindingsDirty = true;
    inputDirty = framebufferDirty = blendDirty = depthStencilDirty = rasterizerDirty = viewportsDirty = true;
}

// Input assembler.

void DeviceContext::iaSetInputLayout(InputLayout *layout) {
    // Noted before the comparison, so calls that are filtered out are counted as well.
    counters.note(DeviceCall::IASetInputLayout);
    // With filtering off, an unchanged layout still gets past here and sets the dirty flag, though
    // assign then has nothing to change.
    if (layout == inputLayout && glStateFiltering) return;
    assign(inputLayout, layout);
    inputDirty = true;
}

void DeviceContext::iaSetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers, const uint32_t *strides,
                                       const uint32_t *offsets) {
    // The counters receive the range as asked for, before the loop cuts it to the slots that
    // exist.
    counters.note(DeviceCall::IASetVertexBuffers, startSlot, count);
    // Slots outside the range keep their buffers: start 2 with count 3 touches slots 2, 3 and 4
    // only. A null array unbinds the range or zeroes its strides or offsets.
    for (uint32_t i = 0; i < count && startSlot + i < VertexInputSlotCount; i++) {
        uint32_t slot = startSlot + i;
        assign(vertexBuffers[slot], buffers ? buffers[i] : nullptr);
        vertexStrides[slot] = strides ? strides[i] : 0;
        vertexOffsets[slot] = offsets ? offsets[i] : 0;
    }
    inputDirty = true;
}

void DeviceContext::iaSetIndexBuffer(Buffer *buffer, DxgiFormat format, uint32_t offset) {
    counters.note(DeviceCall::IASetIndexBuffer);
    assign(indexBuffer, buffer);
    indexFormat = format;
    indexOffset = offset;
    inputDirty = true;
}

// Sets no dirty flag, unlike the other input assembler calls, and invalidateGlState has none for
// it either.
void DeviceContext::iaSetPrimitiveTopology(PrimitiveTopology value) {
    counters.note(DeviceCall::IASetPrimitiveTopology);
    topology = value;
}

// Shader stages.

void DeviceContext::setShader(ShaderStage stage, Shader *shader, DeviceCall call) {
    counters.note(call);
    // The stage's numeric value is the index into `stages`, so it must stay within 0 to 2.
    StageSlots &slots = stages[unsigned(stage)];
    if (slots.shader == shader && glStateFiltering) return;
    assign(slots.shader, shader);
    // A new shader also marks the stage's bindings, although the buffers, views and samplers in
    // the slots stay as they were.
    slots.shaderDirty = slots.bindingsDirty = true;
}

// The typed parameters of these three wrappers keep a shader of one stage from being set on
// another, which the shared setShader could not tell.
void DeviceContext::vsSetShader(VertexShader *shader) { setShader(ShaderStage::Vertex, shader, DeviceCall::VSSetShader); }
void DeviceContext::gsSetShader(GeometryShader *shader) { setShader(ShaderStage::Geometry, shader, DeviceCall::GSSetShader); }
void DeviceContext::psSetShader(PixelShader *shader) { setShader(ShaderStage::Pixel, shader, DeviceCall::PSSetShader); }

// Changes only the slots in the range and marks the stage even when the buffers are the same, as
// there is no comparison here. Entries past the last slot are dropped.
void DeviceContext::setConstantBuffers(ShaderStage stage, uint32_t start, uint32_t count, Buffer *const *buffers, DeviceCall call) {
    counters.note(call, start, count);
    StageSlots &slots = stages[unsigned(stage)];
    for (uint32_t i = 0; i < count && start + i < ConstantBufferSlotCount; i++) assign(slots.constantBuffers[start + i], buffers ? buffers[i] : nullptr);
    slots.bindingsDirty = true;
}

void DeviceContext::vsSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Vertex, s, n, b, DeviceCall::VSSetConstantBuffers); }
void DeviceContext::gsSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Geometry, s, n, b, DeviceCall::GSSetConstantBuffers); }
void DeviceContext::psSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Pixel, s, n, b, DeviceCall::PSSetConstantBuffers); }

// Each slot holds its own reference, so a view bound to two stages is held twice and must be
// unbound from both to be let go.
void DeviceContext::setShaderResources(ShaderStage stage, uint32_t start, uint32_t count, ShaderResourceView *const *views,
                                       DeviceCall call) {
    counters.note(call, start, count);
    StageSlots &slots = stages[unsigned(stage)];
    for (uint32_t i = 0; i < count && start + i < ShaderResourceSlotCount; i++) assign(slots.views[start + i], views ? views[i] : nullptr);
    slots.bindingsDirty = true;
}

void DeviceContext::vsSetShaderResources(uint32_t s, uint32_t n, ShaderResourceView *const *v) { setShaderResources(ShaderStage::Vertex, s, n, v, DeviceCall::VSSetShaderResources); }
void DeviceContext::gsSetShaderResources(uint32_t s, uint32_t n, ShaderResourceView *const *v) { setShaderResources(ShaderStage::Geometry, s, n, v, DeviceCall::GSSetShaderResources); }
void DeviceContext::psSetShaderResources(uint32_t s, uint32_t n, ShaderResourceView *const *v) { setShaderResources(ShaderStage::Pixel, s, n, v, DeviceCall::PSSetShaderResources); }

void DeviceContext::setSamplers(ShaderStage stage, uint32_t start, uint32_t count, SamplerState *const *samplers, DeviceCall call) {
    counters.note(call, start, count);
    StageSlots &slots = stages[unsigned(stage)];
    for (uint32_t i = 0; i < count && start + i < SamplerSlotCount; i++) assign(slots.samplers[start + i], samplers ? samplers[i] : nullptr);
    slots.bindingsDirty = true;
}

void DeviceContext::vsSetSamplers(uint32_t s, uint32_t n, SamplerState *const *v) { setSamplers(ShaderStage::Vertex, s, n, v, DeviceCall::VSSetSamplers); }
void DeviceContext::gsSetSamplers(uint32_t s, uint32_t n, SamplerState *const *v) { setSamplers(ShaderStage::Geometry, s, n, v, DeviceCall::GSSetSamplers); }
void DeviceContext::psSetSamplers(uint32_t s, uint32_t n, SamplerState *const *v) { setSamplers(ShaderStage::Pixel, s, n, v, DeviceCall::PSSetSamplers); }

// Output merger and rasterizer.

void DeviceContext::omSetRenderTargets(uint32_t count, RenderTargetView *const *views, DepthStencilView *depthView) {
    counters.note(DeviceCall::OMSetRenderTargets, 0, count);
    count = std::min(count, RenderTargetSlotCount);
    // Runs over every slot, not just the first `count`, so a call replaces the whole set: with a
    // count of 1, whatever was in slot 1 and above is released.
    for (uint32_t i = 0; i < RenderTargetSlotCount; i++) assign(renderTargets[i], i < count && views ? views[i] : nullptr);
    // Null entries count too: two views of which the second is null give 2.
    renderTargetCount = count;
    assign(depthTarget, depthView);
    framebufferDirty = true;
}

void DeviceContext::omSetBlendState(BlendState *state, const float factor[4], uint32_t mask) {
    counters.note(DeviceCall::OMSetBlendState);
    // The null factor is resolved before the comparison, so null and an explicit (1, 1, 1, 1) are
    // the same value to the filter.
    float newFactor[4] = {1, 1, 1, 1};
    if (factor) std::memcpy(newFactor, factor, sizeof(newFactor));
    // The factor is compared byte by byte, so 0.0 and -0.0 differ, which costs only a repeated
    // send.
    if (glStateFiltering && state == blendState && mask == sampleMask && std::memcmp(newFactor, blendFactor, sizeof(newFactor)) == 0) return;
    assign(blendState, state);
    std::memcpy(blendFactor, newFactor, sizeof(newFactor));
    sampleMask = mask;
    blendDirty = true;
}

void DeviceContext::omSetDepthStencilState(DepthStencilState *state, uint32_t reference) {
    counters.note(DeviceCall::OMSetDepthStencilState);
    // Both must match to skip: the same state object with a new stencil reference is still marked.
    if (glStateFiltering && state == depthStencilState && reference == stencilRef) return;
    assign(depthStencilState, state);
    stencilRef = reference;
    depthStencilDirty = true;
}

void DeviceContext::rsSetState(RasterizerState *state) {
    counters.note(DeviceCall::RSSetState);
    if (glStateFiltering && state == rasterizerState) return;
    assign(rasterizerState, state);
    rasterizerDirty = true;
}

void DeviceContext::rsSetViewports(uint32_t count, const Viewport *values) {
    counters.note(DeviceCall::RSSetViewports, 0, count);
    // Surplus viewports are dropped. `values` must hold at least the remaining number of entries
    // and may be null only when that is 0. They are copied, so the caller's array need not outlive
    // the call.
    viewportCount = std::min(count, ViewportSlotCount);
    for (uint32_t i = 0; i < viewportCount; i++) viewports[i] = values[i];
    viewportsDirty = true;
}

void DeviceContext::rsSetScissorRects(uint32_t count, const Rect *rects) {
    counters.note(DeviceCall::RSSetScissorRects, 0, count);
    scissorCount = std::min(count, ViewportSlotCount);
    for (uint32_t i = 0; i < scissorCount; i++) scissorRects[i] = rects[i];
    // Scissor rectangles share the viewports' flag, so a change to either marks both.
    viewportsDirty = true;
}

// Assigns the slots directly instead of going through the set calls, so the counters see a single
// ClearState. Filtering stays as setGlStateFiltering left it.
void DeviceContext::clearState() {
    counters.note(DeviceCall::ClearState);
    for (StageSlots &slots : stages) {
        // The cast is needed because assign deduces its type from both arguments, and a bare
        // nullptr would not match.
        assign(slots.shader, static_cast<Shader *>(nullptr));
        for (Buffer *&buffer : slots.constantBuffers) assign(buffer, static_cast<Buffer *>(nullptr));
        for (ShaderResourceView *&view : slots.views) assign(view, static_cast<ShaderResourceView *>(nullptr));
        for (SamplerState *&sampler : slots.samplers) assign(sampler, static_cast<SamplerState *>(nullptr));
    }
    assign(inputLayout, static_cast<InputLayout *>(nullptr));
    for (uint32_t i = 0; i < VertexInputSlotCount; i++) {
        assign(vertexBuffers[i], static_cast<Buffer *>(nullptr));
        vertexStrides[i] = vertexOffsets[i] = 0;
    }
    assign(indexBuffer, static_cast<Buffer *>(nullptr));
    indexFormat = FormatUnknown;
    indexOffset = 0;
    topology = TopologyUndefined;
    for (RenderTargetView *&view : renderTargets) assign(view, static_cast<RenderTargetView *>(nullptr));
    renderTargetCount = 0;
    assign(depthTarget, static_cast<DepthStencilView *>(nullptr));
    assign(blendState, static_cast<BlendState *>(nullptr));
    // This and the values around it repeat the initialisers in the class, so a cleared context
    // records the same state as a new one; a changed default must be changed in both places.
    for (float &f : blendFactor) f = 1.0f;
    sampleMask = 0xFFFFFFFF;
    assign(depthStencilState, static_cast<DepthStencilState *>(nullptr));
    stencilRef = 0;
    assign(rasterizerState, static_cast<RasterizerState *>(nullptr));
    // Only the counts are reset; the old viewports and rectangles stay in their arrays, past the
    // count.
    viewportCount = scissorCount = 0;
    // None of the steps above sets a dirty flag, so this call is what marks the cleared state to
    // be sent.
    invalidateGlState();
}
