// The renderer on the Direct3D-10-style device layer: its tables hold device objects, and its change
// operations compare each selection with what the device holds and call the device only on a
// difference.
#pragma once

#include "renderer/Renderer.h"

class Buffer;
class DepthStencilView;
class Device;
class DeviceContext;
class Query;
class RenderTargetView;
class Resource;
class ShaderResourceView;

constexpr int StageTextureSlots = 16;
constexpr int StageSamplerSlots = 16;

// The texture and sampler slots of one shader stage. Textures and slices stay adjacent, so that
// both can be compared in one go.
struct StageSlots {
    int textures[StageTextureSlots];
    int slices[StageTextureSlots];
    int samplers[StageSamplerSlots];
};

class Direct3D10Renderer : public Renderer {
public:
    explicit Direct3D10Renderer(Device *device);
    ~Direct3D10Renderer() override;

    void resetDeviceState() override;
    void reset(unsigned flags = ResetAll) override;

    int addTexture(Image &image, int samplerState, unsigned flags) override;
    int addRenderTarget(int width, int height, int depth, int mipLevels, int arraySize, PixelFormat format,
                        int msaaSamples, int samplerState, unsigned flags) override;
    int addDepthTarget(int width, int height, int arraySize, PixelFormat format, int msaaSamples, int samplerState,
                       unsigned flags) override;
    bool resizeRenderTarget(int texture, int width, int height, int depth, int mipLevels, int arraySize) override;
    bool generateMipMaps(int texture) override;
    void removeTexture(int texture) override;

    int addShader(const char *vertexText, const char *geometryText, const char *fragmentText, int vertexLine,
                  int geometryLine, int fragmentLine, const char *header, const char *extra, const char *fileName,
                  int reserved0, int reserved1, int reserved2) override;
    int addVertexFormat(const VertexAttribute *attributes, int count, int shader) override;
    int addVertexBuffer(int size, int access, const void *data) override;
    int addIndexBuffer(int indexCount, int indexSize, int access, const void *data) override;
    int addSamplerState(int filter, int addressS, int addressT, int addressR, float lodBias, int maxAnisotropy,
                        int compareFunc, const float *borderColor) override;
    int addBlendState(int srcRGB, int destRGB, int srcAlpha, int destAlpha, int blendOpRGB, int blendOpAlpha,
                      int writeMask, bool alphaToCoverage) override;
    int addDepthState(bool depthTest, bool depthWrite, int depthFunc, bool stencilTest, int stencilReadMask,
                      int stencilWriteMask, int stencilFuncFront, int stencilFuncBack, int stencilFailFront,
                      int stencilFailBack, int depthFailFront, int depthFailBack, int stencilPassFront,
                      int stencilPassBack) override;
    using Renderer::addDepthState;
    int addRasterizerState(int cullMode, int fillMode, bool multiSample, bool scissor, float depthBias,
                           float slopeDepthBias) override;

    void setTexture(const char *name, int texture, int samplerState) override;
    void setTexture(const char *name, int texture) override;
    void setTextureArraySlice(const char *name, int texture, int slice) override;
    void bindTextures() override;
    void setSamplerState(const char *name, int samplerState) override;
    void bindSamplerStates() override;
    void setConstantBytes(const char *name, const void *data, unsigned size) override;
    void uploadConstants() override;

    void bindRenderTargets(const int *colorTargets, int count, int depthTarget, int depthSlice,
                           const int *colorSlices) override;
    void bindScreenTargets() override;
    void bindShader(int shader) override;
    void bindVertexFormat(int format) override;
    void bindVertexBuffer(int stream, int buffer, uint32_t offset) override;
    void bindIndexBuffer(int buffer) override;
    void bindBlendState(int state, uint32_t sampleMask) override;
    void bindDepthState(int state, uint32_t stencilRef) override;
    void bindRasterizerState(int state) override;
    void clear(bool clearColor, bool clearDepth, bool clearStencil, const float color[4], float depth,
               uint32_t stencil) override;
    void drawArrays(int primitive, int firstVertex, int vertexCount) override;
    void drawElements(int primitive, int firstIndex, int indexCount, int firstVertex, int vertexCount) override;
    void set2DTransform(float left, float right, float top, float bottom) override;
    void drawColored2D(int primitive, const float *vertices, int vertexCount, int blendState, int depthState,
                       const float *color) override;
    void drawTextured2D(int primitive, const float *vertices, int vertexCount, int texture, int samplerState,
                        int blendState, int depthState, const float *color) override;
    void flush() override;
    // Waits until the device has done all work issued so far, or gives up after a few seconds (a
    // removed device never answers).
    void finish() override;

    // The back buffer's render-target view and the main depth buffer's view (or null), which
    // ScreenTarget stands for. They stay the application layer's.
    void setScreenTargets(RenderTargetView *colorView, DepthStencilView *depthView) {
        screenColorView = colorView;
        screenDepthView = depthView;
    }

    // Registers a resource made elsewhere (the back buffer) as a texture. removeTexture releases one
    // reference to it, which the caller adds for the record.
    int registerTexture(Resource *resource);

    const StageSlots &getSelectedSlots(int stage) const { return selectedSlots[stage]; }
    const StageSlots &getCurrentSlots(int stage) const { return currentSlots[stage]; }

protected:
    bool validShader(int shader) const { return unsigned(shader) < shaders.getCount(); }
    bool validTexture(int texture) const { return unsigned(texture) < textures.getCount(); }
    // The view a texture slot binds: none, the whole texture or one slice (null where it is missing).
    ShaderResourceView *shaderViewOf(int texture, int slice) const;
    RenderTargetView *renderTargetViewOf(int target, int slice) const;
    DepthStencilView *depthViewOf(int target, int slice) const;
    void releaseShaderRecord(ShaderRecord &record);
    void releaseTextureRecord(TextureRecord &record);
    // Selects no texture anywhere and sends that, so nothing is read while it may be written.
    void unbindAllTextures();
    void selectBinding(const StageBinding *tables, uint32_t count, const char *name, int texture, int slice,
                       int samplerState, bool setTextures, bool setSamplers);

    Device *device;
    DeviceContext *context;
    StageSlots selectedSlots[StageCount];
    StageSlots currentSlots[StageCount];
    RenderTargetView *screenColorView = nullptr;
    DepthStencilView *screenDepthView = nullptr;
    Query *finishQuery = nullptr;  // made on the first finish
    // 2D drawing: the shared vertex buffer, where its next upload goes, and the built-in shaders and
    // their formats, all made on first use (-1 until then or while their creation fails).
    bool prepare2D(bool textured);
    bool upload2D(const void *data, uint32_t size, uint32_t &offset);
    void draw2D(int primitive, const float *vertices, int vertexCount, bool textured, int texture, int samplerState,
                int blendState, int depthState, const float *color);
    int buffer2D = -1;
    uint32_t nextOffset2D = 0;
    int plainShader2D = -1, plainFormat2D = -1;
    int texturedShader2D = -1, texturedFormat2D = -1;
    float scaleBias2D[4] = {1, 1, 0, 0};
    // False only while every selected slot is known to equal the current one, which lets apply skip
    // the slot comparisons when no texture or sampler selection was touched.
    bool texturesMayDiffer = true;
    bool samplersMayDiffer = true;
};
