// The operations that change device state: the change family apply calls, render-target switches,
// clears, draws, flush and finish.
#include "renderer/Direct3D10Renderer.h"

#include "device/Device.h"
#include "device/DeviceContext.h"
#include "renderer/Direct3D10Tables.h"

#include <chrono>
#include <thread>

// With stateFiltering off, the shader is sent even when it is already current. An invalid handle
// is recorded too, and empties all three stages.
void Direct3D10Renderer::bindShader(int shader) {
    if (stateFiltering && shader == current.shader) return;
    current.shader = shader;
    if (!validShader(shader)) {
        context->vsSetShader(nullptr);
        context->gsSetShader(nullptr);
        context->psSetShader(nullptr);
        return;
    }
    const ShaderRecord &record = shaders[shader];
    context->vsSetShader(record.vertexShader);
    context->gsSetShader(record.geometryShader);
    context->psSetShader(record.pixelShader);
    // A stage without constant buffers is skipped, so whatever an earlier shader bound there stays
    // in place.
    if (record.constantBufferCount[StageVertex])
        context->vsSetConstantBuffers(0, record.constantBufferCount[StageVertex], record.constantBuffers[StageVertex]);
    if (record.constantBufferCount[StageGeometry])
        context->gsSetConstantBuffers(0, record.constantBufferCount[StageGeometry],
                                      record.constantBuffers[StageGeometry]);
    if (record.constantBufferCount[StagePixel])
        context->psSetConstantBuffers(0, record.constantBufferCount[StagePixel], record.constantBuffers[StagePixel]);
}

// This has to run before bindVertexBuffer, which refuses to bind a buffer while the current format
// is invalid and takes its stride from that format.
void Direct3D10Renderer::bindVertexFormat(int format) {
    if (stateFiltering && format == current.vertexFormat) return;
    current.vertexFormat = format;
    // The unsigned comparison also catches negative handles: -1 becomes 4294967295, fails the test
    // and clears the layout.
    context->iaSetInputLayout(unsigned(format) < vertexFormats.getCount() ? vertexFormats[format].inputLayout : nullptr);
}

void Direct3D10Renderer::bindVertexBuffer(int stream, int buffer, uint32_t offset) {
    if (unsigned(stream) >= unsigned(VertexStreamCount)) return;
    if (stateFiltering && streamHolds(stream, buffer, offset)) return;
    // These defaults are what gets sent for buffer -1: a null buffer with zero stride and offset,
    // which empties the stream.
    Buffer *object = nullptr;
    uint32_t stride = 0, sentOffset = 0;
    if (buffer != -1) {
        // The stride comes from the current vertex format; without one (or with an unknown buffer)
        // nothing can be bound, and the stream keeps its old value so that a later apply retries.
        if (unsigned(buffer) >= vertexBuffers.getCount() || unsigned(current.vertexFormat) >= vertexFormats.getCount())
            return;
        object = vertexBuffers[buffer].buffer;
        stride = strideOf(stream);
        sentOffset = offset;
    }
    context->iaSetVertexBuffers(uint32_t(stream), 1, &object, &stride, &sentOffset);
    // Recorded only after the device call, so the early return above leaves the old record
    // standing. The offset kept is the one asked for, even where 0 was sent for an empty stream.
    current.vertexBuffers[stream] = buffer;
    current.vertexOffsets[stream] = offset;
    // The stride is part of the binding as well: a new vertex format can change it while buffer
    // and offset stay the same.
    currentStrides[stream] = stride;
}

void Direct3D10Renderer::bindIndexBuffer(int buffer) {
    if (stateFiltering && buffer == current.indexBuffer) return;
    current.indexBuffer = buffer;
    // An unknown handle, -1 included, unbinds the index buffer instead of leaving the previous one
    // active.
    if (unsigned(buffer) >= indexBuffers.getCount()) {
        context->iaSetIndexBuffer(nullptr, FormatUnknown, 0);
        return;
    }
    const IndexBufferRecord &record = indexBuffers[buffer];
    // An index size below 4 bytes selects 16-bit indices, and 4 or more selects 32-bit ones.
    context->iaSetIndexBuffer(record.buffer, record.indexSize < 4 ? FormatR16Uint : FormatR32Uint, 0);
}

