#include "device/DeviceContext.h"

#include "device/Device.h"
#include "device/gl/GlEnums.h"
#include "device/gl/GlFormats.h"
#include "device/gl/TextureTransfer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

struct DeviceContext::GlState {
    GLuint pipeline = 0;
    GLuint framebuffer = 0;
    GLuint clearColorFramebuffer = 0;
    GLuint clearDepthFramebuffer = 0;
    GLuint readFramebuffer = 0;
    GLuint emptyVertexArray = 0;
    SamplerState *defaultSampler = nullptr;
    DxgiFormat depthFormat = FormatUnknown;  // of the bound depth view, for the depth-bias scale
};

namespace {

template <typename T>
void assign(T *&slot, T *value) {
    if (slot == value) return;
    if (value) value->addRef();
    if (slot) slot->release();
    slot = value;
}

// GL_POINTS is 0, the value of GL_NONE too, so a point list has to be let through by name.
bool drawableTopology(PrimitiveTopology topology) {
    return topology == TopologyPointList || glModeOf(topology) != GL_NONE;
}

void enable(GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}

// Attaches one view's range: a single slice of an array or volume, or the whole of it, layered.
void attachView(GLuint framebuffer, GLenum attachment, const View *view, const AttachmentRange *range) {
    if (!view) {
        glNamedFramebufferTexture(framebuffer, attachment, 0, 0);
        return;
    }
    GLenum target = view->glTarget;
    bool single = target == GL_TEXTURE_2D || target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_1D;
    if (single || range->layered) glNamedFramebufferTexture(framebuffer, attachment, view->glTexture, range->mip);
    else glNamedFramebufferTextureLayer(framebuffer, attachment, view->glTexture, range->mip, range->firstSlice);
}

void attachDepthView(GLuint framebuffer, const DepthStencilView *view) {
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, 0, 0);
    if (view) attachView(framebuffer, view->hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, view, &view->range);
}

uint32_t stageBit(ShaderStage stage) {
    switch (stage) {
    case ShaderStage::Vertex: return GL_VERTEX_SHADER_BIT;
    case ShaderStage::Geometry: return GL_GEOMETRY_SHADER_BIT;
    default: return GL_FRAGMENT_SHADER_BIT;
    }
}

bool isTexture(const Resource *resource) { return resource && resource->getType() != ResourceBuffer; }

}  // namespace

DeviceContext::DeviceContext(Device &device) : device(device), counters(device.counters()), gl(new GlState) {
    glCreateProgramPipelines(1, &gl->pipeline);
    glCreateFramebuffers(1, &gl->framebuffer);
    glCreateFramebuffers(1, &gl->clearColorFramebuffer);
    glCreateFramebuffers(1, &gl->clearDepthFramebuffer);
    glCreateFramebuffers(1, &gl->readFramebuffer);
    glCreateVertexArrays(1, &gl->emptyVertexArray);
    // A framebuffer without attachments still rasterises (writing nothing), as Direct3D does.
    glNamedFramebufferParameteri(gl->framebuffer, GL_FRAMEBUFFER_DEFAULT_WIDTH, 1);
    glNamedFramebufferParameteri(gl->framebuffer, GL_FRAMEBUFFER_DEFAULT_HEIGHT, 1);
    SamplerDesc defaults;
    defaults.maxAnisotropy = 1;
    device.createSamplerState(defaults, &gl->defaultSampler);
    invalidateGlState();
}

DeviceContext::~DeviceContext() {
    clearState();
    releaseObject(gl->defaultSampler);
    glDeleteProgramPipelines(1, &gl->pipeline);
    GLuint framebuffers[] = {gl->framebuffer, gl->clearColorFramebuffer, gl->clearDepthFramebuffer, gl->readFramebuffer};
    glDeleteFramebuffers(4, framebuffers);
    glDeleteVertexArrays(1, &gl->emptyVertexArray);
    delete gl;
}

void DeviceContext::invalidateGlState() {
    glBindProgramPipeline(gl->pipeline);
    glUseProgram(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl->framebuffer);
    // sRGB targets encode what shaders write; other targets are unaffected by the switch.
    glEnable(GL_FRAMEBUFFER_SRGB);
    for (StageSlots &stage : stages) stage.shaderDirty = stage.bindingsDirty = true;
    inputDirty = framebufferDirty = blendDirty = depthStencilDirty = rasterizerDirty = viewportsDirty = true;
}

// Input assembler.

void DeviceContext::iaSetInputLayout(InputLayout *layout) {
    counters.note(DeviceCall::IASetInputLayout);
    if (layout == inputLayout && glStateFiltering) return;
    assign(inputLayout, layout);
    inputDirty = true;
}

