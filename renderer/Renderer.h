// The framework's rendering interface. Every resource lives in a table inside the renderer and is
// named by an integer handle; drawing state is selected with cheap setters and sent by apply, which
// hands each selection to a change operation that talks to the device only when it differs.
#pragma once

#include "images/PixelFormat.h"
#include "math/Array.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "models/VertexAttribute.h"
#include "renderer/FontRecord.h"
#include "renderer/GeometryRecords.h"
#include "renderer/RendererTypes.h"
#include "renderer/ShaderRecord.h"
#include "renderer/TextureRecord.h"

#include <cstdint>
#include <cstdio>

class BlendState;
class DepthStencilState;
class Image;
class RasterizerState;
class SamplerState;

// One complete set of the pipeline pieces that apply sends: used both for what is selected and for
// what the device holds now.
struct PipelineState {
    int shader;
    int vertexFormat;
    int vertexBuffers[VertexStreamCount];
    uint32_t vertexOffsets[VertexStreamCount];
    int indexBuffer;
    int depthState;
    uint32_t stencilRef;
    int blendState;
    uint32_t sampleMask;
    int rasterizerState;
};

class Renderer {
public:
    // Sampler address modes of addSamplerState.
    enum SamplerAddress : int { AddressWrap = 0, AddressClamp = 1, AddressBorder = 2 };

    Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // The virtual interface, in its fixed order.
    virtual ~Renderer();
    // Forgets what the device holds: every current value goes to its "nothing bound" value, the
    // screen becomes the render target, and every selection is reset.
    virtual void resetDeviceState();
    // Returns the selections named by the ResetFlags bits to their defaults.
    virtual void reset(unsigned flags = ResetAll);

    virtual int addTexture(Image &image, int samplerState, unsigned flags) = 0;
    virtual int addRenderTarget(int width, int height, int depth, int mipLevels, int arraySize, PixelFormat format,
                                int msaaSamples, int samplerState, unsigned flags) = 0;
    virtual int addDepthTarget(int width, int height, int arraySize, PixelFormat format, int msaaSamples,
                               int samplerState, unsigned flags) = 0;
    virtual bool resizeRenderTarget(int texture, int width, int height, int depth, int mipLevels, int arraySize) = 0;
    virtual bool generateMipMaps(int texture) = 0;
    virtual void removeTexture(int texture) = 0;

    // Line arguments are the zero-based file lines on which each stage's text starts. The three
    // trailing integers are reserved and passed as 0.
    virtual int addShader(const char *vertexText, const char *geometryText, const char *fragmentText, int vertexLine,
                          int geometryLine, int fragmentLine, const char *header, const char *extra,
                          const char *fileName, int reserved0, int reserved1, int reserved2) = 0;
    virtual int addVertexFormat(const VertexAttribute *attributes, int count, int shader) = 0;
    virtual int addVertexBuffer(int size, int access, const void *data) = 0;
    virtual int addIndexBuffer(int indexCount, int indexSize, int access, const void *data) = 0;
    virtual int addSamplerState(int filter, int addressS, int addressT, int addressR, float lodBias,
                                int maxAnisotropy, int compareFunc, const float *borderColor) = 0;
    virtual int addBlendState(int srcRGB, int destRGB, int srcAlpha, int destAlpha, int blendOpRGB, int blendOpAlpha,
                              int writeMask, bool alphaToCoverage) = 0;
    virtual int addDepthState(bool depthTest, bool depthWrite, int depthFunc, bool stencilTest, int stencilReadMask,
                              int stencilWriteMask, int stencilFuncFront, int stencilFuncBack, int stencilFailFront,
                              int stencilFailBack, int depthFailFront, int depthFailBack, int stencilPassFront,
                              int stencilPassBack) = 0;
    virtual int addRasterizerState(int cullMode, int fillMode, bool multiSample, bool scissor, float depthBias,
                                   float slopeDepthBias) = 0;

