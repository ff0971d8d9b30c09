// The immediate context of a device: the Direct3D 10 pipeline calls (input assembler, the vertex,
// geometry and pixel stages, rasterizer, output merger), draws, clears, copies, maps and queries.
// Calls only record state; the OpenGL state that differs is sent when a draw needs it.
#pragma once

#include "device/DeviceCounters.h"
#include "device/DeviceResources.h"
#include "device/DeviceShaders.h"
#include "device/DeviceStates.h"
#include "device/DeviceTypes.h"
#include "device/DeviceViews.h"

class Device;

class DeviceContext {
public:
    explicit DeviceContext(Device &device);
    ~DeviceContext();
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    // Input assembler. A stride of 0 reads the same vertex for every vertex.
    void iaSetInputLayout(InputLayout *layout);
    void iaSetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers, const uint32_t *strides,
                            const uint32_t *offsets);
    void iaSetIndexBuffer(Buffer *buffer, DxgiFormat format, uint32_t offset);  // R16_UINT or R32_UINT
    void iaSetPrimitiveTopology(PrimitiveTopology topology);

    // Shader stages: the stage object (null unbinds), constant buffers, shader views and samplers by
    // slot range. Null entries unbind their slot.
    void vsSetShader(VertexShader *shader);
    void gsSetShader(GeometryShader *shader);
    void psSetShader(PixelShader *shader);
    void vsSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers);
    void gsSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers);
    void psSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers);
    void vsSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView *const *views);
    void gsSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView *const *views);
    void psSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView *const *views);
    void vsSetSamplers(uint32_t startSlot, uint32_t count, SamplerState *const *samplers);
    void gsSetSamplers(uint32_t startSlot, uint32_t count, SamplerState *const *samplers);
    void psSetSamplers(uint32_t startSlot, uint32_t count, SamplerState *const *samplers);

    // Output merger. A null blend factor means (1, 1, 1, 1); null states mean the defaults.
    void omSetRenderTargets(uint32_t count, RenderTargetView *const *views, DepthStencilView *depthView);
    void omSetBlendState(BlendState *state, const float blendFactor[4], uint32_t sampleMask);
    void omSetDepthStencilState(DepthStencilState *state, uint32_t stencilRef);

    // Rasterizer. A null state means the default description (solid, back faces culled).
    void rsSetState(RasterizerState *state);
    void rsSetViewports(uint32_t count, const Viewport *viewports);
    void rsSetScissorRects(uint32_t count, const Rect *rects);

    void draw(uint32_t vertexCount, uint32_t startVertex);
    void drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

    // Clears ignore the scissor, the write masks and the bound targets.
    void clearRenderTargetView(RenderTargetView *view, const float color[4]);
    void clearDepthStencilView(DepthStencilView *view, uint32_t clearFlags, float depth, uint8_t stencil);

    // Writes a subresource (or the box of it) of a default-usage resource from client memory.
    void updateSubresource(Resource *resource, uint32_t subresource, const Box *box, const void *data,
                           uint32_t rowPitch, uint32_t depthPitch);
    // Dynamic resources map for writing (discard, or no-overwrite for buffers), staging ones for
    // reading and writing. The mapping lasts until unmap.
    Result map(Resource *resource, uint32_t subresource, MapType type, uint32_t flags, MappedSubresource *mapped);
    void unmap(Resource *resource, uint32_t subresource);
    void copyResource(Resource *destination, Resource *source);
    void copySubresourceRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y,
                               uint32_t z, Resource *source, uint32_t sourceSubresource, const Box *sourceBox);
    void resolveSubresource(Resource *destination, uint32_t destinationSubresource, Resource *source,
                            uint32_t sourceSubresource, DxgiFormat format);
    void generateMips(ShaderResourceView *view);

    void flush();
    // Unbinds everything and returns every state to its default.
    void clearState();

    void begin(Query *query);
    void end(Query *query);
    // Ok with the result written (event: a 32-bit true), False while the device is not done.
    Result getData(Query *query, void *data, uint32_t size, uint32_t flags);

    // The layer's own: the context forgets what it believes OpenGL holds (after others used it).
    void invalidateGlState();
    // Turns off the comparisons that skip OpenGL calls whose value is already set, to debug them.
    void setGlStateFiltering(bool on) { glStateFiltering = on; }

private:
    struct StageSlots {
        Shader *shader = nullptr;
        Buffer *constantBuffers[ConstantBufferSlotCount] = {};
        ShaderResourceView *views[ShaderResourceSlotCount] = {};
        SamplerState *samplers[SamplerSlotCount] = {};
        bool shaderDirty = true, bindingsDirty = true;
    };

    void setShader(ShaderStage stage, Shader *shader, DeviceCall call);
    void setConstantBuffers(ShaderStage stage, uint32_t start, uint32_t count, Buffer *const *buffers, DeviceCall call);
    void setShaderResources(ShaderStage stage, uint32_t start, uint32_t count, ShaderResourceView *const *views,
                            DeviceCall call);
    void setSamplers(ShaderStage stage, uint32_t start, uint32_t count, SamplerState *const *samplers, DeviceCall call);

    bool prepareDraw();
    void applyProgram();
    void applyStageBindings(ShaderStage stage);
    void applyConstantBuffers(ShaderStage stage);
    void applyInput();
    void applyFramebuffer();
    void applyBlend();
    void applyDepthStencil();
    void applyRasterizer();
    void applyViewports();
    void copyRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y, uint32_t z,
                    Resource *source, uint32_t sourceSubresource, const Box *sourceBox);

    Device &device;
    DeviceCounters &counters;
    bool glStateFiltering = true;

    StageSlots stages[3];
    InputLayout *inputLayout = nullptr;
    Buffer *vertexBuffers[VertexInputSlotCount] = {};
    uint32_t vertexStrides[VertexInputSlotCount] = {};
    uint32_t vertexOffsets[VertexInputSlotCount] = {};
    Buffer *indexBuffer = nullptr;
    DxgiFormat indexFormat = FormatUnknown;
    uint32_t indexOffset = 0;
    PrimitiveTopology topology = TopologyUndefined;
    bool inputDirty = true;

    RenderTargetView *renderTargets[RenderTargetSlotCount] = {};
    uint32_t renderTargetCount = 0;
    DepthStencilView *depthTarget = nullptr;
    bool framebufferDirty = true;

    BlendState *blendState = nullptr;
    float blendFactor[4] = {1, 1, 1, 1};
    uint32_t sampleMask = 0xFFFFFFFF;
    bool blendDirty = true;
    DepthStencilState *depthStencilState = nullptr;
    uint32_t stencilRef = 0;
    bool depthStencilDirty = true;
    RasterizerState *rasterizerState = nullptr;
    bool rasterizerDirty = true;
    Viewport viewports[ViewportSlotCount];
    uint32_t viewportCount = 0;
    Rect scissorRects[ViewportSlotCount];
    uint32_t scissorCount = 0;
    bool viewportsDirty = true;

    // What OpenGL holds now, as far as the context knows.
    struct GlState {
        unsigned pipeline = 0;
        unsigned framebuffer = 0;
        unsigned clearColorFramebuffer = 0;
        unsigned clearDepthFramebuffer = 0;
        unsigned readFramebuffer = 0;
        unsigned emptyVertexArray = 0;
        SamplerState *defaultSampler = nullptr;
        DxgiFormat depthFormat = FormatUnknown;  // of the bound depth view, for the depth-bias scale
    };
    GlState gl;
};