void DeviceContext::iaSetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer *const *buffers, const uint32_t *strides,
                                       const uint32_t *offsets) {
    counters.note(DeviceCall::IASetVertexBuffers, startSlot, count);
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

void DeviceContext::iaSetPrimitiveTopology(PrimitiveTopology value) {
    counters.note(DeviceCall::IASetPrimitiveTopology);
    topology = value;
}

// Shader stages.

void DeviceContext::setShader(ShaderStage stage, Shader *shader, DeviceCall call) {
    counters.note(call);
    StageSlots &slots = stages[unsigned(stage)];
    if (slots.shader == shader && glStateFiltering) return;
    assign(slots.shader, shader);
    slots.shaderDirty = slots.bindingsDirty = true;
}

void DeviceContext::vsSetShader(VertexShader *shader) { setShader(ShaderStage::Vertex, shader, DeviceCall::VSSetShader); }
void DeviceContext::gsSetShader(GeometryShader *shader) { setShader(ShaderStage::Geometry, shader, DeviceCall::GSSetShader); }
void DeviceContext::psSetShader(PixelShader *shader) { setShader(ShaderStage::Pixel, shader, DeviceCall::PSSetShader); }

void DeviceContext::setConstantBuffers(ShaderStage stage, uint32_t start, uint32_t count, Buffer *const *buffers, DeviceCall call) {
    counters.note(call, start, count);
    StageSlots &slots = stages[unsigned(stage)];
    for (uint32_t i = 0; i < count && start + i < ConstantBufferSlotCount; i++) assign(slots.constantBuffers[start + i], buffers ? buffers[i] : nullptr);
    slots.bindingsDirty = true;
}

void DeviceContext::vsSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Vertex, s, n, b, DeviceCall::VSSetConstantBuffers); }
void DeviceContext::gsSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Geometry, s, n, b, DeviceCall::GSSetConstantBuffers); }
void DeviceContext::psSetConstantBuffers(uint32_t s, uint32_t n, Buffer *const *b) { setConstantBuffers(ShaderStage::Pixel, s, n, b, DeviceCall::PSSetConstantBuffers); }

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
    for (uint32_t i = 0; i < RenderTargetSlotCount; i++) assign(renderTargets[i], i < count && views ? views[i] : nullptr);
    renderTargetCount = count;
    assign(depthTarget, depthView);
    framebufferDirty = true;
}

void DeviceContext::omSetBlendState(BlendState *state, const float factor[4], uint32_t mask) {
    counters.note(DeviceCall::OMSetBlendState);
    float newFactor[4] = {1, 1, 1, 1};
    if (factor) std::memcpy(newFactor, factor, sizeof(newFactor));
    if (glStateFiltering && state == blendState && mask == sampleMask && std::memcmp(newFactor, blendFactor, sizeof(newFactor)) == 0) return;
    assign(blendState, state);
    std::memcpy(blendFactor, newFactor, sizeof(newFactor));
    sampleMask = mask;
    blendDirty = true;
}

void DeviceContext::omSetDepthStencilState(DepthStencilState *state, uint32_t reference) {
    counters.note(DeviceCall::OMSetDepthStencilState);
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
    viewportCount = std::min(count, ViewportSlotCount);
    for (uint32_t i = 0; i < viewportCount; i++) viewports[i] = values[i];
    viewportsDirty = true;
}

void DeviceContext::rsSetScissorRects(uint32_t count, const Rect *rects) {
    counters.note(DeviceCall::RSSetScissorRects, 0, count);
    scissorCount = std::min(count, ViewportSlotCount);
    for (uint32_t i = 0; i < scissorCount; i++) scissorRects[i] = rects[i];
    viewportsDirty = true;
}

// Sending the recorded state to OpenGL.

void DeviceContext::applyProgram() {
    for (unsigned i = 0; i < 3; i++) {
        StageSlots &slots = stages[i];
        if (!slots.shaderDirty && glStateFiltering) continue;
        glUseProgramStages(gl->pipeline, stageBit(ShaderStage(i)), slots.shader ? slots.shader->glProgram : 0);
        counters.noteGlStateChange();
        slots.shaderDirty = false;
    }
}