    // Name operations resolve against the shader selected at the time of the call.
    virtual void setTexture(const char *name, int texture, int samplerState) = 0;
    virtual void setTexture(const char *name, int texture) = 0;
    virtual void setTextureArraySlice(const char *name, int texture, int slice) = 0;
    virtual void bindTextures() = 0;
    virtual void setSamplerState(const char *name, int samplerState) = 0;
    virtual void bindSamplerStates() = 0;
    virtual void setConstantBytes(const char *name, const void *data, unsigned size) = 0;
    virtual void uploadConstants() = 0;

    virtual void bindRenderTargets(const int *colorTargets, int count, int depthTarget, int depthSlice,
                                   const int *colorSlices) = 0;
    virtual void bindScreenTargets() = 0;
    virtual void bindShader(int shader) = 0;
    virtual void bindVertexFormat(int format) = 0;
    virtual void bindVertexBuffer(int stream, int buffer, uint32_t offset) = 0;
    virtual void bindIndexBuffer(int buffer) = 0;
    virtual void bindBlendState(int state, uint32_t sampleMask) = 0;
    virtual void bindDepthState(int state, uint32_t stencilRef) = 0;
    virtual void bindRasterizerState(int state) = 0;
    virtual void clear(bool clearColor, bool clearDepth, bool clearStencil, const float color[4], float depth,
                       uint32_t stencil) = 0;
    virtual void drawArrays(int primitive, int firstVertex, int vertexCount) = 0;
    virtual void drawElements(int primitive, int firstIndex, int indexCount, int firstVertex, int vertexCount) = 0;
    virtual void set2DTransform(float left, float right, float top, float bottom) = 0;
    virtual void drawColored2D(int primitive, const float *vertices, int vertexCount, int blendState, int depthState,
                               const float *color) = 0;
    virtual void drawTextured2D(int primitive, const float *vertices, int vertexCount, int texture, int samplerState,
                                int blendState, int depthState, const float *color) = 0;
    virtual void flush() = 0;
    virtual void finish() = 0;

    // Sends the selection to the device: shader and its constants, textures, samplers, vertex format,
    // vertex buffers, index buffer, depth, blend and rasterizer state, in that order.
    void apply();

    void setShader(int shader) { selected.shader = shader; }
    void setVertexFormat(int format) { selected.vertexFormat = format; }
    void setVertexBuffer(int stream, int buffer, uint32_t offset = 0) {
        if (unsigned(stream) >= unsigned(VertexStreamCount)) return;
        selected.vertexBuffers[stream] = buffer;
        selected.vertexOffsets[stream] = offset;
    }
    void setIndexBuffer(int buffer) { selected.indexBuffer = buffer; }
    void setBlendState(int state, uint32_t sampleMask = 0xFFFFFFFF) {
        selected.blendState = state;
        selected.sampleMask = sampleMask;
    }
    void setDepthState(int state, uint32_t stencilRef = 0) {
        selected.depthState = state;
        selected.stencilRef = stencilRef;
    }
    void setRasterizerState(int state) { selected.rasterizerState = state; }

    // Depth state without stencil testing.
    int addDepthState(bool depthTest, bool depthWrite, int depthFunc);

    // Typed constants: 4, 8, 12, 16 and 64 bytes, matrices in their row-by-row storage order.
    void setConstant(const char *name, float value) { setConstantBytes(name, &value, sizeof(value)); }
    void setConstant(const char *name, const float (&value)[2]) { setConstantBytes(name, value, sizeof(value)); }
    void setConstant(const char *name, const vec3 &value) { setConstantBytes(name, &value, sizeof(value)); }
    void setConstant(const char *name, const vec4 &value) { setConstantBytes(name, &value, sizeof(value)); }
    void setConstant(const char *name, const mat4 &value) { setConstantBytes(name, value.data(), sizeof(value)); }

    // Reads a ".shd" file and makes a shader of its sections; -1 after a message when it can't be read.
    int addShaderFromFile(const char *path);

    // The device resource of a texture (null for unknown and removed ones), for copies into it.
    Resource *getTextureResource(int texture) const {
        return unsigned(texture) < textures.getCount() ? textures[unsigned(texture)].resource : nullptr;
    }