// The sample mask travels in the same device call as the state, so a change in either one sends
// both. The blend factor is fixed at zero, so states that use it get zero.
void Direct3D10Renderer::bindBlendState(int state, uint32_t sampleMask) {
    if (stateFiltering && state == current.blendState && sampleMask == current.sampleMask) return;
    current.blendState = state;
    current.sampleMask = sampleMask;
    const float blendFactor[4] = {0, 0, 0, 0};
    context->omSetBlendState(unsigned(state) < blendStates.getCount() ? blendStates[state] : nullptr, blendFactor,
                             sampleMask);
}

// The stencil reference is not part of the state object, so the same state with a new reference
// still needs a device call.
void Direct3D10Renderer::bindDepthState(int state, uint32_t stencilRef) {
    if (stateFiltering && state == current.depthState && stencilRef == current.stencilRef) return;
    current.depthState = state;
    current.stencilRef = stencilRef;
    context->omSetDepthStencilState(unsigned(state) < depthStates.getCount() ? depthStates[state] : nullptr,
                                    stencilRef);
}

void Direct3D10Renderer::bindRasterizerState(int state) {
    if (stateFiltering && state == current.rasterizerState) return;
    // -1 stands for the first rasterizer state made; with none made yet there is nothing to send.
    int handle = state == -1 ? 0 : state;
    // Returning before the record is updated means a later apply tries again once a state exists.
    if (unsigned(handle) >= rasterizerStates.getCount()) return;
    // The handle as requested is kept, not the translated one, so a repeated -1 compares equal and
    // is filtered out.
    current.rasterizerState = state;
    context->rsSetState(rasterizerStates[handle]);
}

namespace {

void setViewport(DeviceContext *context, int width, int height) {
    Viewport viewport;
    // Negative sizes are clamped before the cast, as -1 would otherwise become a width of
    // 4294967295.
    viewport.width = uint32_t(width > 0 ? width : 0);
    viewport.height = uint32_t(height > 0 ? height : 0);
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    context->rsSetViewports(1, &viewport);
}

}  // namespace

void Direct3D10Renderer::bindRenderTargets(const int *colorTargets, int count, int depthTarget, int depthSlice,
                                           const int *colorSlices) {
    // Only the screen or textures can be written; a call naming anything else changes nothing.
    if (count < 0 || count > MaxColorTargets || (count > 0 && !colorTargets)) return;
    // All targets are checked before anything is unbound or recorded, so a refused call leaves the
    // previous targets fully in force.
    for (int i = 0; i < count; i++)
        if (colorTargets[i] != ScreenTarget && !validTexture(colorTargets[i])) return;
    if (depthTarget != ScreenTarget && depthTarget != -1 && !validTexture(depthTarget)) return;
    // Without a colour target the viewport size is read from the depth texture's record, so the
    // depth target must then be a texture.
    if (count == 0 && !validTexture(depthTarget)) return;

    // A texture about to be written may still sit in a sampling slot, so the slots are emptied
    // before the targets change.
    unbindAllTextures();

    DepthStencilView *depthView = depthTarget == -1 ? nullptr : depthViewOf(depthTarget, depthSlice);
    currentDepthTarget = depthTarget;
    currentDepthSlice = depthSlice;

    RenderTargetView *views[MaxColorTargets] = {};
    for (int i = 0; i < MaxColorTargets; i++) {
        // A missing slice array or an entry of -1 selects the view of the whole resource.
        int slice = i < count && colorSlices && colorSlices[i] != -1 ? colorSlices[i] : -1;
        if (i < count) views[i] = renderTargetViewOf(colorTargets[i], slice);
        // Slots past count are overwritten with -1, so that clear doesn't reach targets left from
        // an earlier, longer list.
        currentColorTargets[i] = i < count ? colorTargets[i] : -1;
        currentColorSlices[i] = slice;
    }
    context->omSetRenderTargets(uint32_t(count), views, depthView);

    // The viewport covers the first colour target, or the depth texture when there is none; sizes
    // of further targets are not compared.
    if (count == 0)
        setViewport(context, textures[depthTarget].width, textures[depthTarget].height);
    else if (colorTargets[0] == ScreenTarget)
        setViewport(context, screenWidth, screenHeight);
    else
        setViewport(context, textures[colorTargets[0]].width, textures[colorTargets[0]].height);
}