void DeviceContext::applyStageBindings(ShaderStage stage) {
    StageSlots &slots = stages[unsigned(stage)];
    if (!slots.shader || (!slots.bindingsDirty && glStateFiltering)) return;
    for (const CombinedSampler &pair : slots.shader->samplers) {
        const ShaderResourceView *view = pair.textureSlot < ShaderResourceSlotCount ? slots.views[pair.textureSlot] : nullptr;
        glBindTextureUnit(pair.unit, view ? view->glTexture : 0);
        GLuint sampler = device.loadSampler();
        if (pair.samplerSlot >= 0) {
            const SamplerState *state = pair.samplerSlot < int32_t(SamplerSlotCount) ? slots.samplers[pair.samplerSlot] : nullptr;
            sampler = (state ? state : gl->defaultSampler)->glSampler;
        }
        glBindSampler(pair.unit, sampler);
        counters.noteGlStateChange(2);
    }
    for (const UniformBlockBuffer &block : slots.shader->uniformBlocks) {
        Buffer *buffer = slots.constantBuffers[block.slot];
        glBindBufferBase(GL_UNIFORM_BUFFER, block.binding, buffer ? buffer->glName : 0);
        counters.noteGlStateChange();
    }
    slots.bindingsDirty = false;
}

void DeviceContext::applyConstantBuffers(ShaderStage stage) {
    StageSlots &slots = stages[unsigned(stage)];
    if (!slots.shader) return;
    for (UniformArrayBuffer &uniform : slots.shader->uniformArrays) {
        Buffer *buffer = slots.constantBuffers[uniform.slot];
        if (!buffer || uniform.location < 0) continue;
        if (glStateFiltering && uniform.uploadedSerial == buffer->serial && uniform.uploadedVersion == buffer->version) continue;
        GLsizei vectors = GLsizei(std::min<size_t>(uniform.vec4Count, buffer->clientBytes.size() / 16));
        const void *bytes = buffer->clientBytes.data();
        switch (uniform.type) {
        case UniformArrayType::Float:
            glProgramUniform4fv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLfloat *>(bytes));
            break;
        case UniformArrayType::Int:
            glProgramUniform4iv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLint *>(bytes));
            break;
        case UniformArrayType::UInt:
            glProgramUniform4uiv(slots.shader->glProgram, uniform.location, vectors, static_cast<const GLuint *>(bytes));
            break;
        }
        counters.noteGlStateChange();
        uniform.uploadedSerial = buffer->serial;
        uniform.uploadedVersion = buffer->version;
    }
    for (const UniformBlockBuffer &block : slots.shader->uniformBlocks) {
        Buffer *buffer = slots.constantBuffers[block.slot];
        if (!buffer || buffer->glVersion == buffer->version) continue;
        if (!buffer->glName) {
            glCreateBuffers(1, &buffer->glName);
            glNamedBufferData(buffer->glName, GLsizeiptr(buffer->clientBytes.size()), nullptr, GL_DYNAMIC_DRAW);
            glBindBufferBase(GL_UNIFORM_BUFFER, block.binding, buffer->glName);
        }
        glNamedBufferSubData(buffer->glName, 0, GLsizeiptr(buffer->clientBytes.size()), buffer->clientBytes.data());
        buffer->glVersion = buffer->version;
    }
}

void DeviceContext::applyInput() {
    if (!inputDirty && glStateFiltering) return;
    GLuint array = inputLayout ? inputLayout->glVertexArray : gl->emptyVertexArray;
    glBindVertexArray(array);
    if (inputLayout)
        for (uint32_t slot = 0; slot < VertexInputSlotCount; slot++) {
            if (!(inputLayout->usedSlots & (1u << slot))) continue;
            const Buffer *buffer = vertexBuffers[slot];
            glVertexArrayVertexBuffer(array, slot, buffer ? buffer->glName : 0, vertexOffsets[slot], GLsizei(vertexStrides[slot]));
            counters.noteGlStateChange();
        }
    glVertexArrayElementBuffer(array, indexBuffer ? indexBuffer->glName : 0);
    counters.noteGlStateChange(2);
    inputDirty = false;
}