    // Reads an image file and makes a texture of it: a message and -1 when the file can't be read.
    // Without mip maps only the file's first level is read; with them a missing chain is built.
    int addTextureFromFile(const char *path, bool useMipMaps, int samplerState, unsigned flags);
    // Reads a height map and makes a signed normal-map texture with a full mip chain of it.
    int addNormalMapFromFile(const char *path, int samplerState);

    // Reads a ".font" file already opened for binary reading (and closes it) and loads its glyph
    // texture; -1 when either can't be read.
    int addFont(const char *textureFile, FILE *fontFile, int samplerState);
    // The advance of the whole text in character widths; 0 without a font.
    float getTextWidth(int font, const char *text) const;
    // Draws the text with its top-left corner at (x, y), a newline starting the next row at x. False,
    // with nothing drawn, when font is -1.
    bool drawText(const char *text, float x, float y, float charWidth, float charHeight, int font, int samplerState,
                  int blendState, int depthState);

    // Textures that drawing code above the renderer makes on first use and then shares (the GUI's
    // check mark and panel corner), found again by a name of at most 31 characters. They belong to
    // this renderer like its other textures, so a new device cycle's renderer starts without them.
    // -1 for a name that was never given.
    int findSharedTexture(const char *name) const;
    // Gives the texture the name (replacing what it named before); false for a name too long.
    bool shareTexture(const char *name, int texture);

    // With filtering off every change operation calls the device even when nothing changed.
    void setStateFiltering(bool on) { stateFiltering = on; }

    // The back buffer's size, used for the viewport whenever the screen is the render target.
    void setScreenSize(int width, int height) {
        screenWidth = width;
        screenHeight = height;
    }

    const PipelineState &getSelected() const { return selected; }
    const PipelineState &getCurrent() const { return current; }
    // -1 for positions past the last colour target.
    int getCurrentColorTarget(int i) const { return unsigned(i) < unsigned(MaxColorTargets) ? currentColorTargets[i] : -1; }
    int getCurrentColorSlice(int i) const { return unsigned(i) < unsigned(MaxColorTargets) ? currentColorSlices[i] : -1; }
    int getCurrentDepthTarget() const { return currentDepthTarget; }
    int getCurrentDepthSlice() const { return currentDepthSlice; }
    int getColorTargetCount() const { return colorTargetCount; }

protected:
    // The ten tables, in their fixed order.
    Array<TextureRecord> textures;
    Array<ShaderRecord> shaders;
    Array<VertexBufferRecord> vertexBuffers;
    Array<IndexBufferRecord> indexBuffers;
    Array<FontRecord> fonts;
    Array<VertexFormatRecord> vertexFormats;
    Array<SamplerState *> samplerStates;
    Array<BlendState *> blendStates;
    Array<DepthStencilState *> depthStates;
    Array<RasterizerState *> rasterizerStates;

    struct SharedTexture {
        char name[32];
        int texture;
    };
    Array<SharedTexture> sharedTextures;

    int colorTargetCount = 1;
    PipelineState selected;
    PipelineState current;
    // The stride each stream was bound with. It is part of what a stream holds: 2D drawing shares
    // one buffer between formats of different strides, so buffer and offset alone can match while
    // the stride does not.
    uint32_t currentStrides[VertexStreamCount];
    // The stride of a stream in the current vertex format; 0 without a known format.
    uint32_t strideOf(int stream) const {
        unsigned format = unsigned(current.vertexFormat);
        return format < vertexFormats.getCount() ? vertexFormats[format].vertexSize[stream] : 0;
    }
    // True when the stream holds this buffer at this offset, bound with the current format's stride.
    bool streamHolds(int stream, int buffer, uint32_t offset) const {
        if (buffer != current.vertexBuffers[stream] || offset != current.vertexOffsets[stream]) return false;
        return buffer == -1 || currentStrides[stream] == strideOf(stream);
    }
    int currentColorTargets[MaxColorTargets];
    int currentColorSlices[MaxColorTargets];
    int currentDepthTarget;
    int currentDepthSlice;

    int screenWidth = 0;
    int screenHeight = 0;
    bool stateFiltering = true;

    Array<TextVertex> textVertices;  // scratch storage of text drawing
};