// Binds and records the screen without comparing it to the current targets. The views are read at
// this point, so new ones given to setScreenTargets are bound only by the next call that binds the
// screen.
void Direct3D10Renderer::bindScreenTargets() {
    unbindAllTextures();
    context->omSetRenderTargets(1, &screenColorView, screenDepthView);
    setViewport(context, screenWidth, screenHeight);
    for (int i = 0; i < MaxColorTargets; i++) {
        currentColorTargets[i] = i == 0 ? ScreenTarget : -1;
        currentColorSlices[i] = -1;
    }
    currentDepthTarget = ScreenTarget;
    currentDepthSlice = -1;
}

// Works on the targets recorded by the last bind, including their slices. A target without a view
// is passed over silently.
void Direct3D10Renderer::clear(bool clearColor, bool clearDepth, bool clearStencil, const float color[4], float depth,
                               uint32_t stencil) {
    if (clearColor) {
        if (currentColorTargets[0] == ScreenTarget && screenColorView)
            context->clearRenderTargetView(screenColorView, color);
        for (int i = 0; i < MaxColorTargets; i++) {
            if (currentColorTargets[i] < 0) continue;
            RenderTargetView *view = renderTargetViewOf(currentColorTargets[i], currentColorSlices[i]);
            if (view) context->clearRenderTargetView(view, color);
        }
    }
    if (clearDepth || clearStencil) {
        // Depth and stencil go in one call, and a plane whose flag is absent keeps its contents.
        uint32_t flags = (clearDepth ? uint32_t(ClearDepth) : 0u) | (clearStencil ? uint32_t(ClearStencil) : 0u);
        DepthStencilView *view = currentDepthTarget == -1 ? nullptr : depthViewOf(currentDepthTarget, currentDepthSlice);
        // Only the low 8 bits of the stencil value are used: 0x1FF clears to 0xFF.
        if (view) context->clearDepthStencilView(view, flags, depth, uint8_t(stencil));
    }
}

// Nothing selected is sent from here, so apply has to run first, as draw2D does. The device takes
// the count before the start, the reverse of this method's order.
void Direct3D10Renderer::drawArrays(int primitive, int firstVertex, int vertexCount) {
    context->iaSetPrimitiveTopology(primitiveTopology(primitive));
    context->draw(uint32_t(vertexCount), uint32_t(firstVertex));
}

// The vertex range in the last two parameters is ignored. The base vertex is 0, so indices count
// from the offset at which each vertex buffer is bound.
void Direct3D10Renderer::drawElements(int primitive, int firstIndex, int indexCount, int, int) {
    context->iaSetPrimitiveTopology(primitiveTopology(primitive));
    context->drawIndexed(uint32_t(indexCount), uint32_t(firstIndex), 0);
}

void Direct3D10Renderer::flush() { context->flush(); }

// Marks the end of the issued work with an event query and polls until the device reaches it. The
// query is made once and reused. If it can't be made, the call returns without waiting and the
// next one tries again.
void Direct3D10Renderer::finish() {
    if (!finishQuery) {
        QueryDesc desc;
        desc.query = QueryEvent;
        if (!succeeded(device->createQuery(desc, &finishQuery))) {
            finishQuery = nullptr;
            return;
        }
    }
    context->end(finishQuery);
    // Without the flush, the commands and the event could stay queued while the loop below waits
    // for them.
    context->flush();
    // A device that stops answering (removed, hung) must not hang the program with it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        uint32_t done = 0;
        Result result = context->getData(finishQuery, &done, sizeof(done), 0);
        // An error ends the wait at once. A success code other than Ok means the answer isn't
        // ready yet, so polling goes on.
        if (!succeeded(result) || (result == Result::Ok && done)) return;
        // The steady clock keeps this limit independent of changes to the system time.
        if (std::chrono::steady_clock::now() > giveUp) return;
        std::this_thread::yield();
    }
}