void DeviceContext::applyFramebuffer() {
    if (!framebufferDirty && glStateFiltering) return;
    GLenum drawBuffers[RenderTargetSlotCount];
    for (uint32_t i = 0; i < RenderTargetSlotCount; i++) {
        RenderTargetView *view = renderTargets[i];
        attachView(gl->framebuffer, GL_COLOR_ATTACHMENT0 + i, view, view ? &view->range : nullptr);
        drawBuffers[i] = view ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    glNamedFramebufferDrawBuffers(gl->framebuffer, RenderTargetSlotCount, drawBuffers);
    attachDepthView(gl->framebuffer, depthTarget);
    DxgiFormat depthFormat = depthTarget ? static_cast<Texture *>(depthTarget->getResource())->shape().format : FormatUnknown;
    if (depthFormat != gl->depthFormat) rasterizerDirty = true;  // the depth bias scale follows the format
    gl->depthFormat = depthFormat;
    counters.noteGlStateChange(RenderTargetSlotCount + 3);
    framebufferDirty = false;
}

void DeviceContext::applyBlend() {
    if (!blendDirty && glStateFiltering) return;
    static const BlendDesc defaults;
    const BlendDesc &desc = blendState ? blendState->getDesc() : defaults;
    for (GLuint i = 0; i < RenderTargetSlotCount; i++) {
        if (desc.blendEnable[i]) glEnablei(GL_BLEND, i);
        else glDisablei(GL_BLEND, i);
        glBlendFuncSeparatei(i, glBlendOf(desc.srcBlend), glBlendOf(desc.destBlend), glBlendOf(desc.srcBlendAlpha), glBlendOf(desc.destBlendAlpha));
        glBlendEquationSeparatei(i, glBlendOpOf(desc.blendOp), glBlendOpOf(desc.blendOpAlpha));
        uint8_t mask = desc.renderTargetWriteMask[i];
        glColorMaski(i, mask & ColorWriteRed, mask & ColorWriteGreen, mask & ColorWriteBlue, mask & ColorWriteAlpha);
    }
    glBlendColor(blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]);
    enable(GL_SAMPLE_ALPHA_TO_COVERAGE, desc.alphaToCoverageEnable);
    enable(GL_SAMPLE_MASK, sampleMask != 0xFFFFFFFF);
    glSampleMaski(0, sampleMask);
    counters.noteGlStateChange(4 * RenderTargetSlotCount + 4);
    blendDirty = false;
}

void DeviceContext::applyDepthStencil() {
    if (!depthStencilDirty && glStateFiltering) return;
    static const DepthStencilDesc defaults;
    const DepthStencilDesc &desc = depthStencilState ? depthStencilState->getDesc() : defaults;
    enable(GL_DEPTH_TEST, desc.depthEnable);
    glDepthMask(desc.depthWriteMask == DepthWriteAll);
    glDepthFunc(glCompareOf(desc.depthFunc));
    enable(GL_STENCIL_TEST, desc.stencilEnable);
    const StencilOpDesc *faces[] = {&desc.frontFace, &desc.backFace};
    const GLenum glFaces[] = {GL_FRONT, GL_BACK};
    for (int i = 0; i < 2; i++) {
        glStencilFuncSeparate(glFaces[i], glCompareOf(faces[i]->stencilFunc), GLint(stencilRef), desc.stencilReadMask);
        glStencilOpSeparate(glFaces[i], glStencilOpOf(faces[i]->stencilFailOp), glStencilOpOf(faces[i]->stencilDepthFailOp),
                            glStencilOpOf(faces[i]->stencilPassOp));
        glStencilMaskSeparate(glFaces[i], desc.stencilWriteMask);
    }
    counters.noteGlStateChange(10);
    depthStencilDirty = false;
}

void DeviceContext::applyRasterizer() {
    if (!rasterizerDirty && glStateFiltering) return;
    static const RasterizerDesc defaults;
    const RasterizerDesc &desc = rasterizerState ? rasterizerState->getDesc() : defaults;
    enable(GL_CULL_FACE, desc.cullMode != CullNone);
    glCullFace(desc.cullMode == CullFront ? GL_FRONT : GL_BACK);
    // With the upper-left clip origin OpenGL judges winding as the picture shows it, so Direct3D's
    // clockwise front faces are OpenGL's clockwise ones.
    glFrontFace(desc.frontCounterClockwise ? GL_CCW : GL_CW);
    glPolygonMode(GL_FRONT_AND_BACK, desc.fillMode == FillWireframe ? GL_LINE : GL_FILL);
    enable(GL_DEPTH_CLAMP, !desc.depthClipEnable);
    enable(GL_SCISSOR_TEST, desc.scissorEnable);
    enable(GL_MULTISAMPLE, desc.multisampleEnable);
    bool biased = desc.depthBias != 0 || desc.slopeScaledDepthBias != 0.0f;
    enable(GL_POLYGON_OFFSET_FILL, biased);
    enable(GL_POLYGON_OFFSET_LINE, biased);
    enable(GL_POLYGON_OFFSET_POINT, biased);
    if (biased) {
        float units = float(desc.depthBias) * (gl->depthFormat ? device.depthBiasScale(gl->depthFormat) : 1.0f);
        if (desc.depthBiasClamp != 0.0f && epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp"))
            glPolygonOffsetClamp(desc.slopeScaledDepthBias, units, desc.depthBiasClamp);
        else
            glPolygonOffset(desc.slopeScaledDepthBias, units);
    }
    counters.noteGlStateChange(10);
    rasterizerDirty = false;
}

void DeviceContext::applyViewports() {
    if (!viewportsDirty && glStateFiltering) return;
    for (uint32_t i = 0; i < viewportCount; i++) {
        const Viewport &v = viewports[i];
        glViewportIndexedf(i, float(v.topLeftX), float(v.topLeftY), float(v.width), float(v.height));
        glDepthRangeIndexed(i, v.minDepth, v.maxDepth);
    }
    for (uint32_t i = 0; i < scissorCount; i++) {
        const Rect &r = scissorRects[i];
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    counters.noteGlStateChange(2 * viewportCount + scissorCount);
    viewportsDirty = false;
}

bool DeviceContext::prepareDraw() {
    if (!stages[0].shader || !drawableTopology(topology)) return false;
    // Depth bias calibration draws with OpenGL directly; after it the context sends everything again.
    if (rasterizerState && rasterizerState->getDesc().depthBias != 0 && depthTarget) {
        DxgiFormat format = static_cast<Texture *>(depthTarget->getResource())->shape().format;
        device.depthBiasScale(format);
    }
    applyProgram();
    applyFramebuffer();
    applyInput();
    for (unsigned i = 0; i < 3; i++) {
        applyStageBindings(ShaderStage(i));
        applyConstantBuffers(ShaderStage(i));
    }
    applyBlend();
    applyDepthStencil();
    applyRasterizer();
    applyViewports();
    return true;
}

void DeviceContext::draw(uint32_t vertexCount, uint32_t startVertex) {
    counters.note(DeviceCall::Draw, startVertex, vertexCount);
    if (!vertexCount || !prepareDraw()) return;
    glDrawArrays(glModeOf(topology), GLint(startVertex), GLsizei(vertexCount));
}

void DeviceContext::drawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    counters.note(DeviceCall::DrawIndexed, startIndex, indexCount);
    if (!indexCount || !indexBuffer || !prepareDraw()) return;
    bool shortIndices = indexFormat == FormatR16Uint;
    uintptr_t offset = indexOffset + uintptr_t(startIndex) * (shortIndices ? 2 : 4);
    glDrawElementsBaseVertex(glModeOf(topology), GLsizei(indexCount), shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void *>(offset), baseVertex);
}

// Clears, copies and maps.

void DeviceContext::clearRenderTargetView(RenderTargetView *view, const float color[4]) {
    counters.note(DeviceCall::ClearRenderTargetView);
    if (!view || !color) return;
    attachView(gl->clearColorFramebuffer, GL_COLOR_ATTACHMENT0, view, &view->range);
    glNamedFramebufferDrawBuffer(gl->clearColorFramebuffer, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl->clearColorFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(gl->clearColorFramebuffer, GL_COLOR, 0, color);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl->framebuffer);
    blendDirty = rasterizerDirty = true;
}

void DeviceContext::clearDepthStencilView(DepthStencilView *view, uint32_t clearFlags, float depth, uint8_t stencil) {
    counters.note(DeviceCall::ClearDepthStencilView);
    if (!view) return;
    attachDepthView(gl->clearDepthFramebuffer, view);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl->clearDepthFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    GLint stencilValue = stencil;
    if ((clearFlags & ClearDepth) && (clearFlags & ClearStencil) && view->hasStencil)
        glClearNamedFramebufferfi(gl->clearDepthFramebuffer, GL_DEPTH_STENCIL, 0, depth, stencilValue);
    else if (clearFlags & ClearDepth)
        glClearNamedFramebufferfv(gl->clearDepthFramebuffer, GL_DEPTH, 0, &depth);
    else if ((clearFlags & ClearStencil) && view->hasStencil)
        glClearNamedFramebufferiv(gl->clearDepthFramebuffer, GL_STENCIL, 0, &stencilValue);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl->framebuffer);
    depthStencilDirty = rasterizerDirty = true;
}

void DeviceContext::updateSubresource(Resource *resource, uint32_t subresource, const Box *box, const void *data,
                                      uint32_t rowPitch, uint32_t depthPitch) {
    counters.note(DeviceCall::UpdateSubresource);
    if (!resource || !data) return;
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        uint32_t size = buffer.getDesc().byteWidth;
        uint32_t left = box ? std::min(box->left, size) : 0, right = box ? std::min(box->right, size) : size;
        if (buffer.getDesc().usage != UsageDefault || subresource != 0 || right <= left) return;
        if (buffer.isClientSide()) {
            std::memcpy(buffer.clientBytes.data() + left, data, right - left);
            buffer.version++;
        } else {
            glNamedBufferSubData(buffer.glName, left, right - left, data);
        }
        return;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    if (shape.usage != UsageDefault || shape.samples > 1 || subresource >= shape.subresourceCount()) return;
    uint32_t mip = subresource % shape.mipLevels, slice = subresource / shape.mipLevels;
    Box whole = wholeMip(texture, mip);
    Box region = box ? *box : whole;
    if (region.right > whole.right || region.bottom > whole.bottom || region.back > whole.back || region.left >= region.right ||
        region.top >= region.bottom || region.front >= region.back)
        return;
    writeTextureRegion(texture, mip, slice, region, data, rowPitch, depthPitch);
}

Result DeviceContext::map(Resource *resource, uint32_t subresource, MapType type, uint32_t, MappedSubresource *mapped) {
    counters.note(DeviceCall::Map);
    if (!resource || !mapped) return Result::InvalidArgument;
    *mapped = MappedSubresource{};
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        const BufferDesc &desc = buffer.getDesc();
        bool writable = desc.usage == UsageDynamic && (type == MapWriteDiscard || type == MapWriteNoOverwrite);
        bool staging = desc.usage == UsageStaging;
        if (subresource != 0 || (!writable && !staging) || (staging && (type == MapWriteDiscard || type == MapWriteNoOverwrite)))
            return Result::InvalidArgument;
        if (buffer.isClientSide()) {
            mapped->data = buffer.clientBytes.data();
        } else {
            GLbitfield access = GL_MAP_WRITE_BIT | (type == MapWriteDiscard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
            mapped->data = glMapNamedBufferRange(buffer.glName, 0, desc.byteWidth, access);
        }
        mapped->rowPitch = mapped->depthPitch = desc.byteWidth;
        return mapped->data ? Result::Ok : Result::Failed;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    bool writable = shape.usage == UsageDynamic && type == MapWriteDiscard;
    bool staging = shape.usage == UsageStaging && type != MapWriteDiscard && type != MapWriteNoOverwrite;
    if (subresource >= shape.subresourceCount() || (!writable && !staging)) return Result::InvalidArgument;
    const GlFormat &format = *glFormatOf(shape.format);
    uint32_t mip = subresource % shape.mipLevels;
    mapped->data = texture.clientBytes.data() + texture.clientOffsets[subresource];
    mapped->rowPitch = rowPitchOf(format, shape.mipWidth(mip));
    mapped->depthPitch = mapped->rowPitch * rowCountOf(format, shape.mipHeight(mip));
    return Result::Ok;
}

void DeviceContext::unmap(Resource *resource, uint32_t subresource) {
    counters.note(DeviceCall::Unmap);
    if (!resource) return;
    if (resource->getType() == ResourceBuffer) {
        Buffer &buffer = static_cast<Buffer &>(*resource);
        if (buffer.isClientSide()) buffer.version++;
        else glUnmapNamedBuffer(buffer.glName);
        return;
    }
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    if (shape.usage != UsageDynamic || subresource >= shape.subresourceCount()) return;
    uint32_t mip = subresource % shape.mipLevels;
    writeTextureRegion(texture, mip, subresource / shape.mipLevels, wholeMip(texture, mip),
                       texture.clientBytes.data() + texture.clientOffsets[subresource], 0, 0);
}

void DeviceContext::copyResource(Resource *destination, Resource *source) {
    counters.note(DeviceCall::CopyResource);
    if (!destination || !source || destination == source || destination->getType() != source->getType()) return;
    if (source->getType() == ResourceBuffer) {
        Buffer &to = static_cast<Buffer &>(*destination), &from = static_cast<Buffer &>(*source);
        uint32_t size = std::min(to.getDesc().byteWidth, from.getDesc().byteWidth);
        if (to.isClientSide() && from.isClientSide()) std::memcpy(to.clientBytes.data(), from.clientBytes.data(), size);
        else if (to.isClientSide()) glGetNamedBufferSubData(from.glName, 0, size, to.clientBytes.data());
        else if (from.isClientSide()) glNamedBufferSubData(to.glName, 0, size, from.clientBytes.data());
        else glCopyNamedBufferSubData(from.glName, to.glName, 0, 0, size);
        if (to.isClientSide()) to.version++;
        return;
    }
    const TextureShape &to = static_cast<Texture *>(destination)->shape();
    const TextureShape &from = static_cast<Texture *>(source)->shape();
    if (to.width != from.width || to.height != from.height || to.depth != from.depth || to.mipLevels != from.mipLevels ||
        to.arraySize != from.arraySize || to.samples != from.samples)
        return;
    for (uint32_t i = 0; i < to.subresourceCount(); i++) {
        copyRegion(destination, i, 0, 0, 0, source, i, nullptr);
    }
}

void DeviceContext::copySubresourceRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y,
                                          uint32_t z, Resource *source, uint32_t sourceSubresource, const Box *sourceBox) {
    counters.note(DeviceCall::CopySubresourceRegion);
    copyRegion(destination, destinationSubresource, x, y, z, source, sourceSubresource, sourceBox);
}

void DeviceContext::copyRegion(Resource *destination, uint32_t destinationSubresource, uint32_t x, uint32_t y, uint32_t z,
                               Resource *source, uint32_t sourceSubresource, const Box *sourceBox) {
    if (!isTexture(destination) || !isTexture(source)) return;
    Texture &to = static_cast<Texture &>(*destination), &from = static_cast<Texture &>(*source);
    const TextureShape &toShape = to.shape(), &fromShape = from.shape();
    if (destinationSubresource >= toShape.subresourceCount() || sourceSubresource >= fromShape.subresourceCount()) return;
    const GlFormat &toFormat = *glFormatOf(toShape.format), &fromFormat = *glFormatOf(fromShape.format);
    if (toFormat.bytes != fromFormat.bytes || toFormat.compressed != fromFormat.compressed) return;
    uint32_t fromMip = sourceSubresource % fromShape.mipLevels, fromSlice = sourceSubresource / fromShape.mipLevels;
    uint32_t toMip = destinationSubresource % toShape.mipLevels, toSlice = destinationSubresource / toShape.mipLevels;
    Box fromWhole = wholeMip(from, fromMip), toWhole = wholeMip(to, toMip);
    Box box = sourceBox ? *sourceBox : fromWhole;
    uint32_t width = box.right - box.left, height = box.bottom - box.top, depth = box.back - box.front;
    if (box.right > fromWhole.right || box.bottom > fromWhole.bottom || box.back > fromWhole.back || !width || !height || !depth ||
        x + width > toWhole.right || y + height > toWhole.bottom || z + depth > toWhole.back)
        return;
    bool toClient = toShape.usage == UsageStaging, fromClient = fromShape.usage == UsageStaging;
    if (!toClient && !fromClient) {
        auto layerOf = [](const Texture &t, uint32_t slice, uint32_t front) { return t.glTarget == GL_TEXTURE_3D ? front : slice; };
        glCopyImageSubData(from.glName, from.glTarget, GLint(fromMip), GLint(box.left), GLint(box.top), GLint(layerOf(from, fromSlice, box.front)),
                           to.glName, to.glTarget, GLint(toMip), GLint(x), GLint(y), GLint(layerOf(to, toSlice, z)), GLsizei(width),
                           GLsizei(height), GLsizei(depth));
        return;
    }
    // Through client memory: the source subresource as tight rows, then row by row into place.
    const GlFormat &format = fromFormat;
    std::vector<unsigned char> scratch;
    const unsigned char *fromBytes;
    if (fromClient) {
        fromBytes = from.clientBytes.data() + from.clientOffsets[sourceSubresource];
    } else {
        scratch.resize(size_t(rowPitchOf(format, fromWhole.right)) * rowCountOf(format, fromWhole.bottom) * fromWhole.back);
        readTextureSubresource(from, fromMip, fromSlice, scratch.data());
        fromBytes = scratch.data();
    }
    uint32_t fromRowPitch = rowPitchOf(format, fromWhole.right), fromSlicePitch = fromRowPitch * rowCountOf(format, fromWhole.bottom);
    uint32_t blockSize = format.compressed ? 4 : 1;
    const unsigned char *start = fromBytes + size_t(box.front) * fromSlicePitch + size_t(box.top / blockSize) * fromRowPitch +
                                 size_t(box.left / blockSize) * format.bytes;
    if (!toClient) {
        Box region{x, y, z, x + width, y + height, z + depth};
        writeTextureRegion(to, toMip, toSlice, region, start, fromRowPitch, fromSlicePitch);
        return;
    }
    uint32_t toRowPitch = rowPitchOf(format, toWhole.right), toSlicePitch = toRowPitch * rowCountOf(format, toWhole.bottom);
    unsigned char *target = to.clientBytes.data() + to.clientOffsets[destinationSubresource] + size_t(z) * toSlicePitch +
                            size_t(y / blockSize) * toRowPitch + size_t(x / blockSize) * format.bytes;
    uint32_t rowBytes = rowPitchOf(format, width), rows = rowCountOf(format, height);
    for (uint32_t slice = 0; slice < depth; slice++)
        for (uint32_t row = 0; row < rows; row++)
            std::memcpy(target + size_t(slice) * toSlicePitch + size_t(row) * toRowPitch, start + size_t(slice) * fromSlicePitch + size_t(row) * fromRowPitch, rowBytes);
}

void DeviceContext::resolveSubresource(Resource *destination, uint32_t destinationSubresource, Resource *source,
                                       uint32_t sourceSubresource, DxgiFormat) {
    counters.note(DeviceCall::ResolveSubresource);
    if (!isTexture(destination) || !isTexture(source)) return;
    Texture &to = static_cast<Texture &>(*destination), &from = static_cast<Texture &>(*source);
    if (from.shape().samples < 2 || to.shape().samples != 1 || to.shape().width != from.shape().width ||
        to.shape().height != from.shape().height || sourceSubresource >= from.shape().arraySize ||
        destinationSubresource >= to.shape().subresourceCount())
        return;
    uint32_t toMip = destinationSubresource % to.shape().mipLevels, toSlice = destinationSubresource / to.shape().mipLevels;
    auto attach = [](GLuint framebuffer, const Texture &texture, uint32_t mip, uint32_t slice) {
        bool single = texture.glTarget == GL_TEXTURE_2D || texture.glTarget == GL_TEXTURE_2D_MULTISAMPLE;
        if (single) glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture.glName, GLint(mip));
        else glNamedFramebufferTextureLayer(framebuffer, GL_COLOR_ATTACHMENT0, texture.glName, GLint(mip), GLint(slice));
    };
    attach(gl->readFramebuffer, from, 0, sourceSubresource);
    attach(gl->clearColorFramebuffer, to, toMip, toSlice);
    glNamedFramebufferReadBuffer(gl->readFramebuffer, GL_COLOR_ATTACHMENT0);
    glNamedFramebufferDrawBuffer(gl->clearColorFramebuffer, GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLint width = GLint(from.shape().width), height = GLint(from.shape().height);
    glBlitNamedFramebuffer(gl->readFramebuffer, gl->clearColorFramebuffer, 0, 0, width, height, 0, 0, width, height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    blendDirty = rasterizerDirty = true;
}

void DeviceContext::generateMips(ShaderResourceView *view) {
    counters.note(DeviceCall::GenerateMips);
    if (!view) return;
    const Texture *texture = static_cast<const Texture *>(view->getResource());
    if (!(texture->shape().miscFlags & MiscGenerateMips)) return;
    glGenerateTextureMipmap(view->glTexture);
}

void DeviceContext::flush() {
    counters.note(DeviceCall::Flush);
    glFlush();
}

void DeviceContext::clearState() {
    counters.note(DeviceCall::ClearState);
    for (StageSlots &slots : stages) {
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
    for (float &f : blendFactor) f = 1.0f;
    sampleMask = 0xFFFFFFFF;
    assign(depthStencilState, static_cast<DepthStencilState *>(nullptr));
    stencilRef = 0;
    assign(rasterizerState, static_cast<RasterizerState *>(nullptr));
    viewportCount = scissorCount = 0;
    invalidateGlState();
}

// Queries.

void DeviceContext::begin(Query *query) {
    counters.note(DeviceCall::Begin);
    // Only the disjoint query brackets work; the others have no begin, and it is ignored for them.
    if (query && query->getDesc().query == QueryTimestampDisjoint) query->ended = false;
}

void DeviceContext::end(Query *query) {
    counters.note(DeviceCall::End);
    if (!query) return;
    if (query->getDesc().query == QueryTimestamp) {
        glQueryCounter(query->glQuery, GL_TIMESTAMP);
    } else {
        if (query->glFence) glDeleteSync(static_cast<GLsync>(query->glFence));
        query->glFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    query->ended = true;
}

Result DeviceContext::getData(Query *query, void *data, uint32_t size, uint32_t) {
    counters.note(DeviceCall::GetData);
    if (!query || !query->ended) return Result::InvalidArgument;
    const QueryKind kind = query->getDesc().query;
    const uint32_t needed = kind == QueryTimestamp           ? uint32_t(sizeof(uint64_t))
                            : kind == QueryTimestampDisjoint ? uint32_t(sizeof(QueryDataTimestampDisjoint))
                                                             : uint32_t(sizeof(int32_t));
    if (data && size < needed) return Result::InvalidArgument;
    if (kind == QueryTimestamp) {
        GLint available = 0;
        glGetQueryObjectiv(query->glQuery, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            glFlush();
            return Result::False;
        }
        GLuint64 ticks = 0;
        glGetQueryObjectui64v(query->glQuery, GL_QUERY_RESULT, &ticks);
        if (data) *static_cast<uint64_t *>(data) = ticks;
        return Result::Ok;
    }
    GLenum status = glClientWaitSync(static_cast<GLsync>(query->glFence), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (status == GL_WAIT_FAILED) return Result::Failed;
    if (status == GL_TIMEOUT_EXPIRED) return Result::False;
    if (!data) return Result::Ok;
    if (kind == QueryTimestampDisjoint) {
        // OpenGL timestamps count nanoseconds, and its clock does not jump.
        QueryDataTimestampDisjoint result;
        result.frequency = 1000000000u;
        result.disjoint = 0;
        std::memcpy(data, &result, sizeof(result));
    } else {
        *static_cast<int32_t *>(data) = 1;
    }
    return Result::Ok;
}
